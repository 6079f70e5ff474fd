// Entering and leaving the bonus stage: the score put aside, the two colour goals drawn from
// the shared random source, the goal display at the top and the bonus music.
#include "game/bonus/BonusStage.h"

#include <array>
#include <mutex>

#include "engine/base/Log.h"
#include "game/board/Block.h"
#include "game/board/BoardView.h"
#include "game/board/StageProgress.h"
#include "game/content/LanguageUtil.h"
#include "game/content/ResourcePath.h"
#include "game/content/SoundManager.h"
#include "game/persistence/BonusSave.h"
#include "game/props/PropController.h"
#include "game/props/SharedRandom.h"

using namespace engine;

namespace {

// The needed counts of the two goals (first drawn colour, second drawn colour).
constexpr std::array<std::pair<int, int>, 8> kGoalPairs = {
    {{15, 15}, {15, 17}, {10, 10}, {10, 15}, {12, 16}, {6, 6}, {8, 8}, {9, 9}}};

// The goal panels stand between the score and the top edge, left of the lucky-star
// balance; their counts are read at a glance while playing, so they are drawn at a
// readable size rather than squeezed into a strip.
constexpr float kGoalPanelHeight = 32.f;

Scale9Sprite* goalPanel(float width) {
    Scale9Sprite* panel = Scale9Sprite::create(ResourcePath::makeImagePath("bonus/bg_bonus_score.png"),
                                               Rect(10, 10.5f, 0, 0));
    panel->setContentSize(Size(width, kGoalPanelHeight));
    panel->setAnchorPoint(Vec2(0, 0));
    panel->setScale(Block::s_scale.width, Block::s_scale.height);
    return panel;
}

// The bitmap font and the block pictures are drawn for the board, so both are scaled to
// fit the panel.
constexpr float kGoalTextScale = 0.8f;
constexpr float kGoalIconScale = 0.45f;
constexpr float kGoalWidth = 130.f;

LabelBMFont* goalText(const std::string& text, const Vec2& anchor, const Vec2& at) {
    LabelBMFont* label = LabelBMFont::create(text, ResourcePath::makeFntPath("wb.fnt"));
    if (!label) label = LabelBMFont::create();
    label->setScale(kGoalTextScale);
    label->setAnchorPoint(anchor);
    label->setPosition(at);
    return label;
}

}  // namespace

BonusStage::BonusStage(std::unique_ptr<BonusRound> round, Node& root, StageProgress& progress, BonusEvents events,
                       BoardView& board, Popup& popup, PropController& props)
    : round_(std::move(round)),
      root_(root),
      progress_(progress),
      events_(std::move(events)),
      board_(board),
      props_(props),
      gift_(*round_, root, board, popup, props) {}

BonusStage::~BonusStage() = default;

BonusRound::Goals BonusStage::drawBonusGoals() {
    // The pair comes first, then the colours: the order the draws have always had.
    const auto& pair = kGoalPairs[static_cast<size_t>(std::rand() % static_cast<int>(kGoalPairs.size()))];
    std::array<int, 5> colours = {0, 1, 2, 3, 4};
    {
        std::lock_guard<std::mutex> hold(SharedRandom::mutex());
        std::mt19937& twister = SharedRandom::generator();
        for (uint32_t i = 0; i + 1 < colours.size(); ++i) {
            const uint32_t j = i + SharedRandom::uniform(twister, static_cast<uint32_t>(colours.size()) - 1 - i);
            std::swap(colours[i], colours[j]);
        }
    }
    BonusRound::Goals goals;
    goals[colours[0]] = {0, pair.first};
    goals[colours[1]] = {0, pair.second};
    return goals;
}

void BonusStage::startBonus(bool fromSave) {
    // A revived stage is never followed by a bonus stage.
    if (props_.shuffle().isUseRefreshItem()) {
        engine::log("bonus stage skipped: the stage was revived");
        if (fromSave) round_->goals().clear();
        return;
    }
    round_->setScoreBeforeBonus(progress_.score());
    progress_.setScore(0);
    round_->setKind(1);
    round_->setGiftOpening(false);
    progress_.setDisplayScore(0);
    if (auto* label = stageLabel()) label->setVisible(false);
    if (auto* label = targetLabel()) {
        label->stopAllActions();
        label->setVisible(false);
    }

    Scale9Sprite* panels[3] = {goalPanel(kGoalWidth), goalPanel(kGoalWidth), goalPanel(2 * kGoalWidth + 10)};
    const Vec2 places[3] = {Vec2(186, 874), Vec2(326, 874), Vec2(186, 912)};
    for (int i = 0; i < 3; ++i) {
        panels[i]->setPosition(places[i]);
        root_.addChild(panels[i], 10);
        round_->addGoalNode(panels[i]);
    }
    if (!fromSave) round_->goals() = drawBonusGoals();
    // The wide bar over the two goals names the stage and what it asks for.
    LabelBMFont* title = goalText(textForKey("BonusStageGoal"), Vec2(0.5f, 0.5f), Vec2(kGoalWidth + 5, kGoalPanelHeight / 2));
    const float room = 2 * kGoalWidth + 10 - 12;
    if (title->getContentSize().width * kGoalTextScale > room) title->setScale(room / title->getContentSize().width);
    panels[2]->addChild(title, 2);

    int i = 0;
    // Flat lists of integers, first goal first, as trace readers take them.
    Json::Value colours(Json::arrayValue), collected(Json::arrayValue), needed(Json::arrayValue);
    for (const auto& [colour, counts] : round_->goals()) {
        if (i >= BonusRound::kGoalCount) break;
        const float mid = kGoalPanelHeight / 2;
        LabelBMFont* count = goalText(stringFormat("%02d", counts.first), Vec2(0, 0.5f), Vec2(34, mid));
        panels[i]->addChild(count, 2);
        round_->setGoalLabel(i, count);
        Sprite* icon = Sprite::createWithSpriteFrameName(board_.getNameFromBlockColor(static_cast<BlockColor>(colour)));
        if (icon) {
            icon->setScale(kGoalIconScale);
            icon->setAnchorPoint(Vec2(0, 0.5f));
            icon->setPosition(2, mid);
            panels[i]->addChild(icon, 1);
        }
        panels[i]->addChild(goalText(stringFormat("/%02d", counts.second), Vec2(1, 0.5f), Vec2(kGoalWidth - 4, mid)), 2);
        colours.append(colour);
        collected.append(counts.first);
        needed.append(counts.second);
        ++i;
    }
    Json::Value fields(Json::objectValue);
    fields["colors"] = colours;
    fields["collected"] = collected;
    fields["needed"] = needed;
    fields["resumed"] = fromSave;
    if (events_.traced) events_.traced("bonus", fields);
    SoundManager::sharedManager()->playBGM(19);
}

void BonusStage::stopBonus(bool removeRecord) {
    if (round_->kind() == 0) return;
    progress_.setScore(round_->scoreBeforeBonus());
    round_->setKind(0);
    progress_.setDisplayScore(round_->scoreBeforeBonus());
    if (auto* label = stageLabel()) label->setVisible(true);
    if (auto* label = targetLabel()) label->setVisible(true);
    round_->goals().clear();
    if (removeRecord) {
        save::removeBonusGame();
        // The bonus stage was played to its end: one use of its gift is spent.
        if (events_.playedOut) events_.playedOut(progress_.stage() + 1);
    }
    round_->removeGoalLabels();
    SoundManager::sharedManager()->stopBGM();
}

LabelBMFont* BonusStage::stageLabel() const { return events_.stageLabel ? events_.stageLabel() : nullptr; }

LabelBMFont* BonusStage::targetLabel() const { return events_.targetLabel ? events_.targetLabel() : nullptr; }

void BonusStage::refreshBonusGoalLabels() {
    int i = 0;
    for (const auto& [color, counts] : round_->goals()) {
        if (i >= BonusRound::kGoalCount) break;
        if (auto* label = round_->goalLabel(i)) label->setString(stringFormat("%02d", counts.first));
        ++i;
    }
}
