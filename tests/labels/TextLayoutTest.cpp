// Every screen's texts laid out for their longest values in both languages: each screen is
// reached as a player reaches it, at stage 1 with a small score and at stage 99 with a
// nine-digit score, and checked with textcheck::checkTextLayout over several frames of its
// animation (no two texts overlap, none leaves its panel or the screen, no Chinese in
// English). The texts found are written to <build>/text-inventory/; with GLIMZO_TEXT_SHOTS=1
// a screenshot of each screen goes under <build>/screenshots/labels/ too. A new screen is
// one more row of kScreens.
#include <SDL2/SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "engine/platform/Device.h"
#include "app/desktop/DesktopHost.h"
#include "engine/render/SdlRenderer.h"
#include "game/activity/ActivityRank.h"
#include "game/activity/ActivitySession.h"
#include "game/activity/StartLayer.h"
#include "game/content/ResourcePath.h"
#include "game/flow/GameStates.h"
#include "game/flow/LifeLayer.h"
#include "game/flow/MenuState.h"
#include "game/flow/PlayLayerProbe.h"
#include "game/online/Challenge.h"
#include "game/online/ConfigManager.h"
#include "game/online/Lottery.h"
#include "game/online/LotteryDialog.h"
#include "game/online/Card.h"
#include "game/online/LuckyDraw.h"
#include "game/online/SlotLayer.h"
#include "game/online/Solts.h"
#include "game/persistence/SettingsKeys.h"
#include "game/progression/ActiveLayer.h"
#include "game/progression/AttendanceBook.h"
#include "game/progression/LevelIndicator.h"
#include "game/ui/AlertView.h"
#include "game/ui/HelpLayer.h"
#include "progression/ProgressionFixture.h"
#include "support/MenuSearch.h"
#include "support/TextLayoutCheck.h"

namespace {

// One parameter set of the suite. The test body goes through all the screens once for each
// variant, so the same rows are seen with the shortest and the longest numbers.
struct Variant {
    const char* lang;
    int stage;  // as shown (1-based)
    int score;
};

class TextLayout : public ProgressionFixture, public ::testing::WithParamInterface<Variant> {
protected:
    // Drawn off screen only when pictures are asked for (GLIMZO_TEXT_SHOTS=1): the check
    // itself reads the scene, not the pixels, and runs much faster without drawing.
    std::unique_ptr<engine::Renderer> makeRenderer() override {
        // Cleared first, so that it stays null on both NullRenderer paths. check() takes pictures
        // only when it is set.
        sdl = nullptr;
        const char* shots = std::getenv("GLIMZO_TEXT_SHOTS");
        if (shots == nullptr || std::string(shots) != "1") return std::make_unique<engine::NullRenderer>();
        auto renderer = engine::SdlRenderer::createOffscreen(640, 960);
        // Without an off-screen renderer the layout is still checked; only the pictures are left
        // out.
        if (!renderer) return std::make_unique<engine::NullRenderer>();
        // A borrowed pointer: the caller owns the renderer, so this one is good only as long as
        // that renderer lives.
        sdl = renderer.get();
        return renderer;
    }
    void TearDown() override {
        ProgressionFixture::TearDown();
        engine::Device::setLanguageOverride("");
    }
    bool english() const { return std::string(GetParam().lang) == "en"; }

    // A new run in the variant's language; `dailyDialog` keeps today's login undone.
    void startRun(bool dailyDialog = false) {
        const bool en = english();
        beforeLayer = [en, dailyDialog] {
            // The last login today, or two days ago for a run that starts with the daily reward.
            engine::UserDefault::getInstance()->setIntegerForKey(
                "last_login_time", static_cast<int>(DailyLoginRecoder::getLocalTime()) - (dailyDialog ? 2 * 86400 : 0));
            engine::UserDefault::getInstance()->flush();
            if (en) {
                // As the desktop runner's --lang en: the English tree first, the main one behind it.
                const std::string assets = GLIMZO_TEST_ASSETS;
                auto* files = engine::FileUtils::getInstance();
                files->setAssetRoot(assets + "/en");
                files->setSearchPaths({"Images", assets, "res"});
            }
            engine::Device::setLanguageOverride(en ? "en" : "zh");
            LanguageUtil::resetInstance();
        };
        restartProcess();
        step(70);  // the start-up lock and the menu's pop-in
    }
    // The variant's stage and score, as a game that has come this far has them.
    void setProgress() {
        layer->progress().setStage(GetParam().stage - 1);
        layer->progress().setScore(GetParam().score);
        layer->progress().setDisplayScore(GetParam().score);
        layer->progress().setHiScore(GetParam().score);
        layer->progress().setScoreOnBegin(GetParam().score);
    }
    bool stepUntil(const std::function<bool()>& done, int limit = 1200) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            step();
        }
        return done();
    }
    void key(engine::KeyCode code) {
        auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
        dispatcher->dispatchKeyPressed(code);
        dispatcher->dispatchKeyReleased(code);
        step();
    }
    // A new game from the menu's start button, then the variant's stage and score as a
    // game that has come this far shows them.
    void enterPlay() {
        press(PlayLayerProbe(*layer).menu()->startItem);
        ASSERT_TRUE(stepUntil([&] { return layer->getCurStateId() == kStatePlay; }));
        ASSERT_TRUE(stepUntil([&] { return !layer->flags().isBoardBusy(); }));
        setProgress();
        layer->stageFlow().initStageLabels();
        step(70);  // the score board slides in and counts up
    }
    // The intro of the variant's stage, as it follows the stage before it.
    void enterStage() {
        ASSERT_NO_FATAL_FAILURE(enterPlay());
        layer->progress().setStage(GetParam().stage - 2);
        layer->changeState(kStateStage);
    }
    // The stage played down to `count` lone blocks at this score: it ends at the next settle.
    void endStageWith(int count, int score) {
        ASSERT_NO_FATAL_FAILURE(enterPlay());
        layer->progress().setScore(score);
        layer->progress().setDisplayScore(score);
        layer->boardView().clearBoard();
        for (int k = 0; k < count; ++k) {
            const int row = k / 10, col = k % 10;
            layer->boardView().createBlockAtRow(row, col, (row + col) % 2 == 0 ? BlockColorYellow : BlockColorPurple);
        }
        layer->flags().setBoardBusy(true);
    }
    // The timed mode from the menu's button through its intro panel, at the variant's score
    // unless `atScore` is false (a game at the top level never offers to continue).
    void enterActivity(bool atScore = true) {
        press(PlayLayerProbe(*layer).menu()->actModeItem);
        step(30);
        auto* intro = dynamic_cast<startLayer*>(layer->getChildByTag(ActivitySession::kPanelTag));
        ASSERT_NE(intro, nullptr);
        press(intro->startButton());
        ASSERT_TRUE(stepUntil([&] { return layer->getCurStateId() == kStatePlay; }));
        ASSERT_TRUE(stepUntil([&] { return !layer->flags().isBoardBusy(); }));
        if (atScore) layer->progress().setScore(GetParam().score);
        step(70);
    }
    void openOptions() {
        key(engine::KeyCode::Menu);
        ASSERT_TRUE(layer->dialogs().isOptionsOpen());
        step(30);
    }
    static engine::MenuItem* findItem(engine::Node* root, int tag) { return testsupport::findMenuItem(root, tag); }
    engine::Node* childOfType(const std::function<bool(engine::Node*)>& is) const {
        for (engine::Node* child : layer->getChildren())
            if (is(child)) return child;
        return nullptr;
    }

    // Checks the screen under `root` at this frame and `more` later ones, `every` frames apart.
    void check(const std::string& screen, const std::function<engine::Node*()>& root, int more = 0, int every = 15,
               const textcheck::CheckOptions& options = {}) {
        for (int i = 0; i <= more; ++i) {
            if (i > 0) step(every);
            engine::Node* node = root();
            if (node == nullptr) {
                problems.insert(screen + ": not shown");
                return;
            }
            const textcheck::ScreenTexts found = textcheck::checkTextLayout(node, screen, english(), options);
            for (const std::string& p : found.problems) problems.insert(p);
            for (const textcheck::ShownText& t : found.texts) inventory.insert(screen + " [" + t.kind + "] " + t.text);
            if (i == 0 && sdl) {
                step();
                std::string file = screen;
                for (char& c : file) c = (c == ' ' || c == '/') ? '_' : c;
                const std::filesystem::path dir = std::filesystem::path(GLIMZO_BINARY_DIR) / "screenshots" / "labels";
                std::filesystem::create_directories(dir);
                sdl->saveScreenshot((dir / (file + "_" + variantName() + ".png")).string());
            }
        }
        screens.insert(screen);
    }
    // A text the screen must show (found by an earlier check of it), else a fault.
    void says(const std::string& screen, const std::string& text) {
        const std::string wanted = ResourcePath::G2U(text);
        for (const std::string& line : inventory)
            if (line.rfind(screen + " [", 0) == 0 && line.size() >= wanted.size() &&
                line.compare(line.size() - wanted.size(), wanted.size(), wanted) == 0 &&
                line[line.size() - wanted.size() - 1] == ' ')
                return;
        problems.insert(screen + ": does not say \"" + wanted + "\"");
    }
    std::string variantName() const { return std::string(GetParam().lang) + "_stage" + std::to_string(GetParam().stage); }

    engine::SdlRenderer* sdl = nullptr;
    std::set<std::string> problems, inventory, screens;
};

}  // namespace

TEST_P(TextLayout, EveryScreenFitsItsTexts) {
    auto whole = []() -> engine::Node* { return engine::Director::getInstance()->getRunningScene(); };
    auto tagged = [this](int tag) { return [this, tag]() -> engine::Node* { return layer->getChildByTag(tag); }; };
    // The desktop host's toast, a backing with its text on the scene.
    auto toast = []() -> engine::Node* { return engine::Director::getInstance()->getRunningScene()->getChildByName("toast"); };

    struct Screen {
        const char* name;
        std::function<void()> run;
    };
    const Screen kScreens[] = {
        {"menu", [&] { check("menu", whole, 2); }},
        {"quit question", [&] {
             key(engine::KeyCode::Back);
             step(20);
             check("quit question", tagged(AlertView::kTag));
         }},
        {"stage intro", [&] {
             ASSERT_NO_FATAL_FAILURE(enterStage());
             check("stage intro", whole, 6, 10);
         }},
        {"play", [&] {
             ASSERT_NO_FATAL_FAILURE(enterPlay());
             check("play", whole, 2, 30);
         }},
        {"star question", [&] {
             ASSERT_NO_FATAL_FAILURE(enterPlay());
             layer->propController().shop().setProp(PROP_SHUFFLE, 0);
             layer->propController().shop().setProp(PROP_LUCKY_STAR, 20);
             key(engine::KeyCode::S);
             step(20);
             check("star question", tagged(AlertView::kTag));
         }},
        {"pause options", [&] {
             ASSERT_NO_FATAL_FAILURE(enterPlay());
             ASSERT_NO_FATAL_FAILURE(openOptions());
             check("pause options", [&] { return layer->dialogs().optionPanel(); });
         }},
        {"help", [&] {
             ASSERT_NO_FATAL_FAILURE(openOptions());
             findItem(layer->dialogs().optionPanel(), 2)->activate();
             step(30);
             check("help", [&] { return childOfType([](engine::Node* n) { return dynamic_cast<HelpLayer*>(n) != nullptr; }); });
         }},
        {"about", [&] {
             ASSERT_NO_FATAL_FAILURE(openOptions());
             findItem(layer->dialogs().optionPanel(), 3)->activate();
             step(30);
             check("about", [&] { return layer->dialogs().aboutPanel(); });
         }},
        {"stage clear", [&] {
             ASSERT_NO_FATAL_FAILURE(endStageWith(4, GetParam().score));
             ASSERT_TRUE(stepUntil([&] { return layer->getCurStateId() == kStateResult; }));
             check("stage clear", whole, 12, 15);
         }},
        {"revive offer", [&] {
             ASSERT_NO_FATAL_FAILURE(endStageWith(30, 0));
             ASSERT_TRUE(stepUntil([&] { return layer->getChildByTag(LifeLayer::kTag) != nullptr; }));
             setProgress();
             layer->progress().setScore(GetParam().score / 2);
             step(20);
             check("revive offer", tagged(LifeLayer::kTag), 2);
         }},
        {"revive offer explained", [&] {
             // The offer says what was missed, what it costs against the balance and where the
             // stage restarts; too few stars are named, not met with silence.
             ASSERT_NO_FATAL_FAILURE(endStageWith(30, 0));
             ASSERT_TRUE(stepUntil([&] { return layer->getChildByTag(LifeLayer::kTag) != nullptr; }));
             step(20);
             const int missed = layer->boardView().getClearScore() - layer->progress().score();
             check("revive offer explained", tagged(LifeLayer::kTag));
             says("revive offer explained", formatKey("ReviveMissedBy", missed));
             says("revive offer explained", formatKey("ReviveRestartsAt", layer->progress().scoreOnBegin()));
             layer->propController().shop().setProp(PROP_LUCKY_STAR, 0);
             auto* dialog = dynamic_cast<LifeLayer*>(layer->getChildByTag(LifeLayer::kTag));
             ASSERT_NE(dialog, nullptr);
             press(dialog->payButton);
             step(5);
             check("revive offer short of stars", tagged(LifeLayer::kTag));
             says("revive offer short of stars", formatKey("PropStarsMissing", result_need));
         }},
        {"game over", [&] {
             ASSERT_NO_FATAL_FAILURE(endStageWith(30, 0));
             ASSERT_TRUE(stepUntil([&] { return layer->getChildByTag(LifeLayer::kTag) != nullptr; }));
             step(20);
             setProgress();
             dynamic_cast<LifeLayer*>(layer->getChildByTag(LifeLayer::kTag))->onLifeCancel(nullptr);
             ASSERT_TRUE(stepUntil([&] { return layer->getCurStateId() == kStateGameOver; }));
             check("game over", whole, 4, 15);
             says("game over", textForKey("GameOverRetry"));
             says("game over", textForKey("GameOverMenu"));
         }},
        {"daily reward", [&] {
             startRun(/*dailyDialog=*/true);
             step(20);
             check("daily reward", tagged(DailyLogin::kTag));
         }},
        {"attendance book", [&] {
             press(PlayLayerProbe(*layer).menu()->signInItem);
             PlatformMessage::getInstance()->receiveMessage(NetTime, "{\"date\":1798000000}");
             auto book = [&] { return dynamic_cast<AttendanceBook*>(layer->getChildByTag(AttendanceBook::kTag)); };
             ASSERT_NE(book(), nullptr);
             for (int i = 0; i < 200 && book()->getAlert(); ++i) step();
             step(30);
             check("attendance book", tagged(AttendanceBook::kTag));
         }},
        {"level dialog", [&] {
             press(layer->progression().levelListeners().levelIndicator()->getTapArea());
             step(20);
             check("level dialog", tagged(LevelIndicator::kDialogTag));
         }},
        {"challenge offer", [&] {
             press(layer->progression().levelListeners().levelIndicator()->getTapArea());
             step(20);
             press(findNamed(layer->getChildByTag(LevelIndicator::kDialogTag), "challenge"));
             step(30);
             check("challenge offer", tagged(ChallengePanels::kChallengePanelTag));
         }},
        {"level-up dialog", [&] {
             layer->progression().levelUpAward().ShowLevelUpAwardDial();
             step(30);
             check("level-up dialog", tagged(LevelUpAward::kTag));
         }},
        {"lottery dialog", [&] {
             layer->onlineEvents().dialogs().showLotteryDialog(0);
             step(30);
             check("lottery dialog", tagged(LotteryDialog::kTag));
         }},
        {"activity intro", [&] {
             press(PlayLayerProbe(*layer).menu()->actModeItem);
             step(30);
             check("activity intro", tagged(ActivitySession::kPanelTag));
         }},
        {"activity play", [&] {
             ASSERT_NO_FATAL_FAILURE(enterActivity());
             check("activity play", whole);
         }},
        {"target reached", [&] {
             ASSERT_NO_FATAL_FAILURE(enterPlay());
             layer->stageFlow().displayStageClear();
             step(120);  // the badge flies to its place beside the target
             check("target reached", whole);
         }},
        {"tap mode notice", [&] {
             ASSERT_NO_FATAL_FAILURE(openOptions());
             findItem(layer->dialogs().optionPanel(), 4)->activate();
             step(30);
             check("tap mode notice", [&] { return layer->dialogs().noticePanel(); });
         }},
        {"daily tasks", [&] {
             const long long now = engine::Clock::nowSeconds();
             auto task = [now](int id, int type, int level, int award, int props, int complete, int times) {
                 TaskRow r;
                 r.ID = id, r.TYPE = type, r.LEVEL = level, r.AWARD = award, r.PROPS = props;
                 r.BEGIN = now - 60, r.END = now + 86400, r.COMPLETE = complete, r.TIMES = times;
                 return r;
             };
             Lottery::getInstance()->replaceRows({task(1, 0, 8, 3, 1, 1, 1), task(2, 1, 12, 2, 2, 0, 2),
                                                  task(3, 2, 0, 5, 0, 2, 0), task(4, 3, 20000, 1, 3, 1, 3)});
             layer->progression().superWithActive();
             step(30);
             check("daily tasks", tagged(ActiveLayer::kTag));
         }},
        {"daily tasks, long list", [&] {
             // The sample event server's list: level tasks at 2 and 5, stage tasks after 1 and
             // 3, the login task and a score task; every row lies on the one panel.
             const long long now = engine::Clock::nowSeconds();
             auto task = [now](int id, int type, int level, int award, int props, int complete, int times) {
                 TaskRow r;
                 r.ID = id, r.TYPE = type, r.LEVEL = level, r.AWARD = award, r.PROPS = props;
                 r.BEGIN = now - 60, r.END = now + 86400, r.COMPLETE = complete, r.TIMES = times;
                 return r;
             };
             Lottery::getInstance()->replaceRows({task(1, 0, 2, 3, 1, 1, 1), task(2, 0, 5, 3, 0, 0, 1),
                                                  task(3, 1, 1, 2, 2, 0, 2), task(4, 1, 3, 2, 3, 1, 1),
                                                  task(5, 2, 0, 5, 0, 2, 0), task(6, 3, 3000, 1, 3, 1, 3)});
             layer->progression().superWithActive();
             step(30);
             textcheck::CheckOptions onePanel;
             onePanel.onePanel = true;
             check("daily tasks, long list", tagged(ActiveLayer::kTag), 0, 15, onePanel);
         }},
        {"top bar at stage 10", [&] {
             // Between the first and the 99th stage: the options gear, the stage, the target
             // and the lucky-star counter side by side.
             ASSERT_NO_FATAL_FAILURE(enterPlay());
             layer->progress().setStage(9);
             layer->stageFlow().initStageLabels();
             step(30);
             check("top bar at stage 10", whole);
         }},
        {"challenge finished", [&] {
             const long long t = engine::Clock::nowSeconds();
             ConfigManager::_checkStatus[ConfigManager::challenge] = 2;
             Challenge::GetInstance()->handleDownload(
                 true, stringFormat(R"([{"level": 1, "stage": 5, "award": 30, "begin": %lld, "end": %lld}])", t - 60,
                                    t + 86400));
             press(layer->progression().levelListeners().levelIndicator()->getTapArea());
             step(20);
             press(findNamed(layer->getChildByTag(LevelIndicator::kDialogTag), "challenge"));
             step(30);
             press(findNamed(layer->getChildByTag(ChallengePanels::kChallengePanelTag), "accept"));
             layer->progression().levelListeners().levelIndicator()->closeDial(nullptr);
             Challenge::GetInstance()->passStage(5);
             step(30);
             check("challenge finished", tagged(ChallengePanels::kChallengeFinishedTag));
         }},
        {"activity continue offer", [&] {
             ASSERT_NO_FATAL_FAILURE(enterActivity(false));
             layer->activity().setTimeLeft(2);
             ASSERT_TRUE(stepUntil([&] { return layer->getChildByTag(LifeLayer::kTag) != nullptr; }));
             step(20);
             check("activity continue offer", tagged(LifeLayer::kTag));
         }},
        {"activity result", [&] {
             ASSERT_NO_FATAL_FAILURE(enterActivity(false));
             layer->activity().setTimeLeft(2);
             ASSERT_TRUE(stepUntil([&] { return layer->getChildByTag(LifeLayer::kTag) != nullptr; }));
             step(20);
             layer->progress().setScore(GetParam().score);
             dynamic_cast<LifeLayer*>(layer->getChildByTag(LifeLayer::kTag))->onLifeCancel(nullptr);
             ASSERT_TRUE(stepUntil([&] { return findNamed(layer->getChildByTag(ActivitySession::kPanelTag), "get") != nullptr; }));
             step(30);
             check("activity result", tagged(ActivitySession::kPanelTag));
             // The next rank's score is named, and a rank that earns nothing offers no "Claim ×0".
             const int rank = engine::UserDefault::getInstance()->getIntegerForKey(keys::kActModeLevel, 0);
             if (rank < ActivitySession::kLastLevel)
                 says("activity result", formatKey("ActNextRank", rank + 1, ActivityRank::getlvScore(rank)));
             for (const std::string& line : inventory)
                 if (line.rfind("activity result [", 0) == 0 && line.find("×0") != std::string::npos)
                     problems.insert("activity result: offers to claim nothing (" + line + ")");
         }},
        {"bonus gift", [&] {
             // Both goals met: the gift box drops in, opens by itself and shows what it holds.
             ASSERT_NO_FATAL_FAILURE(enterPlay());
             layer->bonusStage().startBonus(false);
             step(30);
             layer->bonusStage().gift().popNewYearGift();
             ASSERT_TRUE(stepUntil([&] { return layer->bonus().isGiftOpened(); }));
             step(20);
             check("bonus gift", [&]() -> engine::Node* { return layer->bonus().giftBox(); });
             // The box's texts are read over its picture: none may cover the Continue button's
             // caption, which the check otherwise takes as ground texts stand on.
             if (engine::Node* box = layer->bonus().giftBox()) {
                 const auto texts = textcheck::checkTextLayout(box, "bonus gift", english()).texts;
                 for (const textcheck::ShownText& caption : texts)
                     for (const textcheck::ShownText& other : texts)
                         if (caption.kind == "captioned" && caption.button && other.kind != "captioned" &&
                             other.button != caption.button && !other.moving &&
                             other.box.intersectsRect(caption.box))
                             problems.insert("bonus gift: \"" + other.text + "\" covers the button " + caption.text);
                 // What the gift holds is read at a glance: the count at a readable size, and the
                 // gift's picture beside the words rather than on them.
                 engine::Rect icon;
                 for (engine::Node* child : box->getChildren())
                     if (auto* sprite = dynamic_cast<engine::Sprite*>(child);
                         sprite && sprite->getTexture() && sprite->getTexture()->getPath().find("/hammer.png") != std::string::npos) {
                         const engine::Rect local = child->getBoundingBox();
                         const engine::Vec2 a = box->convertToWorldSpace(local.origin);
                         const engine::Vec2 b = box->convertToWorldSpace(engine::Vec2(local.getMaxX(), local.getMaxY()));
                         icon = engine::Rect(a.x, a.y, b.x - a.x, b.y - a.y);
                     }
                 for (const textcheck::ShownText& t : texts) {
                     if (t.kind == "counter" && t.box.size.height < 24.f)
                         problems.insert("bonus gift: the count \"" + t.text + "\" is too small to read");
                     if (t.kind != "captioned" && icon.size.width > 0 && t.box.intersectsRect(icon))
                         problems.insert("bonus gift: the gift's picture covers \"" + t.text + "\"");
                 }
             }
         }},
        {"continue notice", [&] {
             // A game left through the back key, then the start button: continue it or not.
             ASSERT_NO_FATAL_FAILURE(enterPlay());
             key(engine::KeyCode::Back);
             ASSERT_TRUE(stepUntil([&] { return layer->getCurStateId() == kStateMenu; }));
             step(90);
             press(PlayLayerProbe(*layer).menu()->startItem);
             step(20);
             check("continue notice", tagged(AlertView::kTag));
             if (engine::Node* notice = layer->getChildByTag(AlertView::kTag)) {
                 std::map<std::string, int> seen;
                 for (const textcheck::ShownText& t : textcheck::checkTextLayout(notice, "continue notice", english()).texts)
                     if (++seen[t.text] == 2) problems.insert("continue notice: \"" + t.text + "\" is shown twice");
             }
             layer->gameSaver().removeSavedGame();  // the rows after start new games
         }},
        {"slot machine", [&] {
             ASSERT_NO_FATAL_FAILURE(enterPlay());
             Solts::SoltsItem offer;
             offer.pos = 3;
             offer.times = 5;
             offer.begin = 1;
             offer.end = 4000000000LL;
             Solts::AwardItem prize;
             prize.type = PROP_LUCKY_STAR;
             prize.number = 25;
             prize.weight = 1;
             ASSERT_TRUE(Solts::getInstance()->replaceRows({{offer}, {prize}}));
             layer->onlineEvents().dialogs().showSlotLayer(Solts::getInstance()->getSoltData(3), 3);
             step(30);
             check("slot machine", tagged(SlotLayer::kTag));
             auto* machine = dynamic_cast<SlotLayer*>(layer->getChildByTag(SlotLayer::kTag));
             ASSERT_NE(machine, nullptr);
             press(machine->drawButton());
             ASSERT_TRUE(stepUntil([&] { return !machine->reelMoving(0) && !machine->reelMoving(1) && !machine->reelMoving(2); }));
             check("slot machine paid", tagged(SlotLayer::kTag));
         }},
        {"card draw", [&] {
             ASSERT_NO_FATAL_FAILURE(enterPlay());
             layer->onlineEvents().dialogs().showLuckyDraw();
             step(30);
             check("card draw", tagged(LuckyDraw::kTag));
             auto* draw = dynamic_cast<LuckyDraw*>(layer->getChildByTag(LuckyDraw::kTag));
             ASSERT_NE(draw, nullptr);
             ASSERT_TRUE(stepUntil([] { return Card::isCanClick; }));
             press(draw->cards().back());
             ASSERT_TRUE(stepUntil([&] { return draw->isRewardShown(); }));
             step(30);
             check("card draw prize", tagged(LuckyDraw::kTag));
         }},
        {"event panel draw", [&] {
             // The menu's event panel with its tasks undone: the draw button says why it
             // cannot draw, in a toast as the desktop host shows it.
             layer->onlineEvents().dialogs().showLotteryDialog(0);
             step(30);
             auto* panel = dynamic_cast<LotteryDialog*>(layer->getChildByTag(LotteryDialog::kTag));
             ASSERT_NE(panel, nullptr);
             host.messages.clear();
             press(panel->drawButton());
             ASSERT_EQ(host.count(ShowMessage), 1) << "the draw button answers";
             glimzo::DesktopHost desktop(glimzo::DesktopHostSettings{});
             desktop.receivePlatformMessage(host.messages.back().second, ShowMessage, 0);
             check("event panel draw", tagged(LotteryDialog::kTag));
             check("event panel draw toast", toast);
         }},
        {"event reward toast", [&] {
             // The event popups of the sample server's tasks as the desktop host shows them.
             glimzo::DesktopHost desktop(glimzo::DesktopHostSettings{});
             desktop.showLotteryPopup(1, 3, 1, 3, 7);
             check("event reward toast one", toast);
             step(150);
             desktop.showLotteryPopup(0, 12, 20, 0, 7);
             check("event reward toast many", toast);
         }},
        {"challenge offer from the server", [&] {
             // The reward of the finished row above is taken first: a waiting claim opens instead.
             Challenge::GetInstance()->claimReward();
             const long long t = engine::Clock::nowSeconds();
             ConfigManager::_checkStatus[ConfigManager::challenge] = 2;
             Challenge::GetInstance()->handleDownload(
                 true, stringFormat(R"([{"level": 1, "stage": 40, "award": 50, "begin": %lld, "end": %lld}])", t - 120,
                                    t + 86400));
             press(layer->progression().levelListeners().levelIndicator()->getTapArea());
             step(20);
             press(findNamed(layer->getChildByTag(LevelIndicator::kDialogTag), "challenge"));
             step(30);
             check("challenge offer from the server", tagged(ChallengePanels::kChallengePanelTag));
         }},
        {"bonus play", [&] {
             ASSERT_NO_FATAL_FAILURE(enterPlay());
             layer->bonusStage().startBonus(false);
             step(30);
             check("bonus play", whole);
             says("bonus play", textForKey("BonusStageGoal"));
         }},
    };
    for (const Screen& s : kScreens) {
        SCOPED_TRACE(s.name);
        startRun();
        if (HasFatalFailure()) return;
        s.run();
        if (HasFatalFailure()) return;
    }

    // The inventory of what the player reads, for a person to go through.
    const std::filesystem::path dir = std::filesystem::path(GLIMZO_BINARY_DIR) / "text-inventory";
    std::filesystem::create_directories(dir);
    std::ofstream out(dir / (variantName() + ".txt"));
    for (const std::string& line : inventory) out << line << "\n";
    std::cout << variantName() << ": " << screens.size() << " screens, " << inventory.size() << " texts\n";

    EXPECT_GE(screens.size(), std::size(kScreens)) << "some rows check two screens";
    EXPECT_GT(inventory.size(), 3 * std::size(kScreens));
    std::string all;
    for (const std::string& p : problems) all += "  " + p + "\n";
    EXPECT_TRUE(problems.empty()) << problems.size() << " layout faults:\n" << all;
}

// The two ends of the range in each language: one digit for stage and score, then two digits and
// nine.
INSTANTIATE_TEST_SUITE_P(BothLanguages, TextLayout,
                         ::testing::Values(Variant{"zh", 1, 0}, Variant{"zh", 99, 123456789}, Variant{"en", 1, 0},
                                           Variant{"en", 99, 123456789}),
                         [](const ::testing::TestParamInfo<Variant>& p) {
                             // Gives the same name as variantName(), such as en_stage99, so a
                             // failing test points to its inventory file. GoogleTest wants these
                             // names unique and made of letters, digits and underscores.
                             return std::string(p.param.lang) + "_stage" + std::to_string(p.param.stage);
                         });
