// Stage intro, play, result and game-over states.
#include "game/flow/GameStates.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/platform/UserDefault.h"
#include "game/board/MovingLabel.h"
#include "game/bridge/PlatformMessage.h"
#include "game/content/LanguageUtil.h"
#include "game/content/ResourcePath.h"
#include "game/content/ScreenPictures.h"
#include "game/content/SoundManager.h"
#include "game/flow/GameTrace.h"
#include "game/flow/MainLayer.h"
#include "game/flow/MenuState.h"
#include "game/flow/PlayParts.h"
#include "game/online/ConfigManager.h"
#include "game/online/Lottery.h"
#include "game/online/Solts.h"
#include "game/persistence/SettingsKeys.h"
#include "game/bridge/HostBridge.h"
#include "game/ui/Panels.h"

using namespace engine;

namespace {
const std::string kWbFont = "fnt/wb.fnt";

// A label that flies in from the right, rests and flies out to the left, `fly` seconds each way.
void flyAcross(MainLayer* layer, const std::string& text, float y, float fly, float rest, int size) {
    MovingLabel* label = MovingLabel::labelWithString(text, kWbFont, Vec2(960, y), size);
    if (!label) return;
    label->setScale(1.1f);
    // The text starts at x 960, rests at 320 and ends at -320, so it crosses a screen centred on
    // 320. At 1.2 s each way with 1.3 s of rest the stage title takes 3.7 s.
    label->runAction(Sequence::create(EaseOut::create(MoveTo::create(fly, Vec2(320, y)), 0.15f),
                                      DelayTime::create(rest),
                                      EaseOut::create(MoveTo::create(fly, Vec2(-320, y)), 0.15f), nullptr));
    layer->addChild(label, 1);
}
}  // namespace

// ------------------------------------------------------------------ stage intro

StageState* StageState::create() { return createAutoreleased<StageState>(); }

void StageState::onEnter() {
    MainLayer* layer = owner;
    // The board's pictures are decoded while the intro shows (none after the first stage).
    TextureCache::getInstance()->prefetch(ScreenPictures::playScreen());
    // titleDelay starts the target text after 1 s, and that text is gone 2.8 s later, at 3.8 s;
    // timeLeft then opens play at 4 s.
    timeLeft = 4.0f;
    titleDelay = 1.0f;
    // A bonus stage that has just been played is closed and no new one is considered in the same
    // pass, so two do not follow one another directly. The title below reads the outcome.
    if (layer->bonus().kind() != 0) {
        layer->bonusStage().stopBonus(true);
    } else {
        // The gift of the stage just finished (stage still holds its 0-based index here).
        if (Lottery::getInstance()->getBonusGift(layer->progress().stage() + 1).ID >= 0) layer->bonusStage().startBonus(false);
    }
    layer->stageFlow().initStage();
    auto* store = UserDefault::getInstance();
    store->setBoolForKey(keys::kUnlockBuyLife, false);
    store->flush();
    layer->progress().setReviveUsed(false);

    std::string title;
    if (layer->bonus().kind() != 0) {
        title = textForKey("BonusStageTitle");
    } else if (layer->activity().isActive()) {
        title = formatKey("StageStateSrt1_act", 0);
    } else {
        title = formatKey("StageStateSrt1", layer->progress().stage() + 1);
    }
    // Both texts have left before play starts (4 s): the new board rains in and the
    // stage-clear stamp shows where the target text flew.
    flyAcross(layer, title, 520, 1.2f, 1.3f, 50);
    layer->stageFlow().saveStage();
    GameTrace::stage(layer->progress().stage(), layer->boardView().getClearScore(), layer->progress().score());
}

void StageState::showTargetScore() {
    MainLayer* layer = owner;
    if (layer->bonus().kind() != 0 || layer->activity().isActive()) return;
    flyAcross(layer, formatKey("StageStateSrt2", layer->boardView().getClearScore()), 440, 1.0f, 0.8f, 65);
    if (layer->hud().targetLabel()) layer->hud().targetLabel()->runAction(Blink::create(2.0f, 6));
}

void StageState::onUpdate(float dt) {
    if (titleDelay > 0) {
        titleDelay -= dt;
        // kTimerEpsilon counts a tiny remainder from repeated float subtraction as elapsed.
        // Zeroing the delay keeps the text from being started again on the next frame.
        if (titleDelay <= kTimerEpsilon) {
            titleDelay = 0;
            showTargetScore();
        }
    }
    timeLeft -= dt;
    if (timeLeft <= kTimerEpsilon) owner->changeState(kStatePlay);
}

void StageState::onExit() {
    StageProgress& progress = owner->progress();
    const int stage = progress.stage();
    // The stage index counts from 0, so these are the stages titled 7, 17 and 27. The intro that
    // follows a revive sends no message, and the flag is cleared below so that the exemption
    // covers just that one intro.
    if (!progress.isReviveJustDone() && (stage == 6 || stage == 16 || stage == 26)) {
        PlatformMessage::getInstance()->sendMessage(ShowInterstitial, "");
    }
    progress.setReviveJustDone(false);
}

// ------------------------------------------------------------------ play

PlayState* PlayState::create() { return createAutoreleased<PlayState>(); }

void PlayState::onEnter() {
    MainLayer* layer = owner;
    layer->boardView().createBlocks();
    layer->dialogHost().optionPanel().enableOptionButton();
    layer->boardView().BeginCheckBlocks();
    if (auto* propMenu = dynamic_cast<Menu*>(layer->getChildByTag(PropBar::kMenuTag))) {
        propMenu->setVisible(true);
        propMenu->setEnabled(true);
    }
    // The timer's key is what onExit uses to unschedule it, so both strings must stay the same.
    // The direct call after it fills the label at once rather than a second later.
    layer->schedule([layer](float dt) { layer->propController().shop().RefreshLuckStarsLabel(dt); }, 1.0f, "RefreshLuckStarsLabel");
    layer->propController().shop().RefreshLuckStarsLabel(0);
    if (layer->activity().isActive()) layer->activityMode().showBridge();
    // A resumed game can enter play with its target already met; the stamp is then put up here, as
    // the score may not cross the target again.
    if (layer->boardView().isStageCleared() && layer->bonus().kind() == 0) {
        layer->flags().setStageClearShown(true);
        layer->stageFlow().displayStageClear();
    }
    if (layer->hud().windMillButton()) {
        if (layer->windMill().getMillSure()) {
            layer->hud().windMillButton()->setVisible(true);
            layer->windMill().setMillPercentage();
        } else {
            layer->hud().windMillButton()->setVisible(false);
        }
    }
    layer->propController().idleHint().BeginAI();
    layer->progress().setHiScoreEnabled(!layer->activity().isActive());
    TextureCache::getInstance()->endPrefetch();
}

void PlayState::onUpdate(float dt) {
    MainLayer* layer = owner;
    // Nothing is simulated while the board rests. Once the busy flag is raised, blocks move frame
    // by frame until they are calm; then the board is tested for a remaining move, and lowering
    // the flag makes that test run once per settling and not every frame.
    if (!layer->flags().isBoardBusy()) return;
    if (layer->boardView().isAllBlockCalmDown()) {
        if (!layer->boardView().isAnySolution()) layer->changeState(kStateResult);
        layer->flags().setBoardBusy(false);
    } else {
        layer->boardView().updateBlocks(dt);
        layer->boardView().checkBlanks(false);
        layer->boardView().fillEmptyColumns();
    }
}

void PlayState::onExit() {
    MainLayer* layer = owner;
    layer->dialogHost().optionPanel().disableOptionButton();
    layer->boardView().EndCheckBlocks();
    layer->unschedule("RefreshLuckStarsLabel");
    if (auto* propMenu = dynamic_cast<Menu*>(layer->getChildByTag(PropBar::kMenuTag))) {
        propMenu->setEnabled(false);
    }
}

// ------------------------------------------------------------------ result

ResultState* ResultState::s_running = nullptr;

ResultState* ResultState::create() { return createAutoreleased<ResultState>(); }

ResultState::~ResultState() {
    // The play layer is going away with its children; only our references are dropped.
    for (LabelBMFont* label : {remainingLabel, bonusCaption, bonusLabel}) {
        if (label) label->release();
    }
    if (s_running == this) s_running = nullptr;
}

// Null outside the result: onEnter sets the pointer and onExit clears it, so callers must check
// it.
ResultState* ResultState::getResultState() { return s_running; }

void ResultState::onEnter() {
    MainLayer* layer = owner;
    StageProgress& progress = layer->progress();
    // The sequence's flags and timers start over on entry, since the object can be entered again.
    // reviveCount is left alone: it carries the price of repeated revives from one result to the
    // next.
    transferring = false;
    sweptAll = false;
    endHandled = false;
    clearDelay = 1.0f;
    finishDelay = 0.5f;
    transferDelay = 0.5f;
    s_running = this;

    progress.setRemainingAtEnd(layer->boardView().destroyRemainingBlocks());
    if (layer->activity().isActive()) layer->activityMode().clock().stopActClock();
    // A stage that is not cleared yet may end in the revive offer: its pictures are decoded
    // while the result counts down.
    if (!layer->boardView().isStageCleared() && layer->bonus().kind() == 0 && !layer->activity().isActive())
        TextureCache::getInstance()->prefetch(ScreenPictures::reviveOffer());

    releaseLabels();
    bonusLabel = LabelBMFont::create(progress.isReviveUsed() ? "2500" : "2000", kWbFont);
    bonusLabel->setScale(1.5f);
    bonusLabel->retain();
    bonusCaption = LabelBMFont::create(textForKey("ResultStateSrt1"), kWbFont);
    bonusCaption->setAnchorPoint(Vec2(1, 0.5f));
    bonusCaption->retain();
    // Caption and number make one row centred on the screen, a gap between them whatever
    // the caption's language; the number counts down from its left edge.
    const float gap = 14.f;
    const float captionWidth = bonusCaption->getContentSize().width;
    // Content size leaves out the scale, so the number's width is multiplied by it. With a caption
    // of 200 and a number of 100 at 1.5, the row is 200 + 14 + 150 = 364 wide and starts at 138;
    // the caption ends at 338 and the number runs from 352 to 502.
    const float numberWidth = bonusLabel->getContentSize().width * bonusLabel->getScaleX();
    const float left = 320.f - (captionWidth + gap + numberWidth) / 2;
    bonusCaption->setPosition(left + captionWidth, 360);
    bonusLabel->setAnchorPoint(Vec2(0, 0.5f));
    bonusLabel->setPosition(left + captionWidth + gap, 360);
    layer->addChild(bonusLabel, 1);
    layer->addChild(bonusCaption, 1);
    layer->removeChildByTag(BoardView::kCloudTag);

    MovingLabel* remaining = MovingLabel::labelWithString(formatKey("ResultStateSrt2", progress.remainingAtEnd()),
                                                          kWbFont, Vec2(320, 300), 65);
    remaining->autoRemove = false;  // stays until the result ends
    remaining->runAction(Blink::create(1.0f, 10));
    remaining->retain();
    remainingLabel = remaining;
    layer->addChild(remainingLabel, 1);

    lastBlockCount = progress.remainingAtEnd();
    progress.setBonusLeft(layer->boardView().getBonus(progress.remainingAtEnd()));
    progress.setScoreAtEnd(progress.score());
    // The total is fixed before anything moves. The transfer shifts points from bonusLeft to the
    // score, so the saved game can use this total at any moment of the result.
    progress.setTotalScore(progress.score() + progress.bonusLeft());
    showLabels(!layer->activity().isActive());
}

void ResultState::showLabels(bool show) {
    if (bonusLabel) bonusLabel->setVisible(show);
    if (bonusCaption) bonusCaption->setVisible(show);
    if (remainingLabel) remainingLabel->setVisible(show);
}

void ResultState::releaseLabels() {
    // Pointers to the members are walked so that each can be set to null after its release; a
    // second call then finds nothing to do. onEnter and onExit both rely on that.
    for (LabelBMFont** label : {&remainingLabel, &bonusCaption, &bonusLabel}) {
        if (*label) {
            (*label)->removeFromParentAndCleanup(true);
            (*label)->release();
            *label = nullptr;
        }
    }
}

void ResultState::onUpdate(float dt) {
    MainLayer* layer = owner;
    // An open gift popup freezes the whole sequence, timers included.
    if (layer->bonus().isGiftPopupOpen()) return;
    layer->boardView().updateBlocks(dt);
    const int n = layer->boardView().numberOfBlocks();
    // The bonus is worked out from the blocks gone so far: with 6 left at the end and 4 still
    // standing it is getBonus(2), and once the board is empty it is the full getBonus(6) that was
    // stored as bonusLeft.
    const int shown = layer->boardView().getBonus(layer->progress().remainingAtEnd() - n);

    if (!transferring) {
        // The remaining blocks explode one by one while the shown bonus counts down.
        if (n != lastBlockCount) {
            lastBlockCount = n;
            bonusLabel->setString(stringFormat("%d", shown));
            for (Node* label : {static_cast<Node*>(bonusLabel), static_cast<Node*>(bonusCaption)}) {
                label->runAction(Sequence::create(ScaleTo::create(0.3f, 1.6f), ScaleTo::create(0.5f, 1.4f), nullptr));
            }
        }
        // Once the bonus has run down to nothing there is no count left to show, so the rest goes
        // at once. sweptAll keeps the sweep to one call while those blocks are still disappearing.
        if (shown == 0 && !sweptAll) {
            layer->boardView().destroyBlocksImmediately();
            sweptAll = true;
        }
        if (n == 0) {
            clearDelay -= dt;
            if (clearDelay <= kTimerEpsilon) {
                transferring = true;
                if (shown > 0) {
                    bonusLabel->runAction(EaseOut::create(MoveTo::create(1.0f, Vec2(340, 660)), 0.3f));
                    bonusCaption->runAction(EaseOut::create(MoveTo::create(1.0f, Vec2(280, 660)), 0.3f));
                    bonusLabel->runAction(ScaleTo::create(1.2f, 1.5f));
                    bonusCaption->runAction(ScaleTo::create(1.2f, 1.5f));
                    layer->boardView().fireworks().createFireworks(shown / 100 + 5, 0);
                    SoundManager::sharedManager()->playSound(6);
                } else {
                    transferDelay = 0;
                }
            }
        }
        return;
    }

    // The bonus flows into the score, 15 % of the rest per frame.
    transferDelay -= dt;
    if (transferDelay > kTimerEpsilon) return;
    transferDelay = 0;
    StageProgress& progress = layer->progress();
    if (progress.bonusLeft() >= 1) {
        // A step is the floor of 15 %: 2000 gives 300, the remaining 1700 gives 255. At 6 or less
        // the floor is 0, so the whole rest moves in one step; otherwise the transfer would not
        // finish.
        int step = static_cast<int>(std::floor(progress.bonusLeft() * 0.15));
        if (step < 1) step = progress.bonusLeft();
        progress.setBonusLeft(progress.bonusLeft() - step);
        progress.addScore(step);
        bonusLabel->setString(stringFormat("%d", progress.bonusLeft()));
        layer->stageFlow().updateScore();
        // Bonus points can lift the score over the target midway, so the clear check is repeated
        // after a step and the stamp can still appear here.
        if (layer->boardView().isStageCleared() && !layer->flags().isStageClearShown() && layer->bonus().kind() == 0) {
            layer->stageFlow().displayStageClear();
        }
    }
    if (progress.bonusLeft() > 0) return;
    if (progress.displayScore() != static_cast<double>(progress.score())) return;
    finishDelay -= dt;
    if (finishDelay <= kTimerEpsilon) decide();
}

void ResultState::decide() {
    MainLayer* layer = owner;
    const StageProgress& progress = layer->progress();
    // A score task asks for a classic game's score; a bonus stage's own score does not count.
    const auto reachScore = [&] {
        if (!layer->activity().isActive() && layer->bonus().kind() == 0) Lottery::getInstance()->reachScore(progress.score());
    };
    const bool passed = layer->boardView().isStageCleared() || layer->bonus().kind() != 0;
    if (passed) {
        reachScore();
        TextureCache::getInstance()->endPrefetch();
        const int u = progress.stage() + 1;
        GameTrace::result(progress.remainingAtEnd(), progress.totalScore() - progress.scoreAtEnd(), progress.score(),
                          layer->boardView().getClearScore(), true);
        engine::log("currStage %d, %d", u, progress.score());
        Challenge::getInstance()->passStage(u);
        Lottery::getInstance()->passStage(u);
        // Stages 1 to 30 are tracked one by one, then every fifth one from 35 to 100; all later
        // stages share a single event.
        if (u <= 30 || (u <= 100 && u % 5 == 0)) {
            HostBridge::trackEvent(stringFormat("完成关卡%d ", u));
        } else if (u > 100) {
            HostBridge::trackEvent("完成关卡101以后 ");
        }
        reviveCount = 0;
        layer->propController().shuffle().useRefreshItem(false);
        auto* store = UserDefault::getInstance();
        if (u > 5 && !store->getBoolForKey(keys::kActTask2, false)) {
            store->setBoolForKey(keys::kActTask2, true);
            store->flush();
        }
        // A bonus stage keeps the number of the stage before it, which has had its draw.
        const bool bonusStage = layer->bonus().kind() != 0;
        const int interval = ConfigManager::GetInstance()->luckyDrawInterval;
        // An interval of 0 turns the draw off, -1 offers it after every passed stage, and 5 offers
        // it after stages 5, 10 and so on. Testing for 0 first also keeps it out of the remainder.
        if (!bonusStage && interval != 0 && (interval == -1 || u % interval == 0))
            layer->onlineEvents().dialogs().showLuckyDraw();
        // Entering the intro can start or stop a bonus stage and move the stage number on, so the
        // slot offer below relies on bonusStage and u, both taken before this call.
        layer->changeState(kStateStage);
        // Nor its slot machine: it was offered when that stage was passed.
        if (!bonusStage) {
            const Solts::SoltsData slot = Solts::getInstance()->getSoltData(u + 1);
            if (slot.valid) layer->onlineEvents().dialogs().showSlotLayer(slot, u + 1);
        }
        return;
    }
    // onUpdate keeps calling this each frame while the end dialog is open; the flag keeps the
    // offer, the tracing and the score report to one time.
    if (endHandled) return;
    endHandled = true;
    reachScore();
    GameTrace::result(progress.remainingAtEnd(), progress.totalScore() - progress.scoreAtEnd(), progress.score(),
                      layer->boardView().getClearScore(), false);
    if (layer->activity().isActive()) {
        layer->activityMode().result().showResult();
    } else {
        LifeLayer::show(*layer, getNeededStars(), 1);
        showLabels(false);
    }
    TextureCache::getInstance()->endPrefetch();
}

int ResultState::getNeededStars() const {
    const int u = owner->progress().stage() + 1;
    // The base rises by 2 every five stages: stages 1 to 4 cost 6, stage 37 costs (7 + 3) * 2 =
    // 20, stage 99 costs 44, and from 100 on it stays at 46.
    const int base = u >= 100 ? 46 : (u / 5 + 3) * 2;
    switch (reviveCount) {
        case 0: return base;
        // Integer division rounds the surcharge down: a base of 20 becomes 26, then 32, then 40
        // for later revives, while a base of 6 becomes 7.
        case 1: return base + base * 30 / 100;
        case 2: return base + base * 60 / 100;
        default: return 2 * base;
    }
}

void ResultState::reviveToStage() {
    MainLayer* layer = owner;
    layer->propController().shuffle().useRefreshItem(true);
    // Entering the intro takes the stage held here as finished and goes on to the next, so one
    // step back brings the same stage up again.
    layer->progress().setStage(layer->progress().stage() - 1);
    auto* store = UserDefault::getInstance();
    store->setBoolForKey(keys::kUnlockBuyLife, true);
    store->flush();
    layer->progress().setReviveUsed(true);
    layer->changeState(kStateStage);
}

void ResultState::closeReviveOffer() {
    MainLayer* layer = owner;
    layer->progress().setReviveJustDone(true);
    layer->dialogHost().popup().showPopup(false, false);
    showLabels(true);
    layer->removeChildByTag(201);
    layer->removeChildByTag(204);
}

void ResultState::completeStarRevive(Ref*) {
    MainLayer* layer = owner;
    closeReviveOffer();
    // The stars are taken before reviveCount goes up, because getNeededStars depends on it: the
    // other way round the player would pay the next, higher price.
    layer->propController().shop().spendLuckyStars(getNeededStars());
    reviveCount += 1;
    layer->stageFlow().resetStage();
    HostBridge::trackEvent(stringFormat("使用%d次复活 ", reviveCount));
    reviveToStage();
}

// A video revive takes no stars and leaves reviveCount as it is, so the next star revive costs the
// same as before.
void ResultState::completeVideo() {
    MainLayer* layer = owner;
    closeReviveOffer();
    layer->stageFlow().resetStage();
    HostBridge::trackEvent("使用视频复活");
    reviveToStage();
}

void ResultState::testGameOver(Ref*) {
    MainLayer* layer = owner;
    if (layer->activity().isActive()) layer->flags().setBoardBusy(false);
    layer->dialogHost().popup().showPopup(false, false);
    showLabels(true);
    layer->removeChildByTag(201);
    reviveCount = 0;
    layer->changeState(kStateGameOver);
}

void ResultState::onExit() {
    MainLayer* layer = owner;
    s_running = nullptr;
    releaseLabels();
    if (layer->progress().score() >= layer->progress().hiScore()) layer->stageFlow().saveHiScore(layer->progress().hiScore());
    layer->stageFlow().removeStageClearBadge();
}

// ------------------------------------------------------------------ game over

GameOverState* GameOverState::create() { return createAutoreleased<GameOverState>(); }

void GameOverState::onEnter() {
    MainLayer* layer = owner;
    SoundManager::sharedManager()->playSound(10);
    layer->flags().setPopupShown(true);
    if (MovingLabel* text = MovingLabel::labelWithString(textForKey("GameOverStateStr1"), kWbFont, Vec2(320, 480), 50)) {
        text->runAction(Sequence::create(Spawn::create(RotateBy::create(0.5f, 360), ScaleTo::create(0.5f, 2.0f), nullptr),
                                         DelayTime::create(2.5f), FadeOut::create(1.0f), nullptr));
        // Tag 999 lets onExit remove the text when a button is pressed before its 4 s of spin,
        // rest and fade are over.
        layer->addChild(text, 1, 999);
    }
    layer->gameSaver().removeSavedGame();
    // savedGameExists answers yes for a stored bonus stage in the classic mode, so that record has
    // to go too; a timed game leaves it for a later classic resume.
    if (!layer->activity().isActive()) layer->gameSaver().removeSavedBonusGame();
    showSummary();
    showChoices();
    shownFor = 0;
    leaving = false;
    GameTrace::gameover(layer->progress().score());
}

void GameOverState::showSummary() {
    MainLayer* layer = owner;
    const StageProgress& progress = layer->progress();
    const int score = progress.score();
    // Equalling the best the game started with is not a new best: from 5000, a 5000 does not count
    // and a 5200 can. The last condition drops a score below the current high score.
    newBest = !layer->activity().isActive() && score > progress.bestAtStart() && score >= progress.hiScore();
    std::vector<std::string> lines = {formatKey("GameOverScore", score),
                                      formatKey("GameOverStage", std::max(progress.stage() + 1, 1))};
    if (newBest) lines.push_back(textForKey("GameOverNewBest"));
    Node* summary = Node::create();
    float y = 370;
    for (const std::string& line : lines) {
        auto* label = LabelBMFont::create(line, kWbFont);
        if (!label) continue;
        label->setPosition(320, y);
        // A nine-digit score still fits the screen with a margin.
        const float width = label->getContentSize().width;
        label->setScale(width > 560 ? 560 / width : 1.0f);
        summary->addChild(label);
        y -= 64;
    }
    summary->setOpacity(0);
    // Without cascading, the fade would change the parent node alone and leave its labels fully
    // visible.
    summary->setCascadeOpacityEnabled(true);
    summary->runAction(Sequence::create(DelayTime::create(0.5f), FadeIn::create(0.3f), nullptr));
    layer->addChild(summary, 1, kSummaryTag);
}

void GameOverState::showChoices() {
    MainLayer* layer = owner;
    engine::MenuItemSprite* retry =
        panels::textButton("btn_long.png", textForKey("GameOverRetry"), "bs.fnt", [this](Ref*) { onRetry(); });
    engine::MenuItemSprite* menu =
        panels::textButton("btn_long.png", textForKey("GameOverMenu"), "bs.fnt", [this](Ref*) { onMenu(); });
    if (!retry || !menu) return;
    retry->setName("retry");
    menu->setName("menu");
    Menu* buttons = Menu::create();
    buttons->addChild(retry);
    buttons->addChild(menu);
    buttons->alignItemsHorizontallyWithPadding(40);
    buttons->setPosition(320, 150);
    // The buttons come with the summary, so the score is read before a press can go on.
    buttons->setEnabled(false);
    buttons->setVisible(false);
    // 0.8 s is the summary's 0.5 s wait plus its 0.3 s fade. The menu runs this action itself, so
    // the captured pointer is valid when the callback fires.
    buttons->runAction(Sequence::create(DelayTime::create(0.8f), Show::create(),
                                        CallFunc::create([buttons] { buttons->setEnabled(true); }), nullptr));
    layer->addChild(buttons, 2, kChoicesTag);
}

// Finds a button by the name given in showChoices, and returns null before the state has an owner,
// after the menu is removed or for an unknown name.
engine::MenuItem* GameOverState::choice(const std::string& name) const {
    Node* buttons = owner ? owner->getChildByTag(kChoicesTag) : nullptr;
    if (!buttons) return nullptr;
    for (Node* child : buttons->getChildren())
        if (child->getName() == name) return dynamic_cast<engine::MenuItem*>(child);
    return nullptr;
}

bool GameOverState::choicesEnabled() const {
    auto* buttons = dynamic_cast<Menu*>(owner ? owner->getChildByTag(kChoicesTag) : nullptr);
    return buttons && buttons->isEnabled();
}

void GameOverState::onRetry() {
    MainLayer* layer = owner;
    // One latch serves both buttons, so a second press during the change of state does nothing.
    if (leaving) return;
    leaving = true;
    // Read before the state changes, since leaving runs backToMainMenu, which may reset the mode.
    const bool timed = layer->activity().isActive();
    layer->changeState(kStateMenu);
    // The same kind of game again: the timed mode through its intro, a classic game at once.
    if (timed) {
        layer->activityMode().intro().openActivityIntro();
    } else if (auto* menu = static_cast<MenuState*>(layer->stateMachine()->getState(kStateMenu))) {
        menu->startNewGame();
    }
}

void GameOverState::onMenu() {
    if (leaving) return;
    leaving = true;
    owner->changeState(kStateMenu);
}

void GameOverState::onUpdate(float dt) { shownFor += dt; }

// Undoes onEnter: nodes are removed by tag, so the method needs no pointers to them, and the popup
// flag is lowered after the return to the menu.
void GameOverState::onExit() {
    MainLayer* layer = owner;
    layer->removeChildByTag(999);
    layer->removeChildByTag(kSummaryTag);
    layer->removeChildByTag(kChoicesTag);
    layer->stageFlow().backToMainMenu();
    layer->flags().setPopupShown(false);
}
