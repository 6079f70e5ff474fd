// The challenge panels as a player meets them: the level dialog's challenge button with its
// unread mark, the offer and its accept button, the finished panel after the stage pass that
// reaches the goal, and its claim paying the award once, also across a restart or a killed
// process. Pictures of both panels go under the build directory for a person to look at.
#include <SDL2/SDL.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/platform/Device.h"

#include "engine/render/SdlRenderer.h"
#include "game/flow/GameStates.h"
#include "game/online/Challenge.h"
#include "game/online/ConfigManager.h"
#include "game/progression/LevelIndicator.h"
#include "progression/ProgressionFixture.h"

namespace {

class ChallengePanelTest : public ProgressionFixture {
protected:
    void SetUp() override {
        ProgressionFixture::SetUp();
        if (HasFatalFailure()) return;
        skipDailyDialog();
        step(70);  // the start-up screen lock is over
    }
    LevelIndicator* indicator() const { return layer->progression().levelListeners().levelIndicator(); }
    engine::Node* offerPanel() const { return layer->getChildByTag(ChallengePanels::kChallengePanelTag); }
    engine::Node* finishedPanel() const { return layer->getChildByTag(ChallengePanels::kChallengeFinishedTag); }
    int stars() const { return layer->props().luckyStars(); }
    void openLevelDialog() {
        press(indicator()->getTapArea());
        step(20);
        ASSERT_NE(layer->getChildByTag(LevelIndicator::kDialogTag), nullptr);
    }
    void openOffer() {
        ASSERT_NO_FATAL_FAILURE(openLevelDialog());
        press(findNamed(layer->getChildByTag(LevelIndicator::kDialogTag), "challenge"));
        step(20);
        ASSERT_NE(offerPanel(), nullptr);
    }
    // An online challenge active now, as a finished download leaves it.
    void onlineChallengeOfStage(int stage, int award) {
        const long long t = engine::Clock::nowSeconds();
        ConfigManager::_checkStatus[ConfigManager::challenge] = 2;
        Challenge::GetInstance()->handleDownload(
            true, stringFormat(R"([{"level": 1, "stage": %d, "award": %d, "begin": %lld, "end": %lld}])", stage, award,
                               t - 60, t + 86400));
    }
    int eventCount(const std::string& text) const {
        int n = 0;
        for (const auto& m : host.messages) n += m.second.find(text) != std::string::npos;
        return n;
    }
};

}  // namespace

TEST_F(ChallengePanelTest, TheLevelDialogOffersTheWeeksChallengeAndClearsItsUnreadMark) {
    ASSERT_TRUE(Challenge::GetInstance()->hasUnread());
    ASSERT_NO_FATAL_FAILURE(openLevelDialog());
    engine::Node* dialog = layer->getChildByTag(LevelIndicator::kDialogTag);
    EXPECT_NE(findNamed(dialog, "unread"), nullptr) << "a fresh install has news";
    EXPECT_FALSE(Challenge::GetInstance()->hasUnread());
    press(findNamed(dialog, "challenge"));
    step(20);
    ASSERT_NE(offerPanel(), nullptr);
    // The weekly local challenge was drawn on opening; it is active at once, so the accept
    // button says it is accepted (and closes the offer, tested below).
    Challenge* challenge = Challenge::GetInstance();
    EXPECT_EQ(challenge->CurrentState(), Challenge::kLocalActive);
    auto* accept = dynamic_cast<engine::MenuItem*>(findNamed(offerPanel(), "accept"));
    ASSERT_NE(accept, nullptr);
    EXPECT_TRUE(accept->isEnabled()) << "a button on screen answers its press";
    auto* stage = dynamic_cast<engine::LabelBMFont*>(findNamed(offerPanel(), "stage"));
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->getString(), std::to_string(challenge->CurrentChallenge().stage));

    // The level dialog stays while the challenge panel is open; closing the challenge panel
    // keeps the overlay for the level dialog under it.
    indicator()->closeDial(nullptr);
    EXPECT_NE(layer->getChildByTag(LevelIndicator::kDialogTag), nullptr);
    press(findNamed(offerPanel(), "close"));
    EXPECT_EQ(offerPanel(), nullptr);
    EXPECT_TRUE(layer->flags().isPopupShown());
    indicator()->closeDial(nullptr);
    EXPECT_EQ(layer->getChildByTag(LevelIndicator::kDialogTag), nullptr);
    EXPECT_FALSE(layer->flags().isPopupShown());
}

// The offer counts in hours up to two days and then in days, rounded up: a server's goal
// that runs for years reads "3284 days", not "78816 h".
TEST_F(ChallengePanelTest, TheRenewalLineCountsHoursThenDays) {
    const struct {
        long long hours;
        const char* key;
        long long shown;
    } cases[] = {{1, "MainLayerStr26", 1},       {47, "MainLayerStr26", 47},    {48, "MainLayerStr26Days", 2},
                 {49, "MainLayerStr26Days", 3},  {168, "MainLayerStr26Days", 7}, {78816, "MainLayerStr26Days", 3284}};
    for (const auto& c : cases) EXPECT_EQ(ChallengePanels::renewalText(c.hours), formatKey(c.key, c.shown)) << c.hours;
    EXPECT_NE(textForKey("MainLayerStr26Days"), "MainLayerStr26Days") << "the key is in the text table";
    EXPECT_NE(ChallengePanels::renewalText(78816).find("3284"), std::string::npos);
}

// Without a server the local goal is taken as it is drawn: its button reads "Accepted" and
// closes the offer; the back key closes the offer as its close button does.
TEST_F(ChallengePanelTest, TheOfferOfATakenGoalSaysSoAndClosesByItsButtonOrTheBackKey) {
    for (const bool byBack : {false, true}) {
        SCOPED_TRACE(byBack ? "back key" : "accepted button");
        ASSERT_NO_FATAL_FAILURE(openLevelDialog());
        press(findNamed(layer->getChildByTag(LevelIndicator::kDialogTag), "challenge"));
        step(20);
        ASSERT_NE(offerPanel(), nullptr);
        std::function<engine::LabelBMFont*(engine::Node*)> caption = [&](engine::Node* n) -> engine::LabelBMFont* {
            if (auto* l = dynamic_cast<engine::LabelBMFont*>(n)) return l;
            for (engine::Node* c : n->getChildren())
                if (engine::LabelBMFont* l = caption(c)) return l;
            return nullptr;
        };
        engine::LabelBMFont* words = caption(findNamed(offerPanel(), "accept"));
        ASSERT_NE(words, nullptr);
        EXPECT_EQ(words->getString(), textForKey("ChallengeAccepted"));
        if (byBack) {
            auto* input = engine::Director::getInstance()->getEventDispatcher();
            input->dispatchKeyPressed(engine::KeyCode::Back);
            input->dispatchKeyReleased(engine::KeyCode::Back);
            step();
        } else {
            press(findNamed(offerPanel(), "accept"));
        }
        EXPECT_EQ(offerPanel(), nullptr);
        EXPECT_NE(layer->getChildByTag(LevelIndicator::kDialogTag), nullptr) << "the level dialog stays under it";
        EXPECT_EQ(Challenge::GetInstance()->CurrentState(), Challenge::kLocalActive);
        indicator()->closeDial(nullptr);
        step(30);
    }
}

TEST_F(ChallengePanelTest, AnAcceptedOnlineChallengeIsFinishedAtTheStagePassAndPaidOnceAcrossARestart) {
    onlineChallengeOfStage(3, 30);
    PersonalProfile::getInstance()->setLvAndExp(25, 0);
    ASSERT_NO_FATAL_FAILURE(openOffer());
    auto* accept = dynamic_cast<engine::MenuItem*>(findNamed(offerPanel(), "accept"));
    ASSERT_NE(accept, nullptr);
    ASSERT_TRUE(accept->isEnabled()) << "an online challenge waits to be accepted";
    press(accept);
    EXPECT_EQ(offerPanel(), nullptr);
    EXPECT_EQ(Challenge::GetInstance()->onlineState(), Challenge::kOnlineAccepted);
    EXPECT_EQ(eventCount("接受在线活动:等级1完成关卡3获得30"), 1);
    indicator()->closeDial(nullptr);

    // Stage 2 passed: not yet; stage 3: the finished panel.
    Challenge::GetInstance()->passStage(2);
    EXPECT_EQ(finishedPanel(), nullptr);
    Challenge::GetInstance()->passStage(3);
    ASSERT_NE(finishedPanel(), nullptr);
    EXPECT_TRUE(layer->flags().isPopupShown());

    // The process ends before the claim: the next run finishes it again at the next pass.
    const int before = stars();
    restartProcess();
    step(70);
    EXPECT_EQ(Challenge::GetInstance()->onlineState(), Challenge::kOnlineAccepted);
    EXPECT_EQ(stars(), before);
    Challenge::GetInstance()->passStage(4);
    ASSERT_NE(finishedPanel(), nullptr);
    auto* award = dynamic_cast<engine::LabelBMFont*>(findNamed(finishedPanel(), "award"));
    ASSERT_NE(award, nullptr);
    EXPECT_EQ(award->getString(), "×32") << "30 plus a tenth of level 25";
    step(20);
    press(findNamed(finishedPanel(), "claim"));
    EXPECT_EQ(finishedPanel(), nullptr);
    EXPECT_FALSE(layer->flags().isPopupShown());
    EXPECT_EQ(stars(), before + 32);
    EXPECT_EQ(Challenge::GetInstance()->onlineState(), Challenge::kOnlineNone);
    EXPECT_EQ(eventCount("完成在线活动:等级1完成关卡3获得30"), 1);

    // Nothing more to claim, in this run or the next.
    Challenge::GetInstance()->passStage(5);
    EXPECT_EQ(finishedPanel(), nullptr);
    EXPECT_FALSE(Challenge::GetInstance()->claimReward());
    restartProcess();
    step(70);
    Challenge::GetInstance()->passStage(6);
    EXPECT_EQ(finishedPanel(), nullptr);
    EXPECT_EQ(stars(), before + 32);
}

TEST_F(ChallengePanelTest, TheLocalChallengeFinishesWhenItsStageIsPassedInPlay) {
    ASSERT_NO_FATAL_FAILURE(openOffer());
    Challenge* challenge = Challenge::GetInstance();
    const ChallengeEntry goal = challenge->CurrentChallenge();
    ASSERT_GT(goal.stage, 0);
    press(findNamed(offerPanel(), "close"));
    indicator()->closeDial(nullptr);
    // A level-up during the stage before the goal does not finish it.
    challenge->LevelUp(2, 0, false);
    challenge->passStage(goal.stage - 1);
    EXPECT_EQ(finishedPanel(), nullptr);
    challenge->passStage(goal.stage);
    ASSERT_NE(finishedPanel(), nullptr);
    EXPECT_EQ(challenge->challengeState(), Challenge::kLocalFinished);
    EXPECT_EQ(eventCount("完成本地活动"), 1);
    const int before = stars();
    const int total = challenge->TotalAward();
    step(20);
    press(findNamed(finishedPanel(), "claim"));
    EXPECT_EQ(stars(), before + total);
    challenge->passStage(goal.stage + 1);
    EXPECT_EQ(finishedPanel(), nullptr) << "finished goals stay finished until the week is over";
    EXPECT_EQ(stars(), before + total);
}

TEST_F(ChallengePanelTest, AFinishedLocalChallengeSurvivesAKilledProcessUntilItIsClaimed) {
    ASSERT_NO_FATAL_FAILURE(openOffer());
    const ChallengeEntry goal = Challenge::GetInstance()->CurrentChallenge();
    ASSERT_GT(goal.stage, 0);
    press(findNamed(offerPanel(), "close"));
    indicator()->closeDial(nullptr);
    const int before = stars();

    // The goal is reached and the process is killed while the finished panel is up.
    stopProcess();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        startProcess();
        step(70);
        Challenge::GetInstance()->passStage(goal.stage);
        if (!finishedPanel()) _exit(3);
        raise(SIGKILL);
        _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child should die by SIGKILL, status " << status;
    startProcess();
    step(70);

    // The next run offers the reward from the level dialog's challenge button.
    Challenge* challenge = Challenge::GetInstance();
    EXPECT_EQ(challenge->challengeState(), Challenge::kLocalFinished);
    ASSERT_TRUE(challenge->isClaimPending());
    ASSERT_NO_FATAL_FAILURE(openLevelDialog());
    press(findNamed(layer->getChildByTag(LevelIndicator::kDialogTag), "challenge"));
    step(30);
    EXPECT_EQ(offerPanel(), nullptr);
    ASSERT_NE(finishedPanel(), nullptr);
    const int total = challenge->TotalAward();
    press(findNamed(finishedPanel(), "claim"));
    EXPECT_EQ(stars(), before + total);
    EXPECT_TRUE(layer->flags().isPopupShown()) << "the level dialog is still open";
    indicator()->closeDial(nullptr);
    EXPECT_FALSE(layer->flags().isPopupShown());

    // Paid once: neither a later pass nor a later run pays again.
    restartProcess();
    step(70);
    EXPECT_FALSE(Challenge::GetInstance()->isClaimPending());
    Challenge::GetInstance()->passStage(goal.stage + 1);
    EXPECT_EQ(finishedPanel(), nullptr);
    EXPECT_EQ(stars(), before + total);
}

namespace {

class ChallengePanelScreenshot : public ChallengePanelTest {
protected:
    std::unique_ptr<engine::Renderer> makeRenderer() override {
        auto renderer = engine::SdlRenderer::createOffscreen(640, 960);
        if (!renderer) return std::make_unique<engine::NullRenderer>();
        sdl = renderer.get();
        return renderer;
    }
    void shoot(const std::string& name) {
        const std::string dir = std::string(GLIMZO_BINARY_DIR) + "/screenshots";
        std::filesystem::create_directories(dir);
        ASSERT_TRUE(sdl->saveScreenshot(dir + "/" + name));
    }
    // Switches the texts and text pictures to English, as the desktop runner's --lang en
    // does, and starts a new run on the same data.
    void useEnglish() {
        beforeLayer = [] {
            engine::UserDefault::getInstance()->setIntegerForKey(
                "last_login_time", static_cast<int>(DailyLoginRecoder::getLocalTime()));
            engine::UserDefault::getInstance()->flush();
            const std::string assets = GLIMZO_TEST_ASSETS;
            auto* files = engine::FileUtils::getInstance();
            files->setAssetRoot(assets + "/en");
            files->setSearchPaths({"Images", assets, "res"});
            engine::Device::setLanguageOverride("en");
            LanguageUtil::resetInstance();
        };
        restartProcess();
        step(70);
    }
    void TearDown() override {
        engine::Device::setLanguageOverride("");
        ChallengePanelTest::TearDown();
    }
    void shootAll(const std::string& lang) {
        ASSERT_NO_FATAL_FAILURE(openLevelDialog());
        shoot("challenge_level_dialog_" + lang + ".png");
        press(findNamed(layer->getChildByTag(LevelIndicator::kDialogTag), "challenge"));
        step(30);
        shoot("challenge_offer_local_" + lang + ".png");
        press(findNamed(offerPanel(), "close"));
        indicator()->closeDial(nullptr);
        onlineChallengeOfStage(5, 30);
        step(70);  // the menu's button cool-down
        ASSERT_NO_FATAL_FAILURE(openOffer());
        step(30);
        shoot("challenge_offer_online_" + lang + ".png");
        press(findNamed(offerPanel(), "accept"));
        indicator()->closeDial(nullptr);
        Challenge::GetInstance()->passStage(5);
        step(30);
        shoot("challenge_finished_" + lang + ".png");
        EXPECT_NE(finishedPanel(), nullptr);
    }
    engine::SdlRenderer* sdl = nullptr;
};

}  // namespace

TEST_F(ChallengePanelScreenshot, BothPanelsInChinese) {
    if (!sdl) GTEST_SKIP() << "no SDL software renderer";
    shootAll("zh");
}

TEST_F(ChallengePanelScreenshot, BothPanelsInEnglish) {
    if (!sdl) GTEST_SKIP() << "no SDL software renderer";
    useEnglish();
    shootAll("en");
}
