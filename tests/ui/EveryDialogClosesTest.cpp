// Every dialog a player can meet (those the text-layout check builds) closes both ways: by
// its own close button, tapped as a player taps it, and by the back key (Escape). After
// either, the dialog is gone and so is its dimming, unless it was a page over the options,
// which then stay. Frames are stepped at 1/60 s, taps and keys injected.
//
// Left out by design: the revive offer and the timed mode's continue offer (LifeLayer) are
// paid questions, on which a stray back press must not decide anything (the back key does
// nothing there); the dialogs tested here are the ones with nothing to lose by closing.
#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "game/activity/ActivitySession.h"
#include "game/activity/StartLayer.h"
#include "game/flow/GameStates.h"
#include "game/flow/LifeLayer.h"
#include "game/flow/MenuState.h"
#include "game/flow/PlayLayerProbe.h"
#include "game/online/Card.h"
#include "game/online/ChallengePanels.h"
#include "game/online/ConfigManager.h"
#include "game/online/Lottery.h"
#include "game/online/LotteryDialog.h"
#include "game/online/LuckyDraw.h"
#include "game/online/SlotLayer.h"
#include "game/online/Solts.h"
#include "game/progression/ActiveLayer.h"
#include "game/progression/AttendanceBook.h"
#include "game/progression/LevelIndicator.h"
#include "game/progression/LevelUpAward.h"
#include "game/ui/AlertView.h"
#include "game/ui/HelpLayer.h"
#include "progression/ProgressionFixture.h"
#include "support/MenuSearch.h"

namespace {

// Helpers that bring a running game to the point where a dialog can open. They look nodes up anew
// through `layer` on each call, so no pointer is carried over from one restart to the next.
class EveryDialogCloses : public ProgressionFixture {
protected:
    // The hook is set before restartProcess() so that it is in place for that restart, and it
    // holds its flag by value because it outlives this call.
    void freshRun(bool dailyDialog) {
        beforeLayer = [dailyDialog] {
            // With dailyDialog the stored login lies 2 * 86400 = 172800 seconds back, two days
            // ago, so the daily reward is due. Otherwise it is the current local time, which keeps
            // the reward from covering the dialog under test.
            engine::UserDefault::getInstance()->setIntegerForKey(
                "last_login_time", static_cast<int>(DailyLoginRecoder::getLocalTime()) - (dailyDialog ? 2 * 86400 : 0));
            engine::UserDefault::getInstance()->flush();
        };
        restartProcess();
        step(70);
    }
    // Press and release arrive in the same frame; the one step afterwards lets the game react
    // before the caller looks.
    void key(engine::KeyCode code) {
        auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
        dispatcher->dispatchKeyPressed(code);
        dispatcher->dispatchKeyReleased(code);
        step();
    }
    // Tests the condition before each step, so a condition that already holds costs no frame, and
    // once more after the last step. The default limit of 1200 frames is 20 seconds of game time
    // at 1/60 s. Running out returns false without failing the test, so callers that depend on the
    // result must assert it.
    bool stepUntil(const std::function<bool()>& done, int limit = 1200) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            step();
        }
        return done();
    }
    engine::Node* tagged(int tag) const { return layer->getChildByTag(tag); }
    // Finds a dialog by its type instead of its tag. Only direct children of the layer are
    // searched, the first match wins, and null means that none is open.
    template <typename T>
    T* childOf() const {
        for (engine::Node* child : layer->getChildren())
            if (auto* found = dynamic_cast<T*>(child)) return found;
        return nullptr;
    }
    // The last button under `root`: the cancel of a two-button question.
    static engine::MenuItem* lastItem(engine::Node* root) {
        engine::MenuItem* last = nullptr;
        // Null is accepted so that the table's closers can pass a lookup straight in, even when
        // the dialog is missing.
        if (!root) return nullptr;
        // Depth first in child order: a child counts before its own descendants, and each later
        // find replaces the earlier one. With the buttons added as ok, then cancel, `last` goes
        // from ok to cancel. Order in the tree decides, not the place on screen, so adding a
        // button after the cancel would change the result.
        for (engine::Node* child : root->getChildren()) {
            if (auto* item = dynamic_cast<engine::MenuItem*>(child)) last = item;
            if (engine::MenuItem* deeper = lastItem(child)) last = deeper;
        }
        return last;
    }
    // Waits first for the play state and then for the board to come to rest, since input sent
    // earlier could meet a busy board. An ASSERT leaves only the function it stands in, which is
    // why callers wrap this one in ASSERT_NO_FATAL_FAILURE.
    void enterPlay() {
        press(PlayLayerProbe(*layer).menu()->startItem);
        ASSERT_TRUE(stepUntil([&] { return layer->getCurStateId() == kStatePlay; }));
        ASSERT_TRUE(stepUntil([&] { return !layer->flags().isBoardBusy(); }));
        step(30);
    }
    // Reached by the Menu key; also the first step for the pages that lie over the options.
    void openOptions() {
        key(engine::KeyCode::Menu);
        ASSERT_TRUE(layer->dialogs().isOptionsOpen());
        step(30);
    }
    void openLevelDialog() {
        press(layer->progression().levelListeners().levelIndicator()->getTapArea());
        step(20);
    }
    // The offer is reached through the level dialog, which stays open beneath it; that is why its
    // row sets overAnother.
    void openChallengeOffer() {
        openLevelDialog();
        press(findNamed(tagged(LevelIndicator::kDialogTag), "challenge"));
        step(30);
    }
};

// One row of the table. The nodes are given as functions because they exist only after open() has
// run and belong to a single run; a stored pointer would dangle after the next restart.
struct Dialog {
    const char* name;
    bool dailyDialog;                        // the run starts with today's login undone
    bool overAnother;                        // a page over the options or the level dialog, which stay
    std::function<void()> open;              // as a player reaches it
    // Called both before and after closing, so it must cope with the dialog being absent and must
    // not keep a node from the earlier call.
    std::function<engine::Node*()> shown;    // the dialog, or null once closed
    std::function<engine::Node*()> closer;   // its close button
};

// Each row runs twice, first by its close button and then by the back key, each time from a
// restarted game: open, check that it is shown, close, check what is left. A new dialog needs only
// a new row.
TEST_F(EveryDialogCloses, ByItsCloseButtonAndByTheBackKey) {
    auto* self = this;
    // Builds a lookup by tag. The returned function copies `self` and `tag`, because the table
    // keeps it long after this call has ended.
    auto t = [self](int tag) { return [self, tag]() -> engine::Node* { return self->tagged(tag); }; };
    auto item = [](engine::Node* root, int tag) -> engine::Node* { return testsupport::findMenuItem(root, tag); };
    auto named = [](engine::Node* root, const char* name) -> engine::Node* { return findNamed(root, name); };
    // Serves twice: as the level dialog's own lookup, and at the end to see whether it still lies
    // under the challenge offer.
    auto levelDialogOpen = [self] { return self->tagged(LevelIndicator::kDialogTag); };

    // The rows read `layer` when they are called, not when the table is built, so they follow the
    // layer of the current run. Those that capture by reference also need the small lookups above
    // to live as long as the table.
    const std::vector<Dialog> kDialogs = {
        {"quit question", false, false, [&] { key(engine::KeyCode::Back); step(20); }, t(AlertView::kTag),
         [&] { return lastItem(tagged(AlertView::kTag)); }},
        {"star question", false, false,
         [&] {
             ASSERT_NO_FATAL_FAILURE(enterPlay());
             // With no shuffles but 20 lucky stars in stock, the S key brings up the question
             // instead of simply shuffling.
             layer->propController().shop().setProp(PROP_SHUFFLE, 0);
             layer->propController().shop().setProp(PROP_LUCKY_STAR, 20);
             key(engine::KeyCode::S);
             step(20);
         },
         t(AlertView::kTag), [&] { return lastItem(tagged(AlertView::kTag)); }},
        {"options", false, false, [&] { openOptions(); }, [&] { return layer->dialogs().isOptionsOpen() ? layer->dialogs().optionPanel() : nullptr; },
         [&] { return item(layer->dialogs().optionPanel(), 5); }},
        {"help", false, true,
         [&] {
             openOptions();
             // In the options panel the item tags 2, 3 and 4 lead to help, about and the tap mode
             // notice, while 5 closes the panel. The item is activated directly; only the closing
             // under test goes through a tap.
             testsupport::findMenuItem(layer->dialogs().optionPanel(), 2)->activate();
             step(30);
         },
         [&]() -> engine::Node* { return childOf<HelpLayer>(); },
         [&] { return lastItem(childOf<HelpLayer>()); }},
        {"about", false, true,
         [&] {
             openOptions();
             testsupport::findMenuItem(layer->dialogs().optionPanel(), 3)->activate();
             step(30);
         },
         [&] { return layer->dialogs().aboutPanel(); }, [&] { return item(layer->dialogs().aboutPanel(), 7); }},
        {"tap mode notice", false, true,
         [&] {
             openOptions();
             testsupport::findMenuItem(layer->dialogs().optionPanel(), 4)->activate();
             step(30);
         },
         [&] { return layer->dialogs().noticePanel(); }, [&] { return lastItem(layer->dialogs().noticePanel()); }},
        {"daily reward", true, false, [&] { step(20); }, t(DailyLogin::kTag),
         [&]() -> engine::Node* {
             auto* daily = dynamic_cast<DailyLogin*>(tagged(DailyLogin::kTag));
             return daily ? daily->getOkItem() : nullptr;
         }},
        {"attendance book", false, false,
         [&] {
             press(PlayLayerProbe(*layer).menu()->signInItem);
             // The book needs the network time, so the reply is delivered by hand here instead of
             // being waited for.
             PlatformMessage::getInstance()->receiveMessage(NetTime, "{\"date\":1798000000}");
             auto* book = dynamic_cast<AttendanceBook*>(tagged(AttendanceBook::kTag));
             ASSERT_NE(book, nullptr);
             // Lets the book's own alert go away first, so that the tap or key meets the book. The
             // wait ends after 200 frames at the latest.
             for (int i = 0; i < 200 && book->getAlert(); ++i) step();
             step(30);
         },
         t(AttendanceBook::kTag),
         [&]() -> engine::Node* {
             // A dynamic_cast of null gives null, so a missing book ends in the "no close button"
             // failure and not in a crash.
             auto* book = dynamic_cast<AttendanceBook*>(tagged(AttendanceBook::kTag));
             return book ? book->getCloseButton() : nullptr;
         }},
        {"level dialog", false, false, [&] { openLevelDialog(); }, levelDialogOpen,
         [&] { return named(tagged(LevelIndicator::kDialogTag), "close"); }},
        {"challenge offer", false, true, [&] { openChallengeOffer(); }, t(ChallengePanels::kChallengePanelTag),
         [&] { return named(tagged(ChallengePanels::kChallengePanelTag), "close"); }},
        {"challenge finished", false, false,
         [&] {
             // The challenge runs from a minute ago until a day ahead, so the current time falls
             // inside it however long the test takes to get here.
             const long long now = engine::Clock::nowSeconds();
             ConfigManager::_checkStatus[ConfigManager::challenge] = 2;
             Challenge::GetInstance()->handleDownload(
                 true, stringFormat(R"([{"level": 1, "stage": 5, "award": 30, "begin": %lld, "end": %lld}])", now - 60,
                                    now + 86400));
             // The claim outlasts the restart between the two rounds, so the second round can find
             // it still pending. The panel is then brought up directly, without accepting and
             // passing a challenge again.
             if (Challenge::GetInstance()->isClaimPending()) {  // left unclaimed by the last round
                 layer->onlineEvents().challengePanels().showChallengeFinishedPanel();
                 step(30);
                 return;
             }
             openChallengeOffer();
             press(findNamed(tagged(ChallengePanels::kChallengePanelTag), "accept"));
             // The level dialog has to go before the stage is passed: this row has overAnother
             // false, so a dialog left underneath would fail the final checks.
             layer->progression().levelListeners().levelIndicator()->closeDial(nullptr);
             // Stage 5 is the stage named in the downloaded row above, so passing it completes the
             // accepted challenge.
             Challenge::GetInstance()->passStage(5);
             step(30);
         },
         t(ChallengePanels::kChallengeFinishedTag),
         [&] { return named(tagged(ChallengePanels::kChallengeFinishedTag), "close"); }},
        {"level-up dialog", false, false,
         [&] {
             layer->progression().levelUpAward().ShowLevelUpAwardDial();
             step(30);
         },
         t(LevelUpAward::kTag), [&] { return named(tagged(LevelUpAward::kTag), "get"); }},
        {"lottery dialog", false, false,
         [&] {
             layer->onlineEvents().dialogs().showLotteryDialog(0);
             step(30);
         },
         [&]() -> engine::Node* { return childOf<LotteryDialog>(); },
         [&]() -> engine::Node* {
             auto* d = childOf<LotteryDialog>();
             return d ? d->closeButton() : nullptr;
         }},
        {"activity intro", false, false,
         [&] {
             press(PlayLayerProbe(*layer).menu()->actModeItem);
             step(30);
         },
         [&]() -> engine::Node* { return childOf<startLayer>(); },
         [&]() -> engine::Node* {
             auto* intro = childOf<startLayer>();
             return intro ? intro->backButton() : nullptr;
         }},
        {"activity result", false, false,
         [&] {
             press(PlayLayerProbe(*layer).menu()->actModeItem);
             step(30);
             auto* intro = childOf<startLayer>();
             ASSERT_NE(intro, nullptr);
             // The result panel comes only at the end of a timed round: start from the intro,
             // play, let the time run out, decline the offer to continue, and then the panel with
             // its "get" button appears.
             press(intro->startButton());
             ASSERT_TRUE(stepUntil([&] { return layer->getCurStateId() == kStatePlay && !layer->flags().isBoardBusy(); }));
             // Cuts the round short so that the continue offer comes up within the frame limit of
             // stepUntil.
             layer->activity().setTimeLeft(2);
             ASSERT_TRUE(stepUntil([&] { return tagged(LifeLayer::kTag) != nullptr; }));
             step(20);
             dynamic_cast<LifeLayer*>(tagged(LifeLayer::kTag))->onLifeCancel(nullptr);
             ASSERT_TRUE(stepUntil([&] { return named(tagged(ActivitySession::kPanelTag), "get") != nullptr; }));
             step(30);
         },
         [&] { return named(tagged(ActivitySession::kPanelTag), "get"); },
         [&] { return named(tagged(ActivitySession::kPanelTag), "get"); }},
        {"daily tasks", false, false,
         [&] {
             const long long now = engine::Clock::nowSeconds();
             TaskRow r;
             r.ID = 1, r.TYPE = 0, r.LEVEL = 8, r.AWARD = 3, r.PROPS = 1;
             // The task began a minute ago, ends in a day and is not yet complete, so it is
             // current when the list opens.
             r.BEGIN = now - 60, r.END = now + 86400, r.COMPLETE = 0, r.TIMES = 1;
             Lottery::getInstance()->replaceRows({r});
             layer->progression().superWithActive();
             step(30);
         },
         [&]() -> engine::Node* { return childOf<ActiveLayer>(); },
         [&]() -> engine::Node* {
             auto* tasks = childOf<ActiveLayer>();
             return tasks ? tasks->getCloseButton() : nullptr;
         }},
        {"slot machine", false, false,
         [&] {
             ASSERT_NO_FATAL_FAILURE(enterPlay());
             Solts::SoltsItem offer;
             // The span from 1 to 4000000000 takes in the present time. The end is above
             // 2147483647, the largest 32-bit signed value, so it needs a 64-bit field. The
             // position 3 has to match the getSoltData(3) lookup below.
             offer.pos = 3, offer.times = 5, offer.begin = 1, offer.end = 4000000000LL;
             Solts::AwardItem prize;
             // As the only prize, this one is drawn whatever its weight.
             prize.type = PROP_LUCKY_STAR, prize.number = 25, prize.weight = 1;
             ASSERT_TRUE(Solts::getInstance()->replaceRows({{offer}, {prize}}));
             layer->onlineEvents().dialogs().showSlotLayer(Solts::getInstance()->getSoltData(3), 3);
             step(30);
         },
         t(SlotLayer::kTag),
         [&]() -> engine::Node* {
             auto* machine = dynamic_cast<SlotLayer*>(tagged(SlotLayer::kTag));
             return machine ? machine->closeButton() : nullptr;
         }},
        {"card draw", false, false,
         [&] {
             ASSERT_NO_FATAL_FAILURE(enterPlay());
             layer->onlineEvents().dialogs().showLuckyDraw();
             step(30);
         },
         [&]() -> engine::Node* { return childOf<LuckyDraw>(); },
         [&]() -> engine::Node* {
             auto* draw = childOf<LuckyDraw>();
             return draw ? draw->closeButton() : nullptr;
         }},
        {"card draw prize", false, false,
         [&] {
             ASSERT_NO_FATAL_FAILURE(enterPlay());
             layer->onlineEvents().dialogs().showLuckyDraw();
             auto* draw = childOf<LuckyDraw>();
             ASSERT_NE(draw, nullptr);
             // isCanClick is a static shared by all cards; the tap has to wait for it, as a card
             // does not take one while it is false.
             ASSERT_TRUE(stepUntil([] { return Card::isCanClick; }));
             press(draw->cards().back());
             // Same dialog and close button as the row before, but now closed with the prize on
             // show, a separate state in which either way out could fail.
             ASSERT_TRUE(stepUntil([&] { return draw->isRewardShown(); }));
             step(30);
         },
         [&]() -> engine::Node* { return childOf<LuckyDraw>(); },
         [&]() -> engine::Node* {
             auto* draw = childOf<LuckyDraw>();
             return draw ? draw->closeButton() : nullptr;
         }},
    };

    for (const Dialog& d : kDialogs) {
        // The close button goes first. The order matters for rows whose saved state outlives a
        // restart, such as the finished challenge.
        for (const bool byBack : {false, true}) {
            // All rows fail on the same source lines, so the trace is what tells which dialog and
            // which way of closing was at fault.
            SCOPED_TRACE(std::string(d.name) + (byBack ? ", back key" : ", close button"));
            freshRun(d.dailyDialog);
            // A fatal failure while opening ends the whole test, whereas a dialog that merely does
            // not show is recorded and the loop goes on with the next round.
            ASSERT_NO_FATAL_FAILURE(d.open());
            if (d.shown() == nullptr) {
                ADD_FAILURE() << "the dialog does not open";
                continue;
            }
            if (byBack) {
                key(engine::KeyCode::Back);
            } else {
                // Looked up only now, because many of the buttons are created together with their
                // dialog.
                engine::Node* button = d.closer();
                if (button == nullptr) {
                    ADD_FAILURE() << "the dialog has no close button";
                    continue;
                }
                press(button);
            }
            // Half a second of frames for the ordinary closing animation. Pages over another
            // dialog get no further wait, since the popup flag stays up for the dialog beneath
            // them.
            step(30);
            // Some leave through an animation (the daily reward's stars, the timed mode's way back).
            if (!d.overAnother) stepUntil([&] { return !layer->flags().isPopupShown(); }, 600);
            // Asks for the dialog afresh. The result of the wait before it is not checked there;
            // if 600 frames were not enough, the checks here and below report it.
            EXPECT_EQ(d.shown(), nullptr) << "the dialog closed";
            // The timed mode's result leads to the game over, which waits for Retry or Menu.
            if (layer->getCurStateId() == kStateGameOver) {
                auto* over = static_cast<GameOverState*>(layer->stateMachine()->getState(kStateGameOver));
                // The choices are not enabled at once, so the tap waits for them; without it the
                // button could still be inactive.
                ASSERT_TRUE(stepUntil([&] { return over->choicesEnabled(); })) << "the game over's buttons";
                // Menu is chosen because it leads out of the round; the popup flag must then drop
                // before the common checks below can hold.
                press(over->choice("menu"));
                ASSERT_TRUE(stepUntil([&] { return !layer->flags().isPopupShown(); }, 600));
            }
            if (d.overAnother) {
                // Either dialog will do, since the row does not say which one its page covers: the
                // options for help, about and the notice, the level dialog for the challenge
                // offer.
                EXPECT_TRUE(layer->dialogs().isOptionsOpen() || levelDialogOpen()) << "the dialog under the page stays";
            } else {
                EXPECT_FALSE(layer->flags().isPopupShown()) << "no dimming is left behind";
                // Dialogs and dimming layers live at z orders from 100 up to 99999, so a forgotten
                // dimming layer at 100 or 202 is caught here even when the flag is already down.
                // Hidden nodes and those at 100000 or above are passed over.
                for (engine::Node* child : layer->getChildren())
                    if (child->getLocalZOrder() >= 100 && child->getLocalZOrder() < 100000 && child->isVisible())
                        ADD_FAILURE() << "left on screen: z " << child->getLocalZOrder() << " tag " << child->getTag();
                // On the menu the back key opens the quit question, which carries this same tag.
                // Finding one here means that the key press reached the screen behind the dialog,
                // or that the question itself did not close.
                EXPECT_EQ(tagged(AlertView::kTag), nullptr) << "the key went to the dialog, not to the screen";
            }
        }
    }
}

}  // namespace
