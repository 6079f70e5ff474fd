// The monthly sign-in calendar: thirty slots signed one per day with the network time,
// each paying a prop or a gift bundle; sign-ins are kept in "AttendanceBook.db". The
// rewards and the modal flag go through the Progression that opens the book.
#pragma once

#include <string>
#include <utility>
#include <optional>
#include <vector>

#include "engine/Engine.h"

struct sqlite3;
class AttendanceBook;
class Progression;

// One numbered slot of the calendar.
class AttendanceCell : public engine::Sprite {
public:
    enum CellStatus { kPast = 0, kSigned = 1, kToday = 2, kPlain = 3 };
    static AttendanceCell* create(int slot, AttendanceBook* book);
    bool init(int slot, AttendanceBook* book);
    using engine::Sprite::init;
    void ChangeStatus(CellStatus status);
    // The reward picture and its amount on the cell.
    void MakeAward(int kind, int amount);
    void ShowTips(bool show);
    void onTouchBegin() { ShowTips(true); }
    void onTouchEnd(bool inside);

    int getSlot() const { return slot_; }
    CellStatus getStatus() const { return status_; }
    bool isTipShown() const { return tip_ && tip_->isVisible(); }
    std::string amountText() const;

private:
    int slot_ = 1;
    int kind_ = 0;
    int amount_ = 0;
    CellStatus status_ = kPlain;
    AttendanceBook* book_ = nullptr;
    engine::Sprite* tick_ = nullptr;
    engine::Sprite* highlight_ = nullptr;
    engine::LabelAtlas* amountLabel_ = nullptr;
    engine::Node* tip_ = nullptr;
};

// The calendar panel, opened from the menu's sign-in button.
class AttendanceBook : public engine::LayerColor {
public:
    struct SignIn {
        int type = 0;
        long long time = 0;
    };
    static constexpr int kTag = 20150601;
    static constexpr int kSlots = 30;

    static AttendanceBook* create(Progression& progression);
    ~AttendanceBook() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;

    bool OpenDB();
    void CloseDB();
    bool db_exec(const char* sql);
    bool db_insertSignInData(int type, long long time);
    // The sign-ins of the month that starts at `since`, oldest first.
    std::vector<SignIn> QuerySignedDays(long long since);
    // The latest day signed in any month, if any.
    std::optional<long long> latestSignedTime();
    void GetNetTime();
    void onGetNetTimeDone(long long now);
    void SignInToday(int slot);
    void AddAward(int slot);
    void ShowDialog(int type, int slot);
    void showAlert(const std::string& text, bool autoClose);
    void RemoveAlert();
    engine::Node* MakeAwardGift(int kind, int amount);
    static std::string replaceLine(const std::string& text);
    // Calendar days from the local day of `from` to that of `to` (across months and years).
    static int DiffDaysByTime(long long from, long long to);
    // Local midnight of the first day of the month holding `time`.
    static long long monthStartOf(long long time);
    static long long nextMonthStartOf(long long time);
    void onClickClose(engine::Ref* sender);

    // (kind, amount) of a slot 1 to 30; kinds 0-5 are props, 6-9 gift bundles.
    static std::pair<int, int> rewardOf(int slot);
    static std::vector<std::pair<int, int>> bundleOf(int kind);
    static std::string pictureOf(int kind);

    AttendanceCell* cell(int slot) const { return cells_.at(static_cast<size_t>(slot - 1)); }
    engine::Node* getAlert() const { return alert_; }
    engine::Node* getDialog() const { return dialog_; }
    engine::MenuItem* getDialogButton() const { return dialogButton_; }
    engine::MenuItem* getCloseButton() const { return closeButton_; }
    long long getNetTimeValue() const { return netTime_; }

private:
    explicit AttendanceBook(Progression& progression) : progression_(progression) {}
    bool onTouchBegan(engine::Touch* touch);
    void onTouchEnded(engine::Touch* touch);
    AttendanceCell* cellAt(const engine::Vec2& world) const;
    void closeDialog();
    void signSlot(int slot);
    void logSqlError(const char* sql) const;

    Progression& progression_;
    sqlite3* db_ = nullptr;
    long long netTime_ = 0;
    long long monthStart_ = 0;
    bool onScreen_ = false;
    engine::Node* calendar_ = nullptr;
    std::vector<AttendanceCell*> cells_;
    engine::Node* alert_ = nullptr;
    engine::Node* dialog_ = nullptr;
    engine::MenuItem* dialogButton_ = nullptr;
    engine::MenuItem* closeButton_ = nullptr;
};
