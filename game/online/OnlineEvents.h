// The play scene's online events: the challenge panels, the card draw, the slot machine and
// the lottery dialog, and the main loop's step that applies an arrived remote configuration.
// Depends on: the online dialogs and event managers of this folder; the play flags and the
// run's numbers; the props (inventory and balance), the dialogs' owner, the activity
// session and progression (the level indicator, the level-up dialog); the settings record;
// news goes up through OnlineNews.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "game/online/ChallengePanels.h"
#include "game/online/OnlineDialogs.h"
#include "game/online/OnlineHost.h"

class ActivitySession;
class DialogHost;
class PlayFlags;
class Progression;
class PropController;
class StageProgress;

// What the online events tell the play scene; each may be left empty.
struct OnlineNews {
    // A picked card: its prize and the lucky stars paid, 0 when free.
    std::function<void(int type, int value, int price)> cardPicked;
    // A slot-machine prize: its type, the number as paid, the price of the draw, a free draw.
    std::function<void(int type, int number, int price, bool free)> slotDrawn;
    // A challenge accepted, completed or claimed.
    std::function<void(const std::string& id, const char* action, int reward)> challengeStep;
    // The challenge offer is about to open (from the level dialog, under a locked screen).
    std::function<void()> challengeOfferOpening;
};

// Owned by the play layer for its whole life; made where the layer's set-up reaches the
// remote configuration and the challenge state.
class OnlineEvents final : public OnlineHost {
public:
    OnlineEvents(engine::Node& playNode, PlayFlags& flags, const StageProgress& progress, PropController& props,
                 DialogHost& dialogs, const ActivitySession& activity, Progression& progression, OnlineNews news);
    ~OnlineEvents();
    OnlineEvents(const OnlineEvents&) = delete;
    OnlineEvents& operator=(const OnlineEvents&) = delete;

    ChallengePanels& challengePanels() { return challengePanels_; }
    const ChallengePanels& challengePanels() const { return challengePanels_; }
    OnlineDialogs& dialogs() { return dialogs_; }

    // Main-loop step: a configuration reply that has arrived is stored and starts the
    // event downloads it announced; finished downloads have their versions stored.
    void applyRemoteConfiguration();

    // OnlineHost
    engine::Node& playNode() override { return playNode_; }
    int luckyStars() const override;
    void addProp(PROPTYPE type, int n) override;
    void spendLuckyStars(int n) override;
    void requestPropRefresh() override;
    void saveData() override;
    bool isPopupShown() const override;
    void showPopup(bool show, bool second) override;
    bool noticeShown() const override;
    bool levelUpDialogShown() const override;
    void showIndicatorDot() override;
    int stagesPassed() const override;
    bool activityRunning() const override;
    void cardPicked(int type, int value, int price) override;
    void slotDrawn(int type, int number, int price, bool free) override;
    void challengeStep(const std::string& id, const char* action, int reward) override;
    void challengeOfferOpening() override;

private:
    engine::Node& playNode_;
    PlayFlags& flags_;
    const StageProgress& progress_;
    PropController& props_;
    DialogHost& dialogHost_;
    const ActivitySession& activity_;
    Progression& progression_;
    OnlineNews news_;
    ChallengePanels challengePanels_;
    OnlineDialogs dialogs_;
};
