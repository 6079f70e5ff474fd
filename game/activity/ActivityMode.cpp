// The activity mode's play screen: its labels in place of the stage's, the red warning
// frame, the timed prop layout, and the intro panel's two buttons. The clock is in
// ActivityClock.cpp, the levels in ActivityRank.cpp, the result panel in ActivityResult.cpp,
// the intro's opening in ActivityIntro.cpp.
#include "game/activity/ActivityMode.h"

#include "game/board/Block.h"
#include "game/board/BoardView.h"
#include "game/board/DrawLayer.h"
#include "game/bridge/HostBridge.h"
#include "game/props/PropController.h"
#include "game/ui/Popup.h"

namespace {
constexpr int kWarningFrameZ = 1000;
constexpr int kBridgeTag = 206;
// The warning frame's own tag, so that a stale frame is found and removed with the bridge.
constexpr int kWarningFrameTag = 2061;
}  // namespace

ActivityMode::ActivityMode(std::unique_ptr<ActivitySession> session, engine::Node& root, StageProgress& progress,
                           ActivityEvents events, Popup& popup, PropController& props)
    : session_(std::move(session)),
      root_(root),
      events_(std::move(events)),
      popup_(popup),
      props_(props),
      rank_(*session_, root, progress, events_),
      clock_(*session_, root, progress, events_, props),
      result_(*session_, root, progress, events_, popup, props),
      intro_(*session_, root, popup, [this] { startFromIntro(); }, [this] { leaveIntro(); }) {}

ActivityMode::~ActivityMode() = default;

void ActivityMode::showActivityLabels() {
    if (auto* label = askedLabel(events_.stageLabel)) label->setVisible(false);
    if (auto* label = askedLabel(events_.targetLabel)) label->setVisible(false);
    if (events_.labelsShown) events_.labelsShown();
    if (auto* label = askedLabel(events_.timeLabel)) label->setVisible(true);
}

void ActivityMode::startFromIntro() {
    popup_.showPopup(false, false);
    session_->setActive(true);
    showActivityLabels();
    if (events_.introStarted) events_.introStarted();
    HostBridge::trackEvent("点击流星试炼");
}

void ActivityMode::leaveIntro() {
    popup_.showPopup(false, false);
    if (events_.introLeft) events_.introLeft();
}

void ActivityMode::showBridge() {
    clock_.startActClock();
    root_.removeChildByTag(kWarningFrameTag);
    if (DrawLayer* frame = DrawLayer::create()) {
        frame->setVisible(false);
        root_.addChild(frame, kWarningFrameZ, kWarningFrameTag);
        session_->setWarningFrame(frame);
    }
    layoutTimedProps(true);
    rank_.updatePoint();
}

void ActivityMode::removeBridge() {
    root_.removeChildByTag(kBridgeTag);
    if (engine::Node* frame = session_->warningFrame()) frame->removeFromParentAndCleanup(true);
    session_->setWarningFrame(nullptr);
    layoutTimedProps(false);
    for (int tag = 6; tag <= 9; ++tag) root_.removeChildByTag(tag);
}

void ActivityMode::layoutTimedProps(bool timed) {
    const PropBar& bar = props_.bar();
    engine::MenuItemSprite* addTime = bar.button(PROP_ADDTIME);
    engine::MenuItemSprite* brush = bar.button(PROP_PENCIL);
    engine::MenuItemSprite* hammer = bar.button(PROP_HAMMER);
    engine::MenuItemSprite* shuffle = bar.button(PROP_SHUFFLE);
    if (addTime) addTime->setVisible(timed);
    if (brush) brush->setVisible(!timed);
    if (timed) {
        // Above the board: the centre of a row 10, raised by 11 scaled units.
        const float y = BoardView::originBlockPositionAtRow(kBoardSize, 0).y + 11.f * Block::s_scale.height;
        if (addTime) addTime->setPosition(458.f, y);
        if (hammer) hammer->setPosition(594.f, y);
        if (shuffle) shuffle->setPosition(524.f, y);
    } else {
        if (hammer) hammer->setPosition(594.f, 832.f);
        if (shuffle) shuffle->setPosition(524.f, 832.f);
    }
}
