// The revive offer after a failed stage: its price, paying for it, declining it.
#include "PlayLayerFixture.h"
#include "game/flow/GameStates.h"
#include "game/flow/LifeLayer.h"
#include "game/flow/StateMachine.h"
#include "game/bridge/PlatformHost.h"
#include "game/online/ConfigManager.h"
#include "game/content/ResourcePath.h"

// Brings a play layer to the revive dialog and checks what paying, declining, watching a video or
// pressing Back leaves behind. The helper prepares a lost stage, lets the state machine open the
// dialog and hands it to the test, which presses a button, steps the frames and then reads the
// state id, star balance, score and saved game. The price table asks the result state directly,
// and the activity test opens the dialog itself, so neither goes through a failed stage.
class Revive : public PlayLayerFixture {
protected:
    // Stage 1 (index 0) begun with `startScore`, now at `score` below its target, on a board
    // with no move left: the result state runs and opens the revive dialog.
    LifeLayer* failStageOne(int startScore, int score) {
        enterPlayWithEmptyBoard();
        layer->progress().setStage(0);
        layer->progress().setScore(startScore);
        // Must run while the score still holds `startScore`: the value recorded here is the one a
        // revive goes back to, so saving after the next line would make 700 the restart score
        // instead of 300.
        layer->stageFlow().saveStage();
        layer->progress().setScore(score);
        layer->progress().setDisplayScore(score);
        setBoard(checker());
        layer->gameSaver().saveGame();  // a game left earlier and continued
        layer->flags().setBoardBusy(true);
        // EXPECT rather than ASSERT, because GoogleTest's fatal assertions only compile in
        // functions returning void. A dialog that never opens therefore comes back as null, and
        // callers check the pointer before using it.
        EXPECT_TRUE(stepUntil([&] { return layer->getChildByTag(LifeLayer::kTag) != nullptr; }, 4000))
            << "the revive dialog did not open";
        step(20);  // the dialog's grow-in
        return dynamic_cast<LifeLayer*>(layer->getChildByTag(LifeLayer::kTag));
    }
    ResultState* resultState() const {
        return static_cast<ResultState*>(layer->stateMachine()->getState(kStateResult));
    }
};

TEST_F(Revive, PriceGrowsWithTheStageAndTheRevivesUsed) {
    struct Case {
        int stageIndex, revives, price;
    };
    // Stage numbers are zero-based, so index 11 is stage 12. There the price climbs 10, 13, 16, 20
    // with the first three revives and then stays at 20, twice its start, even after seven. The
    // rows for index 0 and 99 show the growth with the stage alone, from 6 to 46.
    const Case cases[] = {{0, 0, 6}, {11, 0, 10}, {11, 1, 13}, {11, 2, 16}, {11, 3, 20}, {11, 7, 20}, {99, 0, 46}};
    ResultState* result = resultState();
    ASSERT_NE(result, nullptr);
    for (const Case& c : cases) {
        layer->progress().setStage(c.stageIndex);
        // The count is written straight into the state, so the price can be asked for without
        // playing through that many revives.
        result->reviveCount = c.revives;
        EXPECT_EQ(result->getNeededStars(), c.price) << "stage " << c.stageIndex + 1 << ", revive " << c.revives;
    }
    result->reviveCount = 0;
}

TEST_F(Revive, PayingReplaysTheStageFromItsStartingScore) {
    LifeLayer* dialog = failStageOne(300, 700);
    ASSERT_NE(dialog, nullptr);
    // `result_need` holds the price of the offer now open; 6 is the first row of the price table,
    // stage index 0 with no revive used.
    EXPECT_EQ(result_need, 6);
    EXPECT_TRUE(layer->flags().isPopupShown());
    // The balance sums below rest on this start: 20 - 6 = 14.
    ASSERT_EQ(layer->props().luckyStars(), 20);

    press(dialog->payButton);
    // The outcome is read after a frame has run. From here on `dialog` must not be used, since the
    // node has left the layer.
    step();
    EXPECT_EQ(layer->getChildByTag(LifeLayer::kTag), nullptr);
    EXPECT_EQ(layer->props().luckyStars(), 14);
    // The payment has to reach the store as well as the running game, or a restart would bring the
    // spent stars back.
    EXPECT_EQ(storedInt("luckystars"), 14);
    // Back from 700 to the 300 recorded by saveStage(), so points made in the failed attempt are
    // not kept.
    EXPECT_EQ(layer->progress().score(), 300);
    EXPECT_EQ(layer->getCurStateId(), kStateStage);
    EXPECT_EQ(layer->progress().stage(), 0) << "the same stage again";
    EXPECT_TRUE(layer->propController().shuffle().isUseRefreshItem());
    EXPECT_FALSE(layer->flags().isPopupShown());
}

TEST_F(Revive, TooFewStarsSayHowManyAreMissingUntilTheBalanceChanges) {
    LifeLayer* dialog = failStageOne(0, 200);
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(result_need, 6);
    // Lowered after the dialog opened, to one star below the price of 6, so the press has to be
    // judged by the current balance and not by the 20 stars present at opening.
    layer->propController().shop().setProp(PROP_LUCKY_STAR, 5);
    ASSERT_NE(dialog->shortNote(), nullptr);
    // The empty note is a single space, not an empty string; the same text is expected again once
    // the balance changes.
    EXPECT_EQ(dialog->shortNote()->getString(), " ") << "nothing is said before a press";
    press(dialog->payButton);
    step();
    EXPECT_NE(layer->getChildByTag(LifeLayer::kTag), nullptr);
    EXPECT_EQ(layer->props().luckyStars(), 5);
    // Price 6 less balance 5 leaves 1 missing. The expected text passes through the same G2U
    // conversion as the label's, so the comparison holds in whichever language is loaded.
    EXPECT_EQ(dialog->shortNote()->getString(), ResourcePath::G2U(formatKey("PropStarsMissing", 1)));
    EXPECT_FALSE(dialog->payButton->isEnabled()) << "the refused offer is not made again";
    EXPECT_FALSE(dialog->videoButton->isVisible()) << "no video offered while the remote switch is off";

    // Stars arrive (a grant from the host): the offer can be taken again.
    layer->propController().shop().setProp(PROP_LUCKY_STAR, 8);
    // No button is pressed here: the open dialog has to notice the new balance by itself while
    // frames run.
    step(2);
    EXPECT_TRUE(dialog->payButton->isEnabled());
    EXPECT_EQ(dialog->shortNote()->getString(), " ");
    EXPECT_TRUE(showsText(dialog, "8")) << "the balance shown follows the stars";
    press(dialog->payButton);
    step();
    EXPECT_EQ(layer->getCurStateId(), kStateStage);
    // 8 - 6 = 2: the earlier refused press took nothing.
    EXPECT_EQ(layer->props().luckyStars(), 2);
}

TEST_F(Revive, OfferSaysByHowMuchTheTargetWasMissedWhatItCostsAndWhereTheStageRestarts) {
    LifeLayer* dialog = failStageOne(300, 700);
    ASSERT_NE(dialog, nullptr);
    const int target = layer->boardView().getClearScore();
    // Keeps the difference below positive; with a target of 700 or less the stage would not have
    // been failed and the text would make no sense.
    ASSERT_GT(target, 700);
    EXPECT_TRUE(showsText(dialog, ResourcePath::G2U(formatKey("ReviveMissedBy", target - 700))));
    EXPECT_TRUE(showsText(dialog, ResourcePath::G2U(formatKey("ReviveRestartsAt", 300))));
    EXPECT_TRUE(showsText(dialog, ResourcePath::G2U(formatKey("ActiveItemStr1", 6)))) << "the price";
    EXPECT_TRUE(showsText(dialog, "20")) << "the balance";
    int starIcons = 0;
    // A std::function, because the lambda calls itself and needs a name whose type is known inside
    // its own body. It walks the whole tree below the dialog, so the icons are found however
    // deeply they are nested.
    std::function<void(const engine::Node*)> count = [&](const engine::Node* n) {
        // Sprites without a texture are passed over before the path is read. Only part of the path
        // is matched, so the folder the picture is loaded from does not matter.
        if (auto* sprite = dynamic_cast<const engine::Sprite*>(n);
            sprite && sprite->getTexture() && sprite->getTexture()->getPath().find("lucky_star.png") != std::string::npos)
            ++starIcons;
        for (const engine::Node* c : n->getChildren()) count(c);
    };
    count(dialog);
    EXPECT_EQ(starIcons, 2) << "one star icon beside the price, one beside the balance";
}

TEST_F(Revive, TheBackKeyDoesNotDeclineTheOffer) {
    LifeLayer* dialog = failStageOne(0, 200);
    ASSERT_NE(dialog, nullptr);
    auto* keys = engine::Director::getInstance()->getEventDispatcher();
    // Three full presses with ten frames between them, so a key that only took effect on a repeat
    // or after a delay would show up too.
    for (int i = 0; i < 3; ++i) {
        keys->dispatchKeyPressed(engine::KeyCode::Back);
        keys->dispatchKeyReleased(engine::KeyCode::Back);
        step(10);
    }
    EXPECT_EQ(layer->getChildByTag(LifeLayer::kTag), dialog) << "the offer stays up";
    EXPECT_EQ(layer->getCurStateId(), kStateResult);
    EXPECT_TRUE(layer->gameSaver().savedGameExists()) << "the run is not lost";
    press(dialog->payButton);
    step();
    EXPECT_EQ(layer->getCurStateId(), kStateStage) << "the offer still answers its buttons";
}

TEST_F(Revive, DecliningEndsTheGameAndRemovesTheSavedGame) {
    LifeLayer* dialog = failStageOne(0, 200);
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->panel, nullptr);
    engine::MenuItem* close = nullptr;
    // The close button is found by exclusion: among the items of the panel's menus it is the one
    // that is neither the pay nor the video button. Another item added to these menus could be
    // picked instead, as the last match wins.
    for (engine::Node* child : dialog->panel->getChildren())
        if (auto* menu = dynamic_cast<engine::Menu*>(child))
            for (engine::Node* item : menu->getChildren())
                if (item != dialog->payButton && item != dialog->videoButton) close = dynamic_cast<engine::MenuItem*>(item);
    // Checked before the press, so that the missing save afterwards can only come from declining.
    ASSERT_TRUE(layer->gameSaver().savedGameExists());
    press(close);
    step();
    EXPECT_EQ(layer->getCurStateId(), kStateGameOver);
    EXPECT_FALSE(layer->gameSaver().savedGameExists());
    // 600 frames, ten seconds at sixty a second, to show that no timer leaves this state by
    // itself.
    step(10 * 60);
    EXPECT_EQ(layer->getCurStateId(), kStateGameOver) << "game over waits for the player's choice";
}

TEST_F(Revive, GameOverOffersRetryAndMenu) {
    struct Case {
        const char* button;
        const char* caption;
        int endsIn;  // the state the run reaches after the press
    };
    for (const Case c : {Case{"menu", "GameOverMenu", kStateMenu}, Case{"retry", "GameOverRetry", kStateStage}}) {
        SCOPED_TRACE(c.button);
        // Each case ends in a different state, so the next one starts from a new process. Pointers
        // into the old layer are void after this, which is why the dialog and the button are
        // looked up again on each pass.
        restartProcess();
        LifeLayer* dialog = failStageOne(0, 200);
        ASSERT_NE(dialog, nullptr);
        // Calls the decline handler directly; finding and pressing the close button is covered by
        // the test above.
        dialog->onLifeCancel(nullptr);
        step();
        ASSERT_EQ(layer->getCurStateId(), kStateGameOver);
        auto* over = static_cast<GameOverState*>(layer->stateMachine()->getState(kStateGameOver));
        engine::MenuItem* button = over->choice(c.button);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(showsText(button, text(c.caption)));
        press(button);  // the summary is still fading in: too early to count
        step();
        EXPECT_EQ(layer->getCurStateId(), kStateGameOver);
        // Lets the fade finish, so the same button that was just ignored now counts.
        step(60);
        press(button);
        EXPECT_TRUE(stepUntil([&] { return layer->getCurStateId() == c.endsIn; }, 600));
        if (c.endsIn == kStateStage) {
            EXPECT_EQ(layer->progress().stage(), 0) << "a new game from stage 1";
            EXPECT_EQ(layer->progress().score(), 0);
        }
    }
}

namespace {
// A host that has a video ready and plays it to the end at once.
class VideoHost : public PlatformHost {
public:
    // Answers inside the call, so the game has its reply before its own send returns. A "GetVideo"
    // click is answered with "1" for a video being ready, and PlayVideo with "1" for watched to
    // the end; other messages get no answer.
    void receivePlatformMessage(const std::string& text, int type, int) override {
        if (type == ButtonClick && text == "GetVideo") PlatformMessage::getInstance()->receiveMessage(type, "1");
        if (type == PlayVideo) {
            ++videosShown;
            PlatformMessage::getInstance()->receiveMessage(type, "1");
        }
    }
    int videosShown = 0;
};
}  // namespace

TEST_F(Revive, VideoReviveIsOfferedWhenTheHostHasOneAndTheSwitchAllowsIt) {
    VideoHost host;
    // The host and the remote switch are both in place before the dialog opens. With the switch
    // off the video button stays hidden, as the test with too few stars shows.
    PlatformMessage::setHost(&host);
    ConfigManager::GetInstance()->isVideoLife = true;
    LifeLayer* dialog = failStageOne(300, 700);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->videoButton->isVisible());
    // With two buttons on show they stand at about 456.7 and 183.3, evenly on either side of the
    // middle of a 640 wide screen.
    EXPECT_FLOAT_EQ(dialog->videoButton->getPositionX(), 2 * 640.f / 3 + 30);
    EXPECT_FLOAT_EQ(dialog->payButton->getPositionX(), 640.f / 3 - 30);

    press(dialog->videoButton);
    // Can be checked without a step, since the host counts the video during the press itself.
    EXPECT_EQ(host.videosShown, 1);
    step(2);  // the video's end is handled on the next frame
    EXPECT_EQ(layer->getCurStateId(), kStateStage);
    EXPECT_EQ(layer->props().luckyStars(), 20) << "a video revive costs no stars";
    EXPECT_EQ(layer->progress().score(), 300);
    ConfigManager::GetInstance()->isVideoLife = false;
    // The host is a local object of this test, so the message channel must let go of it before it
    // is destroyed.
    PlatformMessage::setHost(nullptr);
}

TEST_F(Revive, ActivityContinueBuysSixSecondsAndKeepsTheClockRunning) {
    enterPlayWithEmptyBoard();
    setBoard(checker());
    layer->activity().setActive(true);
    layer->activity().setTimeLeft(0);
    // No stage has failed here: the dialog is opened by hand with the price of more time, after
    // the activity's clock was set to zero.
    LifeLayer::show(*layer, layer->propController().shop().getAddTimePrice(false), 2);
    step(20);
    auto* dialog = dynamic_cast<LifeLayer*>(layer->getChildByTag(LifeLayer::kTag));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(result_need, 10);
    press(dialog->payButton);
    step();
    EXPECT_EQ(layer->getChildByTag(LifeLayer::kTag), nullptr);
    // 0 + 6 - 1 = 5, as the clock ticks once as soon as it is running again.
    EXPECT_EQ(layer->activity().timeLeft(), 5) << "six seconds and one tick at once";
    EXPECT_EQ(layer->props().luckyStars(), 10);
    EXPECT_EQ(storedInt("actLifeCount"), 1);
    EXPECT_TRUE(layer->isScheduled("updateMove")) << "the clock runs again";
    EXPECT_FALSE(layer->flags().isPopupShown());
    // The clock would otherwise go on ticking in the layer after the test has finished with it.
    layer->unschedule("updateMove");
    layer->activity().setActive(false);
}
