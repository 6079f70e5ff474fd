// AttendanceBook and AttendanceCell.
#include "game/progression/AttendanceBook.h"

#include <sqlite3.h>

#include <algorithm>
#include <ctime>
#include <rapidjson/document.h>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "game/board/Block.h"
#include "game/bridge/PlatformMessage.h"
#include "game/content/LanguageUtil.h"
#include "game/content/ResourcePath.h"
#include "game/progression/Progression.h"
#include "game/persistence/PropType.h"
#include "game/ui/Panels.h"

using namespace engine;

namespace {

// Runs at each opening of the book, so it must leave an existing table alone. id is an integer
// primary key, which SQLite fills by itself; the insert gives just type and time.
constexpr const char* kCreateSql =
    "CREATE TABLE IF NOT EXISTS AttendanceBook(id integer NOT NULL CONSTRAINT AttendanceBook_pk PRIMARY KEY,"
    "type integer NOT NULL,time integer NOT NULL);";
constexpr const char* kInsertSql = "insert into AttendanceBook(type, time) values(?,?);";
constexpr const char* kMonthSql =
    "select type, time from AttendanceBook where time >= ? and time < ? order by time ASC;";
// On an empty table max() still yields one row, holding NULL; latestSignedTime tests for that.
constexpr const char* kLatestSql = "select max(time) from AttendanceBook;";

const char* itemNameKey(int kind) {
    switch (kind) {
        case PROP_LUCKY_STAR: return "GameItem_LuckyStar";
        case PROP_HAMMER: return "GameItem_Hammer";
        case PROP_SHUFFLE: return "GameItem_Shuffle";
        case PROP_PENCIL: return "GameItem_Pencil";
        default: return "GameItem_Addtime";
    }
}

Sprite* attendanceImage(const std::string& name) { return panels::image("attendance/" + name); }

// The award font's cells (assets-src/gen/Panels.cpp): a character map advances by its cell.
constexpr int kAwardCellWidth = 12, kAwardCellHeight = 23;

// The character map starts at '*', so the text may hold only '*' and characters after it; '*'
// stands in front of the counts.
LabelAtlas* awardFont(const std::string& text) {
    return LabelAtlas::create(text, ResourcePath::makeImagePath("attendance/font_award.png"), kAwardCellWidth,
                              kAwardCellHeight, '*');
}

LabelBMFont* whLabel(const std::string& text) {
    LabelBMFont* l = LabelBMFont::create(ResourcePath::G2U(text), ResourcePath::makeFntPath("wh.fnt"));
    return l ? l : LabelBMFont::create();
}

// The dimmed glyphs of the award font sit 16 code points above the bright ones.
std::string dimmed(const std::string& text) {
    // "*5" becomes ":E" (42 + 16 = 58, 53 + 16 = 69). The shift adds up, so a text must pass
    // through here once only.
    std::string out = text;
    for (char& c : out) c = static_cast<char>(c + 16);
    return out;
}

}  // namespace

// ------------------------------------------------------------------ AttendanceCell

AttendanceCell* AttendanceCell::create(int slot, AttendanceBook* book) {
    auto* cell = new AttendanceCell();
    if (!cell->init(slot, book)) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

bool AttendanceCell::init(int s, AttendanceBook* b) {
    // Without its background picture the cell is still made as a plain sprite, since the book
    // expects all its slots to exist.
    if (!initWithFile(ResourcePath::makeImagePath("attendance/normal.png")) && !Sprite::init()) return false;
    slot_ = s;
    book_ = b;
    const Size size = getContentSize();
    LabelBMFont* day = whLabel(formatKey("AttendanceBook1", slot_));
    day->setScale(0.6f);
    day->setAnchorPoint(Vec2(0.5f, 1));
    day->setPosition(size.width / 2, size.height - 4);
    addChild(day, 2);
    highlight_ = attendanceImage("today.png");
    highlight_->setAnchorPoint(Vec2(0, 0));
    highlight_->setVisible(false);
    addChild(highlight_, 1);
    tick_ = attendanceImage("marked.png");
    tick_->setPosition(size.width / 2, size.height / 2);
    tick_->setVisible(false);
    addChild(tick_, 5);
    if (slot_ == 28) {
        Sprite* most = attendanceImage("mostvalue.png");
        most->setPosition(size.width / 2, 12);
        addChild(most, 4);
    }
    const auto [k, a] = AttendanceBook::rewardOf(slot_);
    MakeAward(k, a);
    return true;
}

// Draws the reward. A single item has a count and no bundle; a gift has amount 0 and so no count,
// but gets a tip listing its pieces. amountLabel_ and tip_ therefore stay unset for one kind each,
// which the other methods check.
void AttendanceCell::MakeAward(int k, int a) {
    kind_ = k;
    amount_ = a;
    const Size size = getContentSize();
    Sprite* picture = attendanceImage(AttendanceBook::pictureOf(kind_));
    picture->setPosition(size.width / 2, size.height / 2 - 10);
    addChild(picture, 2);
    if (amount_ > 0) {
        amountLabel_ = awardFont(stringFormat("*%d", amount_));
        amountLabel_->setAnchorPoint(Vec2(1, 0));
        // Drawn at the cell's own size the count was too small to read over the picture:
        // as large as the cell's width allows, up to half as large again.
        const float width = amountLabel_->getContentSize().width;
        // The width less 8 leaves 4 units at either side. For instance, "*15" is 36 wide, so a
        // cell 50 wide gives 42 / 36, about 1.17, while a cell 80 wide would stop at 1.5.
        amountLabel_->setScale(width > 0 ? std::min(1.5f, (size.width - 8) / width) : 1.0f);
        amountLabel_->setPosition(size.width - 4, 2);
        addChild(amountLabel_, 3);
    }
    const auto bundle = AttendanceBook::bundleOf(kind_);
    if (bundle.empty()) return;
    // The tip over a gift slot lists its bundle.
    Sprite* tips = attendanceImage("tips.png");
    const Size tipSize = tips->getContentSize();
    float x = 14;
    for (const auto& [itemKind, itemAmount] : bundle) {
        Node* piece = Node::create();
        Sprite* p = attendanceImage(AttendanceBook::pictureOf(itemKind));
        p->setAnchorPoint(Vec2(0, 0.5f));
        piece->addChild(p);
        LabelBMFont* n = whLabel(stringFormat("x%d", itemAmount));
        n->setColor(Color3B(157, 68, 12));
        n->setAnchorPoint(Vec2(0, 0.5f));
        n->setPosition(p->getContentSize().width + 2, 0);
        piece->addChild(n);
        piece->setScale(0.5f);
        piece->setPosition(x, tipSize.height / 2 + 6);
        tips->addChild(piece);
        x += (p->getContentSize().width + 2 + n->getContentSize().width) * 0.5f + 10;
    }
    tips->setAnchorPoint(Vec2(0.5f, 0));
    tips->setPosition(size.width / 2, size.height - 6);
    tips->setVisible(false);
    addChild(tips, 10);
    tip_ = tips;
}

// Signed is a final state, to be set once per cell: nothing here restores the opacity, the tick or
// the bright digits, and a second kSigned would shift the digits again.
void AttendanceCell::ChangeStatus(CellStatus s) {
    status_ = s;
    highlight_->setVisible(status_ == kToday);
    if (status_ != kSigned) return;
    setOpacity(128);
    for (Node* child : getChildren())
        if (child != tick_ && child != amountLabel_ && child != tip_) child->setOpacity(128);
    tick_->setVisible(true);
    if (amountLabel_) amountLabel_->setString(dimmed(amountLabel_->getString()));
}

void AttendanceCell::ShowTips(bool show) {
    if (tip_) tip_->setVisible(show);
}

void AttendanceCell::onTouchEnd(bool inside) {
    ShowTips(false);
    if (inside && status_ == kToday && book_) book_->SignInToday(slot_);
}

std::string AttendanceCell::amountText() const { return amountLabel_ ? amountLabel_->getString() : std::string(); }

// ------------------------------------------------------------------ AttendanceBook: data

std::pair<int, int> AttendanceBook::rewardOf(int slot) {
    // Entries are {kind, amount}, in order from slot 1. Kinds 6 to 9 are gifts with amount 0,
    // standing at slots 7, 14, 21 and 28. SignInToday relies on that spacing when it opens the
    // gift dialog for multiples of 7, so the two must change together.
    static const std::pair<int, int> kRewards[kSlots] = {
        {1, 1}, {0, 15}, {2, 1}, {3, 1}, {5, 1}, {1, 1}, {6, 0}, {1, 2}, {3, 2}, {5, 2},
        {2, 2}, {1, 2},  {5, 2}, {7, 0}, {5, 3}, {3, 3}, {1, 3}, {2, 3}, {5, 3}, {3, 3},
        {8, 0}, {3, 4},  {5, 4}, {1, 4}, {5, 4}, {2, 4}, {1, 4}, {9, 0}, {3, 4}, {2, 4}};
    if (slot < 1 || slot > kSlots) return {-1, 0};
    return kRewards[slot - 1];
}

std::vector<std::pair<int, int>> AttendanceBook::bundleOf(int kind) {
    switch (kind) {
        case 6: return {{PROP_LUCKY_STAR, 20}, {PROP_HAMMER, 1}};
        case 7: return {{PROP_LUCKY_STAR, 30}, {PROP_PENCIL, 1}};
        case 8: return {{PROP_LUCKY_STAR, 40}, {PROP_SHUFFLE, 1}};
        case 9: return {{PROP_LUCKY_STAR, 60}, {PROP_HAMMER, 5}, {PROP_ADDTIME, 5}};
        default: return {};
    }
}

std::string AttendanceBook::pictureOf(int kind) {
    switch (kind) {
        case 0: return "star.png";
        case 1: return "hammer.png";
        case 2: return "shuffle.png";
        case 3: return "color.png";
        case 5: return "addtime.png";
        case 6: case 7: case 8: case 9: return stringFormat("gift%d.png", kind - 5);
        default: return "star.png";
    }
}

// Turns the two characters backslash and n into a line break, for texts that carry the escape
// literally. A backslash before anything else, or at the end, is kept.
std::string AttendanceBook::replaceLine(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

namespace {
// Days since the epoch of a local calendar date (proleptic Gregorian), so that dates of
// different months and years compare as days.
long long civilDayNumber(int year, int month, int day) {
    // Years are counted from March, so a leap day falls at the end of a year and January and
    // February belong to the year before.
    const int y = year - (month <= 2 ? 1 : 0);
    // An era is 400 years, or 146097 days. Negative years are shifted by 399 first because integer
    // division rounds towards zero.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the epoch day on this scale: for 1 January 1970, y is 1969, era 4, yoe 369, doy
    // 306 and doe 135080, and 4 * 146097 + 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

long long localDayNumber(long long time) {
    const std::tm t = Clock::localTime(time);
    return civilDayNumber(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
}
}  // namespace

// Positive when the second time falls on a later local date. Only the date counts: 23:59 to 00:01
// the next morning is 1, and two times on one date give 0.
int AttendanceBook::DiffDaysByTime(long long from, long long to) {
    // Whole calendar days, across months and years: the day of the month alone would make
    // the 31st of December a day "after" the 5th of January.
    return static_cast<int>(localDayNumber(to) - localDayNumber(from));
}

long long AttendanceBook::monthStartOf(long long time) {
    std::tm t = Clock::localTime(time);
    t.tm_mday = 1;
    t.tm_hour = 0;
    t.tm_min = 0;
    t.tm_sec = 0;
    // -1 lets mktime work out daylight saving for the new date, as the value copied from the given
    // time may not hold on the 1st.
    t.tm_isdst = -1;
    return static_cast<long long>(std::mktime(&t));
}

long long AttendanceBook::nextMonthStartOf(long long time) {
    std::tm t = Clock::localTime(time);
    // The day is set to 1 before mktime runs, so a 31st does not spill past a shorter next month.
    t.tm_mday = 1;
    t.tm_mon += 1;  // mktime carries December into January
    t.tm_hour = 0;
    t.tm_min = 0;
    t.tm_sec = 0;
    t.tm_isdst = -1;
    return static_cast<long long>(std::mktime(&t));
}

// ------------------------------------------------------------------ AttendanceBook: database

void AttendanceBook::logSqlError(const char* sql) const {
    engine::log("SQL error: %s\nsql:%s", db_ ? sqlite3_errmsg(db_) : "no database", sql);
}

bool AttendanceBook::OpenDB() {
    const std::string path = FileUtils::getInstance()->getWritablePath() + "AttendanceBook.db";
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) {
        engine::log("open database faild");
        // sqlite3_open can hand back a handle even when it fails, and that handle has to be closed
        // too. A null db_ then tells the query methods that there is no database.
        if (db_) sqlite3_close(db_);
        db_ = nullptr;
        return false;
    }
    return db_exec(kCreateSql);
}

void AttendanceBook::CloseDB() {
    if (!db_) return;
    if (sqlite3_close(db_) != SQLITE_OK) engine::log("close database faild");
    db_ = nullptr;
}

bool AttendanceBook::db_exec(const char* sql) {
    if (!db_) return false;
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        engine::log("SQL error: %s\nsql:%s", error ? error : "unknown", sql);
        sqlite3_free(error);
        return false;
    }
    return true;
}

bool AttendanceBook::db_insertSignInData(int type, long long time) {
    if (!db_) {
        logSqlError(kInsertSql);
        return false;
    }
    sqlite3_stmt* stmt = nullptr;
    bool ok = sqlite3_prepare_v2(db_, kInsertSql, -1, &stmt, nullptr) == SQLITE_OK &&
              sqlite3_bind_int(stmt, 1, type) == SQLITE_OK && sqlite3_bind_int64(stmt, 2, time) == SQLITE_OK &&
              sqlite3_step(stmt) == SQLITE_DONE;
    // Logged before finalize, which may replace the connection's error text.
    if (!ok) logSqlError(kInsertSql);
    sqlite3_finalize(stmt);
    return ok;
}

// Looks at the whole table, unlike QuerySignedDays, so a sign-in from a later month is still seen
// after the clock has gone back. Empty when there is no database or no sign-in.
std::optional<long long> AttendanceBook::latestSignedTime() {
    if (!db_) return std::nullopt;
    sqlite3_stmt* stmt = nullptr;
    std::optional<long long> latest;
    if (sqlite3_prepare_v2(db_, kLatestSql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW &&
        sqlite3_column_type(stmt, 0) != SQLITE_NULL) {
        latest = static_cast<long long>(sqlite3_column_int64(stmt, 0));
    }
    sqlite3_finalize(stmt);
    return latest;
}

// The argument should be the start of a month: the range ends at the start of the month after it.
// Rows come oldest first, which onGetNetTimeDone needs to find the latest one.
std::vector<AttendanceBook::SignIn> AttendanceBook::QuerySignedDays(long long since) {
    std::vector<SignIn> rows;
    if (!db_) {
        logSqlError(kMonthSql);
        return rows;
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, kMonthSql, -1, &stmt, nullptr) != SQLITE_OK ||
        sqlite3_bind_int64(stmt, 1, since) != SQLITE_OK ||
        sqlite3_bind_int64(stmt, 2, nextMonthStartOf(since)) != SQLITE_OK) {
        logSqlError(kMonthSql);
        sqlite3_finalize(stmt);
        return rows;
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        rows.push_back({sqlite3_column_int(stmt, 0), static_cast<long long>(sqlite3_column_int64(stmt, 1))});
    if (rc != SQLITE_DONE) logSqlError(kMonthSql);
    sqlite3_finalize(stmt);
    return rows;
}

// ------------------------------------------------------------------ AttendanceBook: panel

AttendanceBook* AttendanceBook::create(Progression& progression) {
    auto* book = new AttendanceBook(progression);
    if (!book->init()) {
        delete book;
        return nullptr;
    }
    book->autorelease();
    return book;
}

AttendanceBook::~AttendanceBook() { CloseDB(); }

bool AttendanceBook::init() {
    if (!LayerColor::initWithColor(Color4B(0, 0, 0, 128), 640, 960)) return false;
    // Without a database the book still opens, but the insert in signSlot then fails and no reward
    // is paid.
    OpenDB();
    const Size scale = Block::s_scale;
    Sprite* top = attendanceImage("bg_top.png");
    top->setAnchorPoint(Vec2(0.5f, 0));
    top->setPosition(320, 480 + 250 * scale.height);
    top->setScale(scale.width, scale.height);
    addChild(top, 1);

    Scale9Sprite* frame = Scale9Sprite::create(ResourcePath::makeImagePath("attendance/bg_attendance.png"));
    const Size original = frame->getOriginalSize();
    // The insets leave 281 at the left and right and 196 plus 80 across the height; a picture no
    // larger than those borders has no middle to stretch and keeps the default insets.
    if (original.width > 562 && original.height > 276)
        frame->setCapInsets(Rect(281, 196, original.width - 562, original.height - 276));
    frame->setContentSize(Size(562, 700));
    frame->setAnchorPoint(Vec2(0.5f, 0.5f));
    frame->setPosition(320, 430);
    frame->setScale(scale.width, scale.height);
    addChild(frame, 0);
    calendar_ = frame;
    for (int i = 0; i < kSlots; ++i) {
        AttendanceCell* c = AttendanceCell::create(i + 1, this);
        // Six columns, 87 apart, filled downwards in steps of 104: slot 1 is at (63.5, 540), slot
        // 7 starts the second row at (63.5, 436).
        c->setPosition(63.5f + 87.f * static_cast<float>(i % 6), 540.f - 104.f * static_cast<float>(i / 6));
        // Lower rows first so a raised tip lies over the row above it.
        frame->addChild(c, 1 + (i / 6));
        cells_.push_back(c);
    }
    auto* close = panels::imageButton("attendance/close.png", [this](Ref* s) { onClickClose(s); });
    close->setAnchorPoint(Vec2(1, 1));
    close->setPosition(542, 665);
    closeButton_ = close;
    Menu* menu = Menu::createWithItem(close);
    menu->setPosition(0, 0);
    frame->addChild(menu, 20);

    auto* touch = EventListenerTouchOneByOne::create();
    touch->setSwallowTouches(true);
    touch->onTouchBegan = [this](Touch* t, Event*) { return onTouchBegan(t); };
    touch->onTouchEnded = [this](Touch* t, Event*) { onTouchEnded(t); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, this);
    GetNetTime();
    return true;
}

void AttendanceBook::onEnter() {
    LayerColor::onEnter();
    onScreen_ = true;
}

void AttendanceBook::onExit() {
    onScreen_ = false;
    LayerColor::onExit();
}

// Asks the host for the time and offers no slot until it has answered. The waiting alert goes
// after 6 seconds at the latest, since it blocks the close button; a reply that comes later is
// still used if the book is on screen.
void AttendanceBook::GetNetTime() {
    showAlert(textForKey("AttendanceBook4"), false);
    scheduleOnce([this](float) { RemoveAlert(); }, 6.0f, "netTimeAlert");
    // The callback may outlive the book, so the token is tested before any member is touched;
    // testing onScreen_ first would read a destroyed object.
    std::weak_ptr<void> alive = weakToken();
    PlatformMessage::getInstance()->sendMessage(NetTime, "", [this, alive](const char* reply) {
        // A reply after the book closed is dropped.
        if (alive.expired() || !onScreen_) return;
        unschedule("netTimeAlert");
        RemoveAlert();
        rapidjson::Document doc;
        doc.Parse<rapidjson::kParseIterativeFlag>(reply ? reply : "");
        if (doc.HasParseError()) {
            engine::log("getNetTime error");
            ShowDialog(2, 0);
            return;
        }
        long long time = 0;
        if (doc.IsObject() && doc.HasMember("date") && doc["date"].IsInt64()) time = doc["date"].GetInt64();
        engine::log("GetNetTime=%lld", time);
        onGetNetTimeDone(time);
    });
}

void AttendanceBook::onGetNetTimeDone(long long now) {
    netTime_ = now;
    monthStart_ = monthStartOf(now);
    // Slots count the sign-ins of the month, not its days: after signing on the 3rd and the 5th,
    // slots 1 and 2 are ticked and slot 3 is offered on the 6th. Once all slots are used, none is
    // offered until the next month.
    const std::vector<SignIn> rows = QuerySignedDays(monthStart_);
    const int used = static_cast<int>(std::min<size_t>(rows.size(), kSlots));
    for (int slot = 1; slot <= used; ++slot) cell(slot)->ChangeStatus(AttendanceCell::kSigned);
    // A day already signed, or one before the latest signed day (a clock moved back into
    // an earlier month), offers nothing: no reward is paid twice for the same days.
    const std::optional<long long> latest = latestSignedTime();
    if (latest && DiffDaysByTime(*latest, now) <= 0) return;
    if (used == 0) {
        cell(1)->ChangeStatus(AttendanceCell::kToday);
    } else if (used < kSlots && DiffDaysByTime(rows[static_cast<size_t>(used - 1)].time, now) > 0) {
        cell(used + 1)->ChangeStatus(AttendanceCell::kToday);
    }
}

AttendanceCell* AttendanceBook::cellAt(const Vec2& world) const {
    // Cells are children of the calendar frame, so their boxes are in its coordinates; the
    // conversion also undoes the frame's scale.
    const Vec2 local = calendar_->convertToNodeSpace(world);
    for (AttendanceCell* c : cells_)
        if (c->getBoundingBox().containsPoint(local)) return c;
    return nullptr;
}

// Returns true in all cases, so the touch is claimed and goes no further, even while an alert or
// dialog blocks the calendar. Otherwise the tip follows the cell pressed; ShowTips does nothing
// for cells without one.
bool AttendanceBook::onTouchBegan(Touch* touch) {
    if (alert_ || dialog_) return true;
    AttendanceCell* hit = cellAt(touch->getLocation());
    for (AttendanceCell* c : cells_) c->ShowTips(c == hit);
    return true;
}

// The cell under the finger at release decides, not the one first pressed, so sliding off a cell
// avoids signing it.
void AttendanceBook::onTouchEnded(Touch* touch) {
    if (alert_ || dialog_) {
        for (AttendanceCell* c : cells_) c->ShowTips(false);
        return;
    }
    AttendanceCell* hit = cellAt(touch->getLocation());
    for (AttendanceCell* c : cells_) c->ShowTips(false);
    if (hit) hit->onTouchEnd(true);
}

// Writes the row, marks the cell, then pays. Once the cell is kSigned, SignInToday turns down a
// second tap.
void AttendanceBook::signSlot(int slot) {
    // Without its row in the database the slot would be offered again: no reward then.
    if (!db_insertSignInData(0, netTime_)) return;
    cell(slot)->ChangeStatus(AttendanceCell::kSigned);
    AddAward(slot);
}

void AttendanceBook::SignInToday(int slot) {
    if (slot < 1 || slot > kSlots || cell(slot)->getStatus() != AttendanceCell::kToday) return;
    // Slot 8 is signed at once; slot 14 opens the gift dialog first and is signed by its button.
    if (slot % 7 != 0) {
        signSlot(slot);
    } else {
        ShowDialog(0, slot);
    }
}

// A single item is added and announced: slot 2 gives kind 0, amount 15. A gift adds the pieces of
// its bundle without an alert, as the dialog has already shown them.
void AttendanceBook::AddAward(int slot) {
    if (slot < 1 || slot > kSlots) return;
    const auto [kind, amount] = rewardOf(slot);
    if (kind >= 0 && kind <= 5) {
        progression_.addProp(static_cast<PROPTYPE>(kind), amount);
        const std::string name = textForKey(itemNameKey(kind));
        showAlert(formatKey(kind == PROP_LUCKY_STAR ? "AttendanceBook6" : "AttendanceBook5", name.c_str(), amount),
                  true);
        return;
    }
    for (const auto& [item, n] : bundleOf(kind)) progression_.addProp(static_cast<PROPTYPE>(item), n);
}

Node* AttendanceBook::MakeAwardGift(int kind, int amount) {
    Sprite* picture = attendanceImage(pictureOf(kind));
    LabelAtlas* n = awardFont(stringFormat("*%d", amount));
    n->setAnchorPoint(Vec2(0.5f, 0));
    // The count is centred on the picture's right edge, so half of it hangs over; "*20" is 36 wide
    // and takes 18 of the 24 units ShowDialog leaves between pieces.
    n->setPosition(picture->getContentSize().width, 0);
    picture->addChild(n);
    return picture;
}

// Type 0 is the gift of a slot; another type shows the tips text with an OK button, where slot is
// unused. While dialog_ is set, the calendar's touches and the close button are refused, so the
// dialog's button is the way out.
void AttendanceBook::ShowDialog(int type, int slot) {
    if (dialog_) return;
    auto* dim = LayerColor::create(Color4B(0, 0, 0, 128), 640, 960);
    Sprite* panel = attendanceImage("dialog.png");
    panel->setPosition(320, 480);
    panel->setScale(Block::s_scale.width, Block::s_scale.height);
    dim->addChild(panel);
    const Size size = panel->getContentSize();
    Sprite* title = attendanceImage(type == 0 ? "title_gift.png" : "title_tips.png");
    title->setPosition(size.width / 2, size.height - 30);
    panel->addChild(title, 1);
    MenuItemSprite* button = nullptr;
    if (type == 0) {
        const auto pieces = bundleOf(rewardOf(slot).first);
        std::vector<Node*> row;
        for (size_t i = 0; i < pieces.size(); ++i) {
            if (i > 0) row.push_back(attendanceImage("plus.png"));
            row.push_back(MakeAwardGift(pieces[i].first, pieces[i].second));
        }
        float width = 0;
        for (Node* n : row) width += n->getContentSize().width + 24;
        float x = size.width / 2 - width / 2;
        for (Node* n : row) {
            n->setAnchorPoint(Vec2(0, 0.5f));
            n->setPosition(x, size.height / 2 + 10);
            panel->addChild(n, 2);
            x += n->getContentSize().width + 24;
        }
        button = panels::imageButton("attendance/get.png", [this, slot](Ref*) {
            closeDialog();
            signSlot(slot);
        });
    } else {
        LabelBMFont* text = whLabel(replaceLine(textForKey("AttendanceBook3")));
        text->setPosition(size.width / 2, size.height / 2 + 10);
        panel->addChild(text, 2);
        button = panels::imageButton("attendance/ok.png", [this](Ref*) { closeDialog(); });
    }
    button->setPosition(size.width / 2, 60);
    dialogButton_ = button;
    Menu* menu = Menu::createWithItem(button);
    menu->setPosition(0, 0);
    panel->addChild(menu, 3);
    // The dim layer takes every touch so the calendar below cannot be reached.
    auto* swallow = EventListenerTouchOneByOne::create();
    swallow->setSwallowTouches(true);
    swallow->onTouchBegan = [](Touch*, Event*) { return true; };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(swallow, dim);
    addChild(dim, 50);
    dialog_ = dim;
}

// Clearing the pointers matters as much as the removal: dialog_ is the test that ShowDialog,
// showAlert and the touch handlers use.
void AttendanceBook::closeDialog() {
    if (!dialog_) return;
    dialog_->removeFromParentAndCleanup(true);
    dialog_ = nullptr;
    dialogButton_ = nullptr;
}

// One alert at a time, and none over a dialog: a request made meanwhile is dropped, not queued.
// Without autoClose the caller has to remove it, as GetNetTime does.
void AttendanceBook::showAlert(const std::string& text, bool autoClose) {
    if (alert_ || dialog_) return;
    Sprite* a = attendanceImage("alert.png");
    a->setPosition(320, 480);
    a->setScale(Block::s_scale.width, Block::s_scale.height);
    const Size size = a->getContentSize();
    LabelBMFont* label = whLabel(replaceLine(text));
    label->setColor(Color3B(159, 69, 7));
    label->setPosition(size.width / 2 + 15, size.height / 2 - 2);
    a->addChild(label);
    addChild(a, 40);
    alert_ = a;
    if (autoClose) scheduleOnce([this](float) { RemoveAlert(); }, 3.0f, "alertClose");
}

void AttendanceBook::RemoveAlert() {
    if (!alert_) return;
    alert_->removeFromParentAndCleanup(true);
    alert_ = nullptr;
    // Stops the 3-second timer, or it could take down an alert shown later.
    unschedule("alertClose");
}

void AttendanceBook::onClickClose(Ref*) {
    if (alert_ || dialog_) return;
    progression_.dialogClosed();
    // Removal comes last since it can destroy the book.
    removeFromParentAndCleanup(true);
}
