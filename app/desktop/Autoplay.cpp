#include "app/desktop/Autoplay.h"

#include <string>

#include "app/desktop/DesktopHost.h"
#include "game/activity/StartLayer.h"
#include "engine/Engine.h"
#include "game/flow/GameStates.h"
#include "game/flow/LifeLayer.h"
#include "game/flow/MainLayer.h"
#include "game/flow/PlayParts.h"
#include "game/flow/MenuState.h"
#include "game/flow/PlayLayerProbe.h"
#include "game/online/Card.h"
#include "game/online/Challenge.h"
#include "game/online/LuckyDraw.h"
#include "game/online/SlotLayer.h"
#include "game/progression/DailyLogin.h"
#include "game/progression/LevelIndicator.h"
#include "game/ui/AlertView.h"

using namespace engine;

namespace glimzo {

namespace {
constexpr int kSettleFrames = 20;  // frames to wait on a new screen before acting
constexpr int kDialogFrames = 45;  // frames a dialog is looked at before it is answered
constexpr float kGameOverReadSeconds = 3.5f;  // the game-over summary is read this long

// The first button of that name under `root` (depth first).
MenuItem* findButton(Node* root, const std::string& name) {
    if (!root) return nullptr;
    for (Node* child : root->getChildren()) {
        if (child->getName() == name)
            if (auto* item = dynamic_cast<MenuItem*>(child)) return item;
        if (MenuItem* found = findButton(child, name)) return found;
    }
    return nullptr;
}
}  // namespace

Autoplay::Autoplay(DesktopHost* h, Mode m) : host(h), mode(m) {}

Autoplay::~Autoplay() {
    if (hookId >= 0) Director::getInstance()->removeFrameHook(hookId);
}

void Autoplay::install() {
    if (hookId < 0) hookId = Director::getInstance()->addFrameHook([this] { step(); });
}

BoardModel Autoplay::boardOf(const std::array<int, 100>& colors) {
    BoardModel board;
    for (int i = 0; i < kBoardCells; ++i) {
        const int color = colors[static_cast<size_t>(i)];
        if (color >= 0) board.place(i / kBoardSize, i % kBoardSize, static_cast<BlockColor>(color));
    }
    return board;
}

int Autoplay::groupSize(const std::array<int, 100>& colors, int row, int col) {
    return boardOf(colors).groupSizeAt(row, col);
}

std::array<int, 2> Autoplay::chooseTap(const std::array<int, 100>& colors) { return chooseTap(boardOf(colors)); }

std::array<int, 2> Autoplay::chooseTap(const BoardModel& board) {
    std::array<int, 2> best{-1, -1};
    int bestSize = 1;
    for (int row = kBoardSize - 1; row >= 0; --row) {
        for (int col = 0; col < kBoardSize; ++col) {
            const int n = board.groupSizeAt(row, col);
            if (n > bestSize) {
                bestSize = n;
                best = {row, col};
            }
        }
    }
    return best;
}

void Autoplay::tap(float x, float y) {
    EventDispatcher* input = Director::getInstance()->getEventDispatcher();
    const int id = touchId++;
    input->dispatchTouchBegan(id, Vec2(x, y));
    input->dispatchTouchEnded(id, Vec2(x, y));
}

bool Autoplay::playMove(MainLayer* layer) {
    if (!PlayLayerProbe(*layer).takesBoardTap()) return false;
    const std::array<int, 2> cell = chooseTap(layer->boardModel());
    if (cell[0] < 0) return false;
    const Vec2 at = BoardView::originBlockPositionAtRow(cell[0], cell[1]);
    const Vec2 world = layer->convertToWorldSpace(at);
    tap(world.x, world.y);
    return true;
}

bool Autoplay::answerActivityScreens(MainLayer* layer) {
    Node* panel = layer->getChildByTag(ActivitySession::kPanelTag);
    if (auto* intro = dynamic_cast<startLayer*>(panel)) {
        if (++dialogFrames < kDialogFrames) return true;
        dialogFrames = 0;
        if (MenuItem* start = intro->startButton()) {
            const Vec2 at = start->getParent()->convertToWorldSpace(start->getPosition());
            tap(at.x, at.y);
        }
        waitFrames = kSettleFrames;
        return true;
    }
    if (MenuItem* get = findButton(panel, "get")) {
        // The result panel: read it, then take the stars.
        if (!get->isEnabled()) return true;  // the star is flying
        if (++dialogFrames < kDialogFrames) return true;
        dialogFrames = 0;
        const Vec2 at = get->getParent()->convertToWorldSpace(get->getPosition());
        tap(at.x, at.y);
        waitFrames = kSettleFrames;
        return true;
    }
    auto* life = dynamic_cast<LifeLayer*>(layer->getChildByTag(LifeLayer::kTag));
    if (life && life->type == 2) {
        if (++dialogFrames < kDialogFrames) return true;
        dialogFrames = 0;
        if (layer->props().luckyStars() >= result_need) {
            life->onLifeConsume(nullptr);
        } else {
            life->onLifeCancel(nullptr);
        }
        waitFrames = kSettleFrames;
        return true;
    }
    return false;
}

void Autoplay::tapButton(MenuItem* button) {
    if (!button || !button->getParent()) return;
    const Size size = button->getContentSize();
    const Vec2 at = button->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
    tap(at.x, at.y);
}

bool Autoplay::answerChallenge(MainLayer* layer, int state) {
    // The finished panel: read it, then take the reward.
    if (Node* finished = layer->getChildByTag(ChallengePanels::kChallengeFinishedTag)) {
        if (++dialogFrames < kDialogFrames) return true;
        dialogFrames = 0;
        tapButton(findButton(finished, "claim"));
        waitFrames = kSettleFrames;
        return true;
    }
    // The offer: accept what waits to be accepted, else close it.
    if (Node* offer = layer->getChildByTag(ChallengePanels::kChallengePanelTag)) {
        if (++dialogFrames < kDialogFrames) return true;
        dialogFrames = 0;
        MenuItem* accept = findButton(offer, "accept");
        tapButton(accept && accept->isEnabled() ? accept : findButton(offer, "close"));
        challengeAnswered_ = true;
        waitFrames = kSettleFrames;
        return true;
    }
    // The level dialog: its challenge button first, then close it.
    if (Node* dialog = layer->getChildByTag(LevelIndicator::kDialogTag)) {
        if (++dialogFrames < kDialogFrames) return true;
        dialogFrames = 0;
        tapButton(findButton(dialog, challengeAnswered_ ? "close" : "challenge"));
        waitFrames = kSettleFrames;
        return true;
    }
    // Without a server that wants challenges the indicator is left alone, so that a run
    // without a server plays as it always has.
    Challenge* challenge = Challenge::getInstance();
    if (!challenge->enabledByServer() || !challenge->canAccept()) return false;
    const PlayLayerProbe probe(*layer);
    if (state == kStateMenu) {
        MenuState* menu = probe.menu();
        if (!menu || menu->starting || menu->coolDown || probe.isPopupShown()) return false;
    } else if (state != kStatePlay || !probe.takesBoardTap()) {
        return false;
    }
    LevelIndicator* indicator = layer->progression().levelListeners().levelIndicator();
    if (!indicator || !indicator->getTapArea()) return false;
    tapButton(indicator->getTapArea());
    challengeAnswered_ = false;
    waitFrames = kSettleFrames;
    return true;
}

void Autoplay::step() {
    MainLayer* layer = MainLayer::findIn(Director::getInstance()->getRunningScene());
    if (!layer || Director::getInstance()->getRunningScene() != layer->getParent()) return;
    if (host && host->overlayShown()) {
        host->skipOverlay();
        return;
    }
    const PlayLayerProbe probe(*layer);
    const int state = probe.state();
    if (state != lastState) {
        lastState = state;
        waitFrames = kSettleFrames;
    }
    if (waitFrames > 0) {
        --waitFrames;
        return;
    }
    // The slot machine: one spin (the free one when there is one, else a paid one the
    // balance allows); once the reels have stopped and the tip is gone, close it.
    if (auto* machine = dynamic_cast<SlotLayer*>(layer->getChildByTag(SlotLayer::kTag))) {
        if (machine->isBusy()) return;
        if (++dialogFrames < kDialogFrames) return;
        dialogFrames = 0;
        const bool spin = machine->draws() == 0 &&
                          (machine->isFree() || layer->props().luckyStars() >= machine->currentPrice());
        MenuItem* button = spin ? machine->drawButton() : machine->closeButton();
        const Vec2 at = button->getParent()->convertToWorldSpace(button->getPosition());
        tap(at.x, at.y);
        waitFrames = kSettleFrames;
        return;
    }
    // A reward dialog (the day's login stars, a level's stars): read it, then take the
    // reward with its button. The daily dialog stays up a moment while its marks appear.
    MenuItem* rewardButton = nullptr;
    if (auto* daily = dynamic_cast<DailyLogin*>(layer->getChildByTag(DailyLogin::kTag))) {
        rewardButton = daily->getOkItem();
    } else {
        rewardButton = findButton(layer->getChildByTag(LevelUpAward::kTag), "get");
    }
    if (rewardButton) {
        if (++dialogFrames < kDialogFrames) return;
        dialogFrames = 0;
        rewardButton->activate();
        waitFrames = kSettleFrames;
        return;
    }
    // The card draw: the day's free pick goes to the card that the shuffle lays in the
    // top-left place; the prize is looked at and the next draw started, and a draw that
    // costs lucky stars is closed.
    if (auto* draw = dynamic_cast<LuckyDraw*>(layer->getChildByTag(LuckyDraw::kTag))) {
        bool moving = false;
        for (const Card* card : draw->cards()) moving = moving || card->getNumberOfRunningActions() > 0;
        if (draw->isCovered() || (moving && !draw->isRewardShown())) {
            dialogFrames = 0;
            return;
        }
        if (!draw->isRewardShown() && LuckyDraw::isFree && !Card::isCanClick) return;  // faces still shown
        if (++dialogFrames < kDialogFrames) return;
        dialogFrames = 0;
        waitFrames = kSettleFrames;
        if (MenuItem* next = draw->continueButton()) {
            next->activate();
        } else if (!LuckyDraw::isFree) {
            draw->closeButton()->activate();
        } else {
            const Vec2 at = draw->homeOnScreen(0);
            tap(at.x, at.y);
        }
        return;
    }
    // The bonus stage's open gift box: look at the gift, then take it.
    if (layer->bonus().isGiftOpened()) {
        if (++dialogFrames < kDialogFrames) return;
        dialogFrames = 0;
        layer->bonusStage().gift().closeBonusGiftClicked(nullptr);
        waitFrames = kSettleFrames;
        return;
    }
    if (answerChallenge(layer, state)) return;
    if (mode == Mode::Activity && answerActivityScreens(layer)) return;
    // A revive offer: decline it.
    if (auto* life = dynamic_cast<LifeLayer*>(layer->getChildByTag(LifeLayer::kTag))) {
        // Read the offer first, as a player would, then decline.
        if (++dialogFrames < kDialogFrames) return;
        dialogFrames = 0;
        life->onLifeCancel(nullptr);
        waitFrames = kSettleFrames;
        return;
    }
    dialogFrames = 0;
    switch (state) {
        case kStateMenu: {
            if (auto* alert = dynamic_cast<AlertView*>(layer->getChildByTag(AlertView::kTag))) {
                alert->button1Callback(nullptr);  // "new game"
                waitFrames = kSettleFrames;
                return;
            }
            MenuState* menu = probe.menu();
            if (!menu || menu->starting || probe.isPopupShown() || menu->coolDown || !menu->startItem) return;
            MenuItem* button = mode == Mode::Activity ? menu->actModeItem : menu->startItem;
            if (!button) return;
            const Vec2 at = button->getParent()->convertToWorldSpace(button->getPosition());
            tap(at.x, at.y);
            waitFrames = kSettleFrames;
            return;
        }
        case kStatePlay:
            playMove(layer);
            return;
        case kStateGameOver: {
            // The summary is read for as long as the screen once stayed up by itself, then
            // Menu: a run plays on exactly as it did before the screen waited for a choice.
            auto* over = static_cast<GameOverState*>(layer->stateMachine()->getState(kStateGameOver));
            if (!over || !over->choicesEnabled() || over->shownFor + kTimerEpsilon < kGameOverReadSeconds) return;
            MenuItem* menu = over->choice("menu");
            if (!menu) return;
            tapButton(menu);
            // The menu is there from this frame on: its settling wait starts now, as it
            // does for a screen that changed during the frame.
            lastState = PlayLayerProbe(*layer).state();
            waitFrames = kSettleFrames - 1;
            return;
        }
        default:
            return;
    }
}

}  // namespace glimzo
