// The challenge's two panels on the play scene: the offer of the current challenge with its
// accept button (opened from the level dialog), and the finished panel whose button claims
// the award once; and the challenge state's listener that opens the latter and pays.
// Depends on: Challenge, the panel widgets, the level dialog's tag; the play scene through
// OnlineHost.
#pragma once

#include <string>

#include "engine/Engine.h"
#include "game/online/Challenge.h"

class OnlineHost;

class ChallengePanels final : public ChallengeListener {
public:
    // The panels' tags on the play scene's node.
    enum : int { kChallengePanelTag = 20150520, kChallengeFinishedTag = 20150521 };

    explicit ChallengePanels(OnlineHost& host) : host_(host) {}

    void showChallengePanel();
    void showChallengeFinishedPanel();
    void OnChallengePanelClicked(engine::Ref* sender);
    bool isChallengePanelOpen() const;
    // The back key: the topmost challenge panel closes as its close button closes it (a
    // finished goal's reward stays to be claimed); false when none is open.
    bool closeTopPanel();
    // A claimed challenge award added to the lucky stars and stored.
    void payChallengeAward(int award);
    // The offer's line on when the goal changes: in hours up to two days, then in whole days
    // (rounded up), since a server's goal may run for months.
    static std::string renewalText(long long hours);

    // ChallengeListener
    int stagesPassed() const override;
    void newGoalUnread() override;
    void claimReady() override { showChallengeFinishedPanel(); }
    void awardClaimed(int award) override { payChallengeAward(award); }
    void stepTaken(const std::string& id, const char* action, int reward) override;

private:
    OnlineHost& host_;
};
