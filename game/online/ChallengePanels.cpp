// The challenge panels: the offer of the current challenge with its accept button (opened
// from the level dialog), and the finished panel whose button claims the award once; and
// what the challenge state tells the play scene.
#include "game/online/ChallengePanels.h"

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "game/board/Block.h"
#include "game/content/LanguageUtil.h"
#include "game/content/ResourcePath.h"
#include "game/online/OnlineHost.h"
#include "game/progression/LevelIndicator.h"
#include "game/ui/Panels.h"

using namespace engine;

namespace {

// Button tags of both panels.
enum : int { kCloseButton = 0, kAcceptButton = 1, kClaimButton = 2 };

LabelBMFont* label(const std::string& text, const char* font) {
    LabelBMFont* l = LabelBMFont::create(ResourcePath::G2U(text), ResourcePath::makeFntPath(font));
    return l ? l : LabelBMFont::create();
}

// The frame both panels share: the panel, its title bar with "text_tishi.png", the pop-in.
Scale9Sprite* challengeFrame(const Size& size, float titleX) {
    Scale9Sprite* panel = panels::panel(size);
    Scale9Sprite* bar = panels::nineSlice("title_image.png", Size(191, 26), 13, 13);
    bar->setPosition(titleX, size.height - 10);
    Sprite* tishi = panels::image("text_tishi.png");
    tishi->setPosition(94, 13);
    bar->addChild(tishi);
    panel->addChild(bar, 3);
    panel->setPosition(320, 480);
    panel->setScale(0.1f);
    panel->runAction(ScaleTo::create(0.3f, Block::s_scale.width, Block::s_scale.height));
    return panel;
}

}  // namespace

bool ChallengePanels::isChallengePanelOpen() const {
    const Node& scene = host_.playNode();
    return scene.getChildByTag(kChallengePanelTag) != nullptr || scene.getChildByTag(kChallengeFinishedTag) != nullptr;
}

void ChallengePanels::showChallengePanel() {
    if (isChallengePanelOpen()) return;
    host_.challengeOfferOpening();
    Challenge* challenge = Challenge::GetInstance();
    // A reward left unclaimed by an earlier run is what the challenge button shows first.
    if (challenge->isClaimPending()) {
        showChallengeFinishedPanel();
        return;
    }
    host_.showPopup(true, false);
    challenge->checkChallenge();
    const ChallengeEntry entry = challenge->CurrentChallenge();

    const Size size(280, 230);
    Scale9Sprite* panel = challengeFrame(size, 146);
    panel->setName("challenge");

    MenuItemSprite* close = panels::imageButton("quit_button.png", [this](Ref* s) { OnChallengePanelClicked(s); });
    close->setTag(kCloseButton);
    close->setName("close");
    close->setPosition(size.width - 8, size.height - 8);
    MenuItemSprite* accept = panels::textButton("common_button.png", textForKey("MainLayerStr22"), "bs.fnt",
                                                [this](Ref* s) { OnChallengePanelClicked(s); });
    accept->setTag(kAcceptButton);
    accept->setName("accept");
    accept->setPosition(size.width / 2, 40);
    if (challenge->canAccept()) {
        accept->runAction(
            RepeatForever::create(Sequence::create(ScaleTo::create(0.8f, 0.8f), ScaleTo::create(0.8f, 1.0f), nullptr)));
    } else {
        accept->setColor(Color3B(128, 128, 128));
        accept->setEnabled(false);
    }
    Menu* menu = Menu::create();
    menu->addChild(close);
    menu->addChild(accept);
    menu->setPosition(0, 0);
    panel->addChild(menu, 4);

    const long long hours = challenge->hoursUntilNextNew();
    LabelBMFont* renewal = label(formatKey("MainLayerStr26", hours), "bs.fnt");
    renewal->setScale(0.7f);
    renewal->setPosition(size.width / 2, size.height - 50);
    panel->addChild(renewal, 2);
    LabelBMFont* level = label(formatKey("MainLayerStr23", entry.level), "bs.fnt");
    level->setScale(0.7f);
    level->setPosition(size.width / 2, size.height - 73);
    panel->addChild(level, 2);
    LabelBMFont* goal = label(formatKey("MainLayerStr23_1", entry.level), "bs.fnt");
    goal->setScale(0.7f);
    goal->setPosition(size.width / 2 - 12, size.height - 95);
    panel->addChild(goal, 2);
    LabelBMFont* stage = label(stringFormat("%d", entry.stage), "bs.fnt");
    stage->setName("stage");
    stage->setScale(0.7f);
    stage->setAnchorPoint(Vec2(0, 0.5f));
    stage->setPosition(goal->getPositionX() + goal->getContentSize().width * 0.35f + 4, size.height - 95);
    panel->addChild(stage, 2);

    LabelBMFont* award = label(formatKey("MainLayerStr24", challenge->TotalAward()), "wol.fnt");
    award->setName("award");
    award->setScale(0.6f);
    award->setAnchorPoint(Vec2(0, 0.5f));
    award->setPosition(size.width / 2 + 10, 98);
    panel->addChild(award, 2);
    Sprite* star = panels::image("lucky_star.png");
    star->setScale(0.8f);
    star->setPosition(size.width / 2 + 6 - star->getContentSize().width * 0.4f, 98);
    panel->addChild(star, 2);

    host_.playNode().addChild(panel, 101, kChallengePanelTag);
}

void ChallengePanels::showChallengeFinishedPanel() {
    Node& scene = host_.playNode();
    if (scene.getChildByTag(kChallengeFinishedTag)) return;
    scene.removeChildByTag(kChallengePanelTag);
    host_.showPopup(true, false);
    Challenge* challenge = Challenge::GetInstance();

    const Size size(281, 167);
    Scale9Sprite* panel = challengeFrame(size, 160);
    panel->setName("challengeFinished");

    LabelBMFont* done = label(textForKey("MainLayerStr28"), "bs.fnt");
    done->setScale(0.8f);
    done->setPosition(size.width / 2, size.height - 36);
    panel->addChild(done, 2);
    LabelBMFont* ready = label(textForKey("MainLayerStr28_1"), "bs.fnt");
    ready->setScale(0.7f);
    ready->setPosition(size.width / 2, size.height - 58);
    panel->addChild(ready, 2);
    LabelBMFont* award = label(stringFormat("×%d", challenge->TotalAward()), "db.fnt");
    award->setName("award");
    Sprite* star = panels::image("lucky_star.png");
    star->setScale(0.7f);
    panels::addRow(panel, {star, award}, size.width / 2, 75);  // clear of "Your reward is ready" above

    MenuItemSprite* claim = panels::textButton("btn_long.png", textForKey("MainLayerStr27"), "bs.fnt",
                                               [this](Ref* s) { OnChallengePanelClicked(s); });
    claim->setTag(kClaimButton);
    claim->setName("claim");
    claim->setScale(0.7f);
    claim->setPosition(size.width / 2, 34);
    Menu* menu = Menu::createWithItem(claim);
    menu->setPosition(0, 0);
    panel->addChild(menu, 4);

    host_.playNode().addChild(panel, 101, kChallengeFinishedTag);
}

void ChallengePanels::OnChallengePanelClicked(Ref* sender) {
    if (!isChallengePanelOpen() || !sender) return;
    auto* button = dynamic_cast<Node*>(sender);
    if (!button) return;
    Node& scene = host_.playNode();
    switch (button->getTag()) {
        case kCloseButton: scene.removeChildByTag(kChallengePanelTag); break;
        case kAcceptButton:
            Challenge::GetInstance()->ActiveChallenge();
            button->setColor(Color3B(128, 128, 128));
            if (auto* item = dynamic_cast<MenuItem*>(button)) item->setEnabled(false);
            scene.removeChildByTag(kChallengePanelTag);
            break;
        case kClaimButton:
            scene.removeChildByTag(kChallengeFinishedTag);
            Challenge::GetInstance()->claimReward();
            break;
        default: return;
    }
    // The level dialog under the panel (it opened the panel) keeps the overlay.
    if (!scene.getChildByTag(LevelIndicator::kDialogTag)) host_.showPopup(false, false);
}

void ChallengePanels::payChallengeAward(int award) {
    host_.addProp(PROP_LUCKY_STAR, award);
    host_.saveData();
    engine::log("challenge award %d paid", award);
}

int ChallengePanels::stagesPassed() const { return host_.stagesPassed(); }

void ChallengePanels::newGoalUnread() { host_.showIndicatorDot(); }

void ChallengePanels::stepTaken(const std::string& id, const char* action, int reward) {
    host_.challengeStep(id, action, reward);
}
