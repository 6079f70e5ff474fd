// ActiveItem and ActiveLayer, over the task rows of the event database.
#include "game/progression/ActiveLayer.h"

#include <algorithm>

#include "engine/base/Clock.h"
#include "engine/platform/UserDefault.h"
#include "game/content/LanguageUtil.h"
#include "game/content/ResourcePath.h"
#include "game/content/SoundManager.h"
#include "game/persistence/SettingsKeys.h"
#include "game/progression/Progression.h"
#include "game/ui/Panels.h"
#include "game/bridge/HostBridge.h"

using namespace engine;

namespace {

// Falls back to an empty label when the font label cannot be created, so callers position and
// scale the result without a null check.
LabelBMFont* fontLabel(const std::string& text, const char* font) {
    LabelBMFont* l = LabelBMFont::create(ResourcePath::G2U(text), ResourcePath::makeFntPath(font));
    return l ? l : LabelBMFont::create();
}

const char* claimEvent(int type) {
    switch (type) {
        case 0: return "今日任务领取等级奖励";
        case 1: return "今日任务领取关卡奖励";
        case 2: return "今日任务领取今日奖励";
        default: return "今日任务领取高分奖励";
    }
}

// The row's two lines: the task on its plate, the reward under it, apart enough that the
// reward's picture stays clear of the task's words.
constexpr float kGoalY = 16.f, kRewardY = -24.f;

// "Reach level 8", "Pass stage 12", "Log in today", "Score 20000 points".
std::string taskSentence(const TaskRow& task) {
    switch (task.TYPE) {
        case 0: return formatKey("TaskLevel", task.LEVEL);
        case 1: return formatKey("TaskStage", task.LEVEL);
        case 2: return textForKey("TaskLogin");
        default: return formatKey("TaskScore", task.LEVEL);
    }
}

const char* rewardPicture(int props) {
    switch (props) {
        case 1: return "hammer.png";
        case 2: return "item_shuffle.png";
        case 3: return "item_color.png";
        default: return "lucky_star.png";
    }
}

}  // namespace

// ------------------------------------------------------------------ ActiveItem

ActiveItem* ActiveItem::create(Progression& progression) {
    auto* item = new ActiveItem(progression);
    if (!item->init()) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool ActiveItem::init() {
    if (!Node::init()) return false;
    Sprite* bg = panels::image("bg_shopitem.png");
    const Size s = bg->getContentSize();
    // The background is stretched to 396 wide and 0.85 of its height; a picture without width
    // keeps its scale, which avoids a division by zero.
    if (s.width > 0) bg->setScale(396.f / s.width, 0.85f);
    bg->setPosition(0, 0);
    addChild(bg);
    background = bg;
    // A node does not take its size from its children, so the scaled size is set by hand: setPara
    // and refreshButton lay out from it, and ActiveLayer stacks the rows by it.
    setContentSize(Size(396, s.height * 0.85f));
    return true;
}

// Fills the row from its own copy of the task. Children are laid out around the item's origin, so
// x runs from -198 to 198. It adds new nodes at each call and is meant to run once, after create.
void ActiveItem::setPara(const TaskRow& row) {
    task = row;
    const Size size = getContentSize();
    const float left = -size.width / 2;

    Sprite* plate = panels::image("bg_title_rect.png");
    plate->setAnchorPoint(Vec2(0, 0.5f));
    plate->setPosition(left + 8, kGoalY);
    addChild(plate, 1);

    // The task as one sentence in one font, its number inside it, kept to its plate.
    LabelBMFont* goal = fontLabel(taskSentence(task), "bs.fnt");
    const Size plateSize = plate->getContentSize();
    goal->setPosition(left + 8 + plateSize.width / 2, kGoalY);
    panels::fitWidth(goal, plateSize.width - 16, 0.8f);
    goal->setName("goal");
    addChild(goal, 2);

    Sprite* reward = panels::image(rewardPicture(task.PROPS));
    reward->setScale(0.6f);
    reward->setPosition(left + 40, kRewardY);
    addChild(reward, 2);
    LabelBMFont* amount = fontLabel(formatKey("ActiveItemStr1", task.AWARD), "bs.fnt");
    amount->setAnchorPoint(Vec2(0, 0.5f));
    amount->setScale(0.7f);
    amount->setPosition(left + 64, kRewardY);
    addChild(amount, 2);

    timesLabel = fontLabel(formatKey("TaskTimes", task.TIMES), "bs.fnt");
    timesLabel->setScale(0.6f);
    // Right-aligned short of the claim button, whatever the count's length.
    timesLabel->setAnchorPoint(Vec2(1, 0.5f));
    timesLabel->setPosition(size.width / 2 - 142, kRewardY);
    // Only stage and score tasks show a count, and only while claims are left; the hidden label
    // stays as a child because onClickGet uses it later.
    timesLabel->setVisible(task.TIMES > 0 && (task.TYPE == 1 || task.TYPE == 3));
    addChild(timesLabel, 2);

    refreshButton();
}

// Builds the button on the first call, then sets its look from task.COMPLETE: 1 makes it
// clickable, 0 shows the disabled picture, and 2 shows the claimed mark alone.
void ActiveItem::refreshButton() {
    if (!button) {
        // One button for the row's life: enabled it shows the claim picture, disabled the other.
        Sprite* normal = panels::image("enable_mission.png");
        Sprite* selected = panels::image("enable_mission.png");
        selected->setColor(Color3B(200, 200, 200));
        button = MenuItemSprite::create(normal, selected, panels::image("disable_mission.png"),
                                        [this](Ref* sender) { onClickGet(sender); });
        Sprite* claimed = panels::image("text_claimed.png");
        const Size b = button->getContentSize();
        claimed->setPosition(b.width / 2, b.height / 2);
        button->addChild(claimed, 5, kClaimedTag);
        button->setPosition(getContentSize().width / 2 - 72, 0);
        menu = Menu::createWithItem(button);
        menu->setPosition(0, 0);
        addChild(menu, 3);
    }
    button->setEnabled(task.COMPLETE == 1);
    // A claimed row shows only its mark, not the "not done" caption under it.
    button->getChildByTag(kClaimedTag)->setVisible(task.COMPLETE == 2);
    if (task.COMPLETE == 2)
        if (Node* disabled = button->getDisabledImage()) disabled->setVisible(false);
}

bool ActiveItem::isClaimedShown() const {
    Node* mark = button ? button->getChildByTag(kClaimedTag) : nullptr;
    return mark && mark->isVisible();
}

std::string ActiveItem::timesText() const {
    return timesLabel && timesLabel->isVisible() ? timesLabel->getString() : std::string();
}

// Claims one reward. The event database is updated through setGotByType first, then the same
// change is made to this row's copy so the panel need not be read again, and the prop is handed
// out last. With TIMES 3 the row becomes COMPLETE 0, TIMES 2 and waits for setCanByType; with
// TIMES 1 it becomes COMPLETE 2, TIMES 0.
void ActiveItem::onClickGet(Ref*) {
    if (task.COMPLETE != 1 || task.TIMES <= 0) return;
    SoundManager::sharedManager()->playSound(16);
    HostBridge::trackEvent(claimEvent(task.TYPE));
    const int timesBefore = task.TIMES;
    ActiveLayer::setGotByType(task.TYPE);
    task.COMPLETE = timesBefore < 2 ? 2 : 0;
    task.TIMES = timesBefore - 1;
    refreshButton();
    if (task.TIMES > 0 && (task.TYPE == 1 || task.TYPE == 3)) {
        timesLabel->setString(formatKey("TaskTimes", task.TIMES));
    } else {
        timesLabel->setVisible(false);
    }
    if (task.TYPE == 3) {
        UserDefault::getInstance()->setBoolForKey(keys::kUnionOnceGet, true);
        UserDefault::getInstance()->flush();
    }
    progression_.addPropById(task.PROPS, task.AWARD);
}

// ------------------------------------------------------------------ ActiveLayer

bool ActiveLayer::_isShowActiveLayer = false;

std::vector<TaskRow> ActiveLayer::activeRows() { return Lottery::getInstance()->getActiveData(0, true); }

// Returns a copy of the first active row of the type. Without a match the default row comes back,
// so callers test ID for 0 before using it.
TaskRow ActiveLayer::getLt(int type) {
    for (const TaskRow& row : activeRows())
        if (row.TYPE == type) return row;
    return TaskRow{};
}

void ActiveLayer::setCanByType(int type) {
    const TaskRow active = getLt(type);
    if (active.ID == 0) return;
    // A claimed task stays claimed for the rest of its period; one in progress becomes ready.
    if (active.COMPLETE == 2 || active.TIMES <= 0) return;
    Lottery::getInstance()->db_setComplete(active, 1);
}

// Must be called for a row that is ready: COMPLETE is not checked here, onClickGet does that.
void ActiveLayer::setGotByType(int type) {
    if (type > 3) return;
    const TaskRow active = getLt(type);
    if (active.ID == 0 || active.TIMES <= 0) return;
    Lottery* lottery = Lottery::getInstance();
    // Both new values are worked out from the copy read above, so the first write does not disturb
    // the second: TIMES 2 gives COMPLETE 0, then TIMES 1.
    lottery->db_setComplete(active, active.TIMES < 2 ? 2 : 0);
    lottery->db_setTimes(active, active.TIMES - 1);
}

// Despite its name this tells whether a reward is waiting: true when an active row is ready to
// claim, not when one has been claimed.
bool ActiveLayer::isHaveGot() {
    for (const TaskRow& row : activeRows())
        if (row.COMPLETE == 1) return true;
    return false;
}

ActiveLayer* ActiveLayer::create(Progression& progression) {
    auto* layer = new ActiveLayer(progression);
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// Clears the flag here too, so a panel destroyed without cancel does not leave it set.
ActiveLayer::~ActiveLayer() { _isShowActiveLayer = false; }

bool ActiveLayer::init() {
    if (!Layer::init()) return false;
    _isShowActiveLayer = true;
    const Vec2 centre(320, 480);
    // The rows stand one under the other from just below the slogan. As many as four keep
    // the panel at its own size; more grow it downwards to the screen's lower margin, and
    // past that every row shrinks alike, so that each one stays on the panel and in reach.
    const std::vector<TaskRow> rows = activeRows();
    constexpr float kRowHeight = 85.f, kRowGap = 8.f, kListTop = 642.f, kLowest = 112.f;
    // n rows take n * 93 - 8 units, as the last has no gap below; no rows would give -8, hence the
    // floor of 0. There are 530 units to fill: five rows (457) fit at full size, six (550) are
    // scaled by 530 / 550, about 0.96.
    const float natural = std::max(0.f, static_cast<float>(rows.size()) * (kRowHeight + kRowGap) - kRowGap);
    const float rowScale = natural > kListTop - kLowest ? (kListTop - kLowest) / natural : 1.f;
    // The first term is the bottom of four full rows, 278, so shorter lists keep that panel; five
    // rows reach 185 and six or more stop at 112.
    const float listBottom = std::min(kListTop - 4 * (kRowHeight + kRowGap) + kRowGap, kListTop - natural * rowScale);
    const float panelTop = centre.y + 240, panelBottom = listBottom - 38;
    Scale9Sprite* bg = panels::nineSlice("bg_blue6.png", Size(480, panelTop - panelBottom), 48, 48);
    bg->setPosition(centre.x, (panelTop + panelBottom) / 2);
    addChild(bg);
    bg->setName("panel");
    Sprite* gift = panels::image("bg_gift1.png");
    gift->setAnchorPoint(Vec2(0.5f, 0));
    gift->setPosition(centre.x, centre.y + 252);
    addChild(gift, 1);
    Sprite* title = panels::image("text_active_title.png");
    title->setPosition(centre.x, centre.y + 226);
    addChild(title, 2);
    LabelBMFont* slogan = fontLabel(textForKey("TaskSlogan"), "wol.fnt");
    slogan->setScale(0.6f);
    slogan->setPosition(centre.x, centre.y + 188);
    addChild(slogan, 2);
    const float frameTop = centre.y + 170, frameBottom = listBottom - 8;
    Scale9Sprite* frame = panels::nineSlice("bg_blue8.png", Size(430, frameTop - frameBottom), 26, 26);
    frame->setPosition(centre.x, (frameTop + frameBottom) / 2);
    addChild(frame, 1);

    auto* close = panels::imageButton("quit_button.png", [this](Ref* s) { cancel(s); });
    close->setPosition(centre.x + 235, centre.y + 235);
    closeButton = close;
    Menu* menu = Menu::createWithItem(close);
    menu->setPosition(0, 0);
    addChild(menu, 5);

    float y = kListTop;
    // y is the top edge of the next row. The step uses the item's real height, so kRowHeight has
    // to agree with the size ActiveItem::init sets, or the rows drift from the list bottom worked
    // out above.
    for (const TaskRow& row : rows) {
        ActiveItem* item = ActiveItem::create(progression_);
        item->setPara(row);
        item->setScale(rowScale);
        const float height = item->getContentSize().height * rowScale;
        item->setPosition(centre.x, y - height / 2);
        addChild(item, 3);
        // items holds plain pointers; the child list keeps the rows alive.
        items.push_back(item);
        y -= height + kRowGap * rowScale;
    }

    // The panel is modal: nothing under it takes a touch.
    auto* swallow = EventListenerTouchOneByOne::create();
    swallow->setSwallowTouches(true);
    swallow->onTouchBegan = [](Touch*, Event*) { return true; };
    // Scene-graph priority offers a touch to nodes drawn on top first, so the panel's own buttons
    // still get theirs before this listener swallows it.
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(swallow, this);
    return true;
}

// Removal comes last because it can destroy the layer; progression_ must not be used after it.
void ActiveLayer::cancel(Ref*) {
    progression_.dialogClosed();
    _isShowActiveLayer = false;
    HostBridge::trackEvent("关闭今日任务按钮");
    removeFromParentAndCleanup(true);
}
