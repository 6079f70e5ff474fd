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

// When the font or text gives no label, an empty one stands in, so callers can position and name
// the result without checking it first.
LabelBMFont* label(const std::string& text, const char* font) {
    LabelBMFont* l = LabelBMFont::create(ResourcePath::G2U(text), ResourcePath::makeFntPath(font));
    return l ? l : LabelBMFont::create();
}

// The frame both panels share: the panel, its title bar with "text_tishi.png" (the bar as
// tall as the picture and a margin), the pop-in.
Scale9Sprite* challengeFrame(const Size& size) {
    Scale9Sprite* panel = panels::panel(size);
    Scale9Sprite* bar = panels::titleBar(Size(220, 52), "text_tishi.png");
    bar->setPosition(size.width / 2, size.height - 4);
    panel->addChild(bar, 3);
    panel->setPosition(320, 480);
    // The panel starts at a tenth of its size and grows within 0.3 s to Block::s_scale, not to 1,
    // so a scale set by a caller would be overwritten by the running action.
    panel->setScale(0.1f);
    panel->runAction(ScaleTo::create(0.3f, Block::s_scale.width, Block::s_scale.height));
    return panel;
}

// A line of the panel in `font` at `scale`, or smaller when it would leave the panel's inside.
LabelBMFont* line(const std::string& text, const char* font, float scale, const Size& panel) {
    LabelBMFont* l = label(text, font);
    // The 70 units kept free leave 370 for text on the 440 wide offer and 330 on the 400 wide
    // finished panel.
    panels::fitWidth(l, panel.width - 70, scale);
    return l;
}

// The callback keeps the bare owner pointer, so the owner has to outlive every panel that carries
// this button.
MenuItemSprite* closeButton(ChallengePanels* owner, const Size& size) {
    MenuItemSprite* close = panels::imageButton("quit_button.png", [owner](Ref* s) { owner->OnChallengePanelClicked(s); });
    close->setTag(kCloseButton);
    // closeTopPanel finds the button by this name, while OnChallengePanelClicked picks the action
    // by the tag; both are needed for the back key to work.
    close->setName("close");
    close->setPosition(size.width - 8, size.height - 8);
    return close;
}

}  // namespace

bool ChallengePanels::isChallengePanelOpen() const {
    // No flag records an open panel: the tagged children of the play node are the only state, so
    // removing a panel by its tag is enough to mark it closed.
    const Node& scene = host_.playNode();
    return scene.getChildByTag(kChallengePanelTag) != nullptr || scene.getChildByTag(kChallengeFinishedTag) != nullptr;
}

void ChallengePanels::showChallengePanel() {
    if (isChallengePanelOpen()) return;
    // Called ahead of the claim check, so the host hears of the opening whichever of the two
    // panels comes up.
    host_.challengeOfferOpening();
    Challenge* challenge = Challenge::GetInstance();
    // A reward left unclaimed by an earlier run is what the challenge button shows first.
    if (challenge->isClaimPending()) {
        // This call raises the popup overlay itself, which is why the return comes before the
        // showPopup below.
        showChallengeFinishedPanel();
        return;
    }
    host_.showPopup(true, false);
    // The check can replace the goal, so it runs before the entry, the button's state, the hours
    // and the award are read; otherwise the panel could show a goal that is already over.
    challenge->checkChallenge();
    const ChallengeEntry entry = challenge->CurrentChallenge();

    const Size size(440, 320);
    Scale9Sprite* panel = challengeFrame(size);
    panel->setName("challenge");

    MenuItemSprite* close = closeButton(this, size);
    // An offer already taken (a local goal is taken as it is drawn) says so on its button,
    // which then closes the offer: the button never sits there doing nothing.
    const bool acceptable = challenge->canAccept();
    MenuItemSprite* accept = panels::textButton("common_button.png",
                                                textForKey(acceptable ? "MainLayerStr22" : "ChallengeAccepted"), "bs.fnt",
                                                [this](Ref* s) { OnChallengePanelClicked(s); });
    accept->setTag(acceptable ? kAcceptButton : kCloseButton);
    accept->setName("accept");
    accept->setPosition(size.width / 2, 62);
    // The button pulses between 0.9 and full size only while a press would accept something.
    if (acceptable)
        accept->runAction(
            RepeatForever::create(Sequence::create(ScaleTo::create(0.8f, 0.9f), ScaleTo::create(0.8f, 1.0f), nullptr)));
    Menu* menu = Menu::create();
    menu->addChild(close);
    menu->addChild(accept);
    menu->setPosition(0, 0);
    panel->addChild(menu, 4);

    const long long hours = challenge->hoursUntilNextNew();
    LabelBMFont* renewal = line(renewalText(hours), "bs.fnt", 0.7f, size);
    renewal->setPosition(size.width / 2, size.height - 64);
    panel->addChild(renewal, 2);
    LabelBMFont* level = line(formatKey("MainLayerStr23", entry.level), "bs.fnt", 0.7f, size);
    level->setPosition(size.width / 2, size.height - 98);
    panel->addChild(level, 2);
    LabelBMFont* goal = line(formatKey("MainLayerStr23_1", entry.level), "bs.fnt", 0.7f, size);
    LabelBMFont* stage = line(stringFormat("%d", entry.stage), "bs.fnt", 0.7f, size);
    stage->setName("stage");
    panels::addRow(panel, {goal, stage}, size.width / 2, size.height - 132);

    // The amount comes from TotalAward(), which includes the share for the player's level;
    // entry.award alone would show less than the claim pays.
    LabelBMFont* award = line(formatKey("MainLayerStr24", challenge->TotalAward()), "wol.fnt", 0.6f, size);
    award->setName("award");
    Sprite* star = panels::image("lucky_star.png");
    star->setScale(0.8f);
    panels::addRow(panel, {star, award}, size.width / 2, 136);

    host_.playNode().addChild(panel, 101, kChallengePanelTag);
}

// Reached from claimReady() as well as from showChallengePanel(). A second call while the panel is
// up changes nothing, and an open offer is taken down first so that the two do not overlap.
void ChallengePanels::showChallengeFinishedPanel() {
    Node& scene = host_.playNode();
    if (scene.getChildByTag(kChallengeFinishedTag)) return;
    scene.removeChildByTag(kChallengePanelTag);
    host_.showPopup(true, false);
    Challenge* challenge = Challenge::GetInstance();

    const Size size(400, 260);
    Scale9Sprite* panel = challengeFrame(size);
    panel->setName("challengeFinished");

    LabelBMFont* done = line(textForKey("MainLayerStr28"), "bs.fnt", 0.8f, size);
    done->setPosition(size.width / 2, size.height - 62);
    panel->addChild(done, 2);
    LabelBMFont* ready = line(textForKey("MainLayerStr28_1"), "bs.fnt", 0.7f, size);
    ready->setPosition(size.width / 2, size.height - 94);
    panel->addChild(ready, 2);
    LabelBMFont* award = label(stringFormat("×%d", challenge->TotalAward()), "db.fnt");
    award->setName("award");
    Sprite* star = panels::image("lucky_star.png");
    star->setScale(0.7f);
    panels::addRow(panel, {star, award}, size.width / 2, 118);

    MenuItemSprite* claim = panels::textButton("btn_long.png", textForKey("MainLayerStr27"), "bs.fnt",
                                               [this](Ref* s) { OnChallengePanelClicked(s); });
    claim->setTag(kClaimButton);
    claim->setName("claim");
    claim->setScale(0.8f);
    claim->setPosition(size.width / 2, 52);
    // Closed unclaimed, the reward waits: the challenge button offers it again.
    Menu* menu = Menu::createWithItem(claim);
    menu->addChild(closeButton(this, size));
    menu->setPosition(0, 0);
    panel->addChild(menu, 4);

    host_.playNode().addChild(panel, 101, kChallengeFinishedTag);
}

// One handler serves the buttons of both panels and the back key. A press that arrives once the
// panels are gone is dropped by the first check, so it cannot accept or claim again.
void ChallengePanels::OnChallengePanelClicked(Ref* sender) {
    if (!isChallengePanelOpen() || !sender) return;
    auto* button = dynamic_cast<Node*>(sender);
    if (!button) return;
    Node& scene = host_.playNode();
    switch (button->getTag()) {
        case kCloseButton:
            // Both panels' close buttons end here, so both tags are cleared without asking which
            // panel was open.
            scene.removeChildByTag(kChallengePanelTag);
            scene.removeChildByTag(kChallengeFinishedTag);
            break;
        case kAcceptButton:
            Challenge::GetInstance()->ActiveChallenge();
            // The button belongs to the panel, and removing the panel may free it, so it is greyed
            // and disabled before the removal and not touched afterwards.
            button->setColor(Color3B(128, 128, 128));
            if (auto* item = dynamic_cast<MenuItem*>(button)) item->setEnabled(false);
            scene.removeChildByTag(kChallengePanelTag);
            break;
        case kClaimButton:
            // The panel goes before the claim: showChallengeFinishedPanel() does nothing while its
            // panel exists, so a claimReady() raised during the claim would otherwise be lost.
            scene.removeChildByTag(kChallengeFinishedTag);
            Challenge::GetInstance()->claimReward();
            break;
        default: return;
    }
    // The level dialog under the panel (it opened the panel) keeps the overlay.
    if (!scene.getChildByTag(LevelIndicator::kDialogTag)) host_.showPopup(false, false);
}

std::string ChallengePanels::renewalText(long long hours) {
    // 47 hours still read as hours; 48 give (48 + 23) / 24 = 2 days, and 49 give 72 / 24 = 3 days.
    if (hours < 48) return formatKey("MainLayerStr26", hours);
    return formatKey("MainLayerStr26Days", (hours + 23) / 24);
}

bool ChallengePanels::closeTopPanel() {
    Node& scene = host_.playNode();
    for (int tag : {kChallengeFinishedTag, kChallengePanelTag}) {
        Node* panel = scene.getChildByTag(tag);
        if (!panel) continue;
        // The buttons sit one level down, inside the panel's Menu, so the search goes through the
        // menus and then their items.
        for (Node* child : panel->getChildren())
            if (dynamic_cast<Menu*>(child))
                for (Node* item : child->getChildren())
                    if (item->getName() == "close") {
                        // Going through the click handler gives the back key the same overlay
                        // handling as a press. The click removes the panel whose children are
                        // being walked, so the loops must be left at once.
                        OnChallengePanelClicked(item);
                        return true;
                    }
    }
    return false;
}

void ChallengePanels::payChallengeAward(int award) {
    host_.addProp(PROP_LUCKY_STAR, award);
    // Saved right after the balance changes, so a process that ends soon after the claim does not
    // lose the stars.
    host_.saveData();
    engine::log("challenge award %d paid", award);
}

int ChallengePanels::stagesPassed() const { return host_.stagesPassed(); }

// Only the dot appears for a new goal; unlike claimReady(), this opens no panel over the game.
void ChallengePanels::newGoalUnread() { host_.showIndicatorDot(); }

void ChallengePanels::stepTaken(const std::string& id, const char* action, int reward) {
    host_.challengeStep(id, action, reward);
}
