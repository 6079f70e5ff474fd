// Challenges: the weekly local goal drawn from the asset "challenge.json" by the player's
// level, the dated online goals downloaded from "public/static/challenge.json" and kept in
// the writable directory, acceptance, completion at a stage pass or level-up, the reward
// waiting for its claim (kept across runs), and the state the panels of the play layer show.
// Depends on: JsonCpp (local table, saved list), RapidJSON (download), the engine's HTTP
// client, file utilities, clock and settings store; the remote configuration (download
// state, closeAllChallenge) and the player profile (level listener); the play scene through
// a ChallengeListener.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "game/progression/PersonalProfile.h"

// One challenge goal, local or online.
struct ChallengeEntry {
    int level = 0;
    int stage = 0;
    int award = 0;       // lucky stars
    long long begin = 0;  // seconds since the epoch; 0 for local entries
    long long end = 0;
    bool operator==(const ChallengeEntry&) const = default;
};

// What the challenge state tells the play scene that shows it, and the one number it asks
// of it. Without a listener (no play layer) nothing is shown and no award can be paid.
class ChallengeListener {
public:
    // Stages passed in the game in progress, for a goal reached at a level-up.
    virtual int stagesPassed() const = 0;
    // A new goal that the player has not looked at yet.
    virtual void newGoalUnread() = 0;
    // A finished goal waits for its claim.
    virtual void claimReady() = 0;
    // The award of a claim, to be paid into the balance and stored.
    virtual void awardClaimed(int award) = 0;
    // A goal accepted, completed or claimed: its id ("local-3", "online-<begin>-<stage>"),
    // the action ("accept", "complete", "claim") and its reward in lucky stars.
    virtual void stepTaken(const std::string& id, const char* action, int reward) = 0;

protected:
    ~ChallengeListener() = default;
};

// Process-wide owner of the challenge state; every call runs on the main thread.
class Challenge : public ILevelListener {
public:
    // Local states (`challengeState`).
    enum : int { kLocalInitial = 1, kLocalActive = 2, kLocalFinished = 3 };
    // Online states (`onlineState`).
    enum : int { kOnlineNone = 0, kOnlineFound = 1, kOnlineAccepted = 2 };

    // The instance, its state loaded and registered with the player profile on first use.
    static Challenge* GetInstance();
    static Challenge* getInstance() { return GetInstance(); }
    // As a new process starts (the fresh-process set-up of the tests): reset() without
    // loading first.
    static void resetInstance();

    // The online check when an online challenge is known, then the weekly local renewal.
    void checkChallenge();
    void checkLocalChallenge();
    void checkOnlineChallenge();
    // Draws a local challenge for the player's level (never the current index again).
    void MakeNewChallenge();

    int CurrentState() const;
    // The offer's accept button takes a press: state 1, an online goal found and not yet
    // accepted, or no local goal drawn yet (opening the offer draws it, active at once).
    bool canAccept() const { return CurrentState() == kLocalInitial; }
    ChallengeEntry CurrentChallenge() const;
    // The current award plus a tenth of the player's level.
    int TotalAward() const;
    // When the goal on offer is next replaced: the week's renewal, or the opening of a
    // downloaded window before it; for an online goal its window's end, or the opening of an
    // entry later in the list (which then becomes current) before that.
    long long getNextNewTime() const;
    // The hours the notice shows until then, rounded up (0 when it is due).
    long long hoursUntilNextNew() const;
    bool hasUnread() const { return hasUnread_; }
    void setUnread(bool flag);

    void ActiveChallenge();
    void FinishChallenge();
    void finishOnline();
    // Pays TotalAward() through the play layer once for a finished goal; false when there is
    // nothing to claim (already paid, or no goal finished).
    bool claimReward();
    // True while a finished goal waits for its claim.
    bool isClaimPending() const;
    // A configuration reply of this run has been applied and did not switch challenges off:
    // the server means challenges to be played (the built-in player takes them only then).
    bool enabledByServer() const { return enabledByServer_; }

    // Starts the download when the configuration announced another version (state 1 -> 2).
    void check();
    // Handles the reply of the download on the main thread (status 3 once a list was parsed and kept).
    void handleDownload(bool succeed, const std::string& body);
    // The entries of a download body, or false with the reason in `why`. Never throws.
    // The list's length is checked as the body streams past, before any tree is built; any
    // thread may call it.
    static bool parseList(const std::string& body, std::vector<ChallengeEntry>& out, std::string& why);
    // What parseList made of a body (on the HTTP worker for a download).
    struct Parsed {
        bool ok = false;
        std::vector<ChallengeEntry> entries;
        std::string why;
        size_t bytes = 0;
    };
    static Parsed parseBody(const std::string& body);
    // handleDownload's second half, on the main thread, for a body parsed beforehand.
    void handleParsed(Parsed parsed);

    // Level listener and stage passes: each hands the level and the stage to checkComplete.
    void LevelUp(unsigned level, unsigned exp, bool initial) override;
    void addExp(unsigned exp) override;
    void passStage(int stage);
    // Finishes the accepted goal once the level and the passed stage reach it.
    void checkComplete(int level, int stage);

    // The end of the week of `now` in local time (the midnight that ends Sunday).
    static long long endOfWeek(long long now);
    // The five local indices the draw picks from at this level.
    static std::vector<int> candidatesForLevel(int level);

    void save();
    // As a new process starts: state reloaded from the current store and directory on the
    // next use, no level listener, replies of earlier requests dropped.
    void reset();

    // The local table, read from the asset on its first use (not at start-up).
    const std::map<int, ChallengeEntry>& localChallenges() const;
    int challengeIndex() const { return challengeIndex_; }
    int challengeState() const { return challengeState_; }
    int onlineState() const { return onlineState_; }
    long long nextChallengeTime() const { return nextChallengeTime_; }
    const std::vector<ChallengeEntry>& onlineChallenges() const { return onlineChallenges_; }
    const ChallengeEntry& currentOnline() const { return currentOnline_; }
    const std::string& savePath() const { return savePath_; }
    // Online challenges switched off by the configuration ("closeAllChallenge").
    static bool onlineClosed();

    // The play scene's listener, set while it exists (not owned; null for none). reset()
    // leaves it: it belongs to the play layer's life, not to the stored state.
    void setListener(ChallengeListener* listener) { listener_ = listener; }
    ChallengeListener* listener() const { return listener_; }
    // Forgets `listener` if it is still the one set, without loading the state first.
    static void dropListener(const ChallengeListener* listener);

private:
    Challenge() = default;
    static Challenge* instance();
    void ensureLoaded();
    void load();
    void loadLocalTable() const;
    // A drawn index that the table does not hold cannot be shown: it is drawn again.
    void dropUnknownIndex();
    // The trace's name of the current goal: "local-<index>" or "online-<begin>-<stage>".
    std::string traceId() const;
    void loadSavedList();
    void writeList();
    // The six keys set in the store without a flush (save() adds the flush).
    void writeKeys();
    // The finished online goal leaves the list (and the file); its analytics event.
    void retireOnline();
    bool onlineInUse() const;
    void showIndicatorDot();
    void openFinishedPanel();
    void traceStep(const char* action, int reward);

    // Filled on first use by localChallenges().
    mutable std::map<int, ChallengeEntry> localChallenges_;
    mutable bool tableRead_ = false;
    int challengeIndex_ = -1;
    bool hasUnread_ = true;
    long long nextChallengeTime_ = 0;  // seconds since the epoch: past 2038 too
    int challengeState_ = kLocalInitial;
    int onlineState_ = kOnlineNone;
    std::vector<ChallengeEntry> onlineChallenges_;
    ChallengeEntry currentOnline_;
    std::string savePath_;
    bool loaded_ = false;
    bool listening_ = false;
    // A finished local goal whose reward has not been claimed yet (stored, see save()).
    bool localClaimPending_ = false;
    // The accepted online goal has been reached and waits for its claim (stored).
    bool claimReadyOnline_ = false;
    bool enabledByServer_ = false;
    unsigned generation_ = 0;
    // The announced version the running download was asked for (-1: none asked).
    int requestedVersion_ = -1;
    ChallengeListener* listener_ = nullptr;
};
