// The activity result panel: the score, the best activity score and the level reached,
// and the lucky stars that level pays (twice as many after a watched video), flown to the
// balance before the game is over.
#include "game/activity/ActivityResult.h"

#include "game/activity/ActivityRank.h"

#include <algorithm>

#include <json/value.h>

#include "engine/base/Log.h"
#include "engine/platform/UserDefault.h"
#include "game/activity/ActivityEvents.h"
#include "game/activity/ActivitySession.h"
#include "game/board/Block.h"
#include "game/board/StageProgress.h"
#include "game/bridge/HostBridge.h"
#include "game/bridge/PlatformMessage.h"
#include "game/content/LanguageUtil.h"
#include "game/content/ResourcePath.h"
#include "game/persistence/SettingsKeys.h"
#include "game/props/PropController.h"
#include "game/ui/Panels.h"
#include "game/ui/Popup.h"

using namespace engine;

namespace {
constexpr float kW = 480.f;
constexpr float kH = 544.f;
// One above the panel's z-order of 204, so the star flies in front of it.
constexpr int kGetTag = 2;
constexpr int kDoubleTag = 3;
constexpr int kStarZ = 205;
// Indexed by level, 0 to 10: level 3 pays 2 stars, level 6 pays 10, level 10 pays 120. Level 0
// pays nothing.
constexpr int kRewards[11] = {0, 1, 1, 2, 2, 5, 10, 15, 30, 60, 120};
// Levels above this pay five more stars.
constexpr int kBonusLevel = 5;
constexpr int kBonusStars = 5;

// May return null when the font label cannot be made; addAt skips a null child, so the two can be
// nested without a check.
LabelBMFont* label(const std::string& text, const char* font, float scale) {
    LabelBMFont* l = LabelBMFont::create(ResourcePath::G2U(text), ResourcePath::makeFntPath(font));
    if (l) l->setScale(scale);
    return l;
}

void addAt(Node* parent, Node* child, float x, float y, int z = 1) {
    if (!child) return;
    child->setPosition(x, y);
    parent->addChild(child, z);
}

// Looks the button up afresh by menu name and tag, and gives null if any link is absent. Late
// callbacks use it instead of keeping button pointers that could outlive the panel.
MenuItemSprite* resultButton(Node* panel, int tag) {
    auto* menu = panel ? dynamic_cast<Menu*>(panel->getChildByName("buttons")) : nullptr;
    return menu ? dynamic_cast<MenuItemSprite*>(menu->getChildByTag(tag)) : nullptr;
}
}  // namespace

ActivityResult::ActivityResult(ActivitySession& session, Node& root, StageProgress& progress,
                               const ActivityEvents& events, Popup& popup, PropController& props)
    : session_(session), root_(root), progress_(progress), events_(events), popup_(popup), props_(props) {}

int ActivityResult::getLvRward(int level) {
    if (level < 0) return 0;
    return kRewards[std::min(level, ActivitySession::kLastLevel)];
}

void ActivityResult::showResult() {
    popup_.showPopup(true, false);
    // A panel left under this tag goes first, so that later lookups by the tag find the new one.
    root_.removeChildByTag(ActivitySession::kPanelTag);
    Scale9Sprite* panel = panels::panel(Size(kW, kH));
    panel->setPosition(320, 480);
    panel->setScale(0.f);
    panel->runAction(ScaleTo::create(0.3f, Block::s_scale.width, Block::s_scale.height));
    root_.addChild(panel, ActivitySession::kPanelTag, ActivitySession::kPanelTag);

    Scale9Sprite* bar = panels::titleBar(Size(320, 60), "text_title_lxsl.png");
    addAt(panel, bar, kW / 2, kH - 10, 2);

    const int score = progress_.score();
    auto* store = UserDefault::getInstance();
    int best = store->getIntegerForKey(keys::kActModeHiScore, 0);
    // The record is updated before its label is built, so a run that beats it shows its own score
    // as the best.
    if (best < score) {
        best = score;
        store->setIntegerForKey(keys::kActModeHiScore, best);
        store->flush();
    }
    LabelBMFont* bestLabel = label(formatKey("MainLayerStr34", best), "wb.fnt", 1.4f);
    panels::fitWidth(bestLabel, kW - 40, 1.4f);  // a nine-digit best stays inside the panel
    addAt(panel, bestLabel, kW / 2, kH - 100);
    const float scoreY = kH / 2 + 10;
    addAt(panel, label(stringFormat("%d", score), "bg.fnt", 1.28f), kW / 2, scoreY);

    // Whole thousands only: 7450 points are reported as 7000, anything from 50000 up shares one
    // event, and scores below 5000 report none.
    const int thousands = score / 1000;
    if (thousands > 49) {
        HostBridge::trackEvent("流星50000分以上");
    } else if (thousands > 4) {
        HostBridge::trackEvent(stringFormat("流星%d", thousands * 1000));
    }
    const int level = store->getIntegerForKey(keys::kActModeLevel, 0);
    // Kept in the session because OnshowResultOk sets the stored level back to 0 before a delayed
    // moveEndCallback runs, and that still has to know whether stars were paid.
    session_.setLevelPaid(level > 0);
    if (level > 0) HostBridge::trackEvent(stringFormat("Rank.%d", level));
    addAt(panel, label(stringFormat("Rank.%d", level), "wb.fnt", 1.28f), kW / 2, scoreY + 100);

    const float captionY = scoreY - 90;
    // What the next rank asks for, so the player knows what to aim at in the next run.
    if (level < ActivitySession::kLastLevel) {
        // The table is indexed by the level held, so level 2 announces rank 3 with 12000 points.
        LabelBMFont* next = label(formatKey("ActNextRank", level + 1, ActivityRank::getlvScore(level)), "wb.fnt", 0.7f);
        panels::fitWidth(next, kW - 40, 0.7f);
        addAt(panel, next, kW / 2, scoreY + 56);
    }
    const int levelReward = getLvRward(level);
    Sprite* star = panels::image("lucky_star.png");
    star->setScale(0.6f);
    addAt(panel, star, kW / 2 + 20, captionY + 2);
    star->setVisible(levelReward > 0);
    if (levelReward <= 0) {
        // Nothing to take at rank 0: said so, and the button only closes the panel.
        LabelBMFont* none = label(textForKey("ActNoReward"), "wb.fnt", 0.8f);
        panels::fitWidth(none, kW - 40, 0.8f);
        addAt(panel, none, kW / 2, captionY);
    } else if (LabelBMFont* caption = label(textForKey("ResultStateSrt1"), "db.fnt", 1.5f)) {
        // A longer caption (another language) keeps clear of the star.
        const float starLeft = kW / 2 + 20 - star->getContentSize().width * 0.6f / 2;
        const float halfWidth = caption->getContentSize().width * 1.5f / 2;
        // The caption is centred at 160 unless its right end would come within 10 of the star.
        // With a star drawn 36 wide its left edge is at 242, so a caption 200 wide moves to 242 -
        // 10 - 100 = 132.
        addAt(panel, caption, std::min(kW / 2 - 80, starLeft - 10 - halfWidth), captionY);
    }
    if (LabelBMFont* reward = levelReward > 0 ? label(stringFormat("×%d", levelReward), "db.fnt", 1.5f) : nullptr) {
        // Anchored at its left edge, the number starts 16 units after the star however many digits
        // it has.
        reward->setAnchorPoint(Vec2(0.f, 0.5f));
        addAt(panel, reward, kW / 2 + 20 + star->getContentSize().width * 0.6f / 2 + 16, captionY + 2);
    }
    // The number shown above leaves out kBonusStars, which OnshowResultOk adds for these same
    // levels: level 6 shows ×10 and pays 15.
    if (level > kBonusLevel) addAt(panel, label(textForKey("ActFreeStars"), "wb.fnt", 0.7f), kW / 2, captionY - 50);

    // Both buttons share one handler, which tells them apart by tag.
    MenuItemSprite* get = panels::pictureButton("btn_long.png", levelReward > 0 ? "pop/labelGet.png" : "text_ok.png",
                                                [this](Ref* s) { OnshowResultOk(s); });
    MenuItemSprite* twice =
        panels::pictureButton("btn_long.png", "pop/labelDouble.png", [this](Ref* s) { OnshowResultOk(s); });
    get->setTag(kGetTag);
    get->setName("get");
    get->setPosition(kW / 2, 80);
    twice->setTag(kDoubleTag);
    twice->setName("double");
    twice->setPosition(kW / 2, 80);
    // Hidden in the same spot as the get button until the host answers that a video is ready.
    twice->setVisible(false);
    Menu* menu = Menu::create();
    menu->setPosition(0, 0);
    menu->setName("buttons");
    menu->addChild(get);
    menu->addChild(twice);
    panel->addChild(menu, 3);

    const int reward = getLvRward(level);
    // The panel may be closed before the host answers; the weak reference then yields null and the
    // answer is dropped.
    WeakRef<Node> panelRef(panel);
    // The answer may come after the play layer is gone: it keeps its own copy of the question.
    std::function<bool()> videoLifeOn = events_.videoLifeOn;
    auto answered = [videoLifeOn, panelRef, reward](const char* answer) {
        const bool mediaPrepared = answer != nullptr && std::string(answer) == "1";
        const bool videoLife = videoLifeOn && videoLifeOn();
        engine::log("isVideoLife == %d,isMediaPrepared == %d", videoLife ? 1 : 0, mediaPrepared ? 1 : 0);
        Node* shown = panelRef.get();
        // Doubling is offered only while the panel is open, a video is prepared, the feature is on
        // and there is a reward to double.
        if (!shown || !mediaPrepared || !videoLife || reward <= 0) return;
        MenuItemSprite* getButton = resultButton(shown, kGetTag);
        MenuItemSprite* doubleButton = resultButton(shown, kDoubleTag);
        if (!getButton || !doubleButton) return;
        doubleButton->setVisible(true);
        // The pair moves apart evenly around the panel's centre at 240: double to 345, get to 135.
        doubleButton->setPositionX(2 * kW / 3 + 25);
        getButton->setPositionX(kW / 3 - 25);
    };
    // Sent once both buttons are in the panel's menu, so even an immediate answer finds them.
    PlatformMessage::getInstance()->sendMessage(ButtonClick, "GetVideo", answered);

    if (Node* old = session_.flyingStar()) old->removeFromParentAndCleanup(true);
    Sprite* flying = panels::image("lucky_star.png");
    // At scale 1 this is the height of the buttons: the panel's lower edge at 208 plus 80 gives
    // 288.
    flying->setPosition(320, 480 - kH / 2 + 80);
    // Invisible until OnshowResultOk pays and sends it off.
    flying->setOpacity(0);
    flying->setScale(0.57f);
    root_.addChild(flying, kStarZ);
    session_.setFlyingStar(flying);
    session_.setRewardFactor(1);

    session_.countResultShown();
    // Counted just before, so the second, fourth and sixth panels are the ones followed by an
    // advert, half a second after opening.
    if (session_.resultsShown() % 2 == 0) {
        root_.scheduleOnce(
            [this](float) {
                PlatformMessage::getInstance()->sendMessage(ShowInterstitial, "");
                if (events_.interstitialShown) events_.interstitialShown();
            },
            0.5f, "resultInterstitial");
    }
}

void ActivityResult::OnshowResultOk(Ref* sender) {
    Node* panel = root_.getChildByTag(ActivitySession::kPanelTag);
    auto* pressed = dynamic_cast<MenuItem*>(sender);
    // Nothing is paid on this press. The video's callback sets the factor to 2 and calls this
    // method again with a null sender, which skips this branch and takes the paying path below.
    if (pressed && pressed->getTag() == kDoubleTag) {
        WeakRef<Node> panelRef(panel);
        PlatformMessage::getInstance()->sendMessage(PlayVideo, "", [this, panelRef](const char*) {
            // With the panel gone the round is already settled, so the callback leaves before it
            // touches any member.
            if (!panelRef.get()) return;
            session_.setRewardFactor(2);
            if (MenuItemSprite* doubleButton = resultButton(panelRef.get(), kDoubleTag)) doubleButton->setEnabled(false);
            OnshowResultOk(nullptr);
        });
        return;
    }
    // Read before the store is set back to 0 further down; the reward and the trace both depend on
    // this copy.
    const int level = UserDefault::getInstance()->getIntegerForKey(keys::kActModeLevel, 0);
    const int factor = session_.rewardFactor();
    int paid = 0;
    if (!session_.isLevelPaid()) {
        // Traced first, since the score is read at the time of the call and moveEndCallback hands
        // control to resultClosed.
        traceResult(level, 0);
        moveEndCallback();
    } else {
        // Both buttons: after a video the get button would otherwise pay a second time.
        for (int tag : {kGetTag, kDoubleTag})
            if (MenuItemSprite* button = resultButton(panel, tag)) button->setEnabled(false);
        if (Node* star = session_.flyingStar()) {
            star->setOpacity(255);
            // The end waits for the timers of the frame: entered from the actions, before the
            // layer's update, game over would lose a frame of its 3.5 s.
            star->runAction(Sequence::create(
                MoveTo::create(0.5f, Vec2(620, 950)), FadeOut::create(0.2f),
                CallFunc::create(
                    [this] { root_.scheduleOnce([this](float) { moveEndCallback(); }, 0.f, "resultEnd"); }),
                nullptr));
        } else {
            // Without a star the end still waits as long as its flight would take: 0.5 s of moving
            // plus 0.2 s of fading.
            root_.scheduleOnce([this](float) { moveEndCallback(); }, 0.7f, "resultEnd");
        }
        // Stars are credited at once, not when the star lands. Level 7 after a video: 2 × 15 = 30,
        // then 2 × 5 = 10 more, so 40 are paid and traced.
        paid = factor * getLvRward(level);
        props_.shop().addProp(PROP_LUCKY_STAR, paid);
        if (level > kBonusLevel) {
            props_.shop().addProp(PROP_LUCKY_STAR, factor * kBonusStars);
            paid += factor * kBonusStars;
        }
        traceResult(level, paid);
    }
    auto* store = UserDefault::getInstance();
    // The next run starts from level 0, whichever path was taken above.
    store->setIntegerForKey(keys::kActModeLevel, 0);
    store->flush();
    PlatformMessage::getInstance()->sendMessage(ShowInterstitial, "");
    // On the unpaid path resultClosed has already run by now, so its handler must not destroy this
    // object.
    session_.setRewardFactor(1);
}

void ActivityResult::traceResult(int level, int stars) {
    if (!events_.traced) return;
    Json::Value f;
    f["level"] = level;
    f["score"] = progress_.score();
    f["stars"] = stars;
    events_.traced("actresult", f);
}

void ActivityResult::moveEndCallback() {
    popup_.showPopup(false, false);
    if (Node* panel = root_.getChildByTag(ActivitySession::kPanelTag)) {
        // This may run inside the panel's own menu: it lives until the frame ends.
        panel->retain();
        panel->autorelease();
        panel->removeFromParent();
    }
    if (Node* star = session_.flyingStar()) star->removeFromParentAndCleanup(true);
    session_.setFlyingStar(nullptr);
    // The stars were added in OnshowResultOk; the balance label is refreshed only here, after the
    // star's flight. Clearing the flag keeps a further call from repeating it.
    if (session_.isLevelPaid()) {
        props_.shop().RefreshLuckStarsLabel(0.f);
        session_.setLevelPaid(false);
    }
    // Last, so the handler finds the panel detached, the star forgotten and the paid flag cleared.
    if (events_.resultClosed) events_.resultClosed();
}
