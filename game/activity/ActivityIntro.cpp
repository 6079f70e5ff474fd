// The activity intro panel and its wait for the network time: a host that asked the game to
// wait (code 384) gets a waiting indicator until the time is known, at most a few seconds.
#include "game/activity/ActivityIntro.h"

#include <memory>

#include "engine/Engine.h"
#include "engine/base/Log.h"
#include "game/activity/ActivitySession.h"
#include "game/activity/StartLayer.h"
#include "game/bridge/HostBridge.h"
#include "game/content/LanguageUtil.h"
#include "game/content/ResourcePath.h"
#include "game/ui/Popup.h"

namespace {
constexpr const char* kWaitKey = "waitNetTime";
// The intro panel opens anyway when the host's time has not come in this long.
constexpr float kNetTimeWaitLimit = 6.0f;
}  // namespace

ActivityIntro::ActivityIntro(ActivitySession& session, engine::Node& root, Popup& popup, std::function<void()> start,
                             std::function<void()> back)
    : session_(session), root_(root), popup_(popup), start_(std::move(start)), back_(std::move(back)) {}

void ActivityIntro::showTipPop() {
    popup_.showPopup(true, false);
    engine::log("MainLayer::dateT == %lld, localT == %lld, subT == %f", HostBridge::netDate(),
                static_cast<long long>(engine::Clock::nowSeconds()), static_cast<double>(HostBridge::netElapsed()));
    showStartLayer();
}

void ActivityIntro::showStartLayer() {
    root_.removeChildByTag(ActivitySession::kPanelTag);
    if (startLayer* panel = startLayer::create(start_, back_))
        root_.addChild(panel, ActivitySession::kPanelTag, ActivitySession::kPanelTag);
}

void ActivityIntro::openActivityIntro() {
    // A host that asked the game to wait (code 384) opens the panel only once it knows the
    // time; the indicator stays up meanwhile, at most a few seconds.
    if (!HostBridge::isWaitingNeeded() || HostBridge::hasNetDate()) {
        showTipPop();
        return;
    }
    popup_.showPopup(true, false);
    root_.removeChildByTag(ActivitySession::kWaitingTag);
    auto* waiting = engine::LabelBMFont::create(ResourcePath::G2U(textForKey("AttendanceBook4")),
                                                ResourcePath::makeFntPath("wb.fnt"));
    if (waiting) {
        waiting->setPosition(320, 480);
        waiting->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::FadeTo::create(0.5f, 120), engine::FadeTo::create(0.5f, 255), nullptr)));
        root_.addChild(waiting, ActivitySession::kWaitingTag, ActivitySession::kWaitingTag);
    }
    session_.setWaitingNetTime(true);
    HostBridge::getNetTime();
    auto waited = std::make_shared<float>(0.f);
    root_.schedule(
        [this, waited](float dt) {
            *waited += dt;
            if (!session_.isWaitingNetTime()) {
                root_.unschedule(kWaitKey);
                return;
            }
            if (HostBridge::hasNetDate() || *waited >= kNetTimeWaitLimit) {
                root_.unschedule(kWaitKey);
                getNetTimeCallBack();
            }
        },
        0.f, kWaitKey);
}

void ActivityIntro::getNetTimeCallBack() {
    if (!session_.isWaitingNetTime()) return;
    session_.setWaitingNetTime(false);
    root_.removeChildByTag(ActivitySession::kWaitingTag);
    showStartLayer();
}
