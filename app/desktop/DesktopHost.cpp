/*
 * Answers the game's platform messages on a desktop, where no Java side does it. A request enters
 * through receivePlatformMessage, is sorted by the duty HostCodes gives its number, and ends in a
 * queued reply, an analytics line, a log entry, a toast or an overlay. At most one overlay is
 * tracked, through a retained pointer that showOverlay sets and endOverlay clears; its timer, a
 * tap and skipOverlay all finish there. Call install before expecting requests, since that is what
 * registers the object with PlatformMessage.
 */
#include "app/desktop/DesktopHost.h"

#include <fstream>

#include <json/json.h>

#include "engine/Engine.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "game/bridge/HostBridge.h"
#include "game/bridge/HostCodes.h"
#include "game/bridge/PlatformMessage.h"
#include "game/content/ResourcePath.h"
#include "game/flow/PlayLayerProbe.h"
#include "game/online/LotteryDialog.h"

using namespace engine;

namespace glimzo {

namespace {
// Toasts are added one level below this, so an overlay covers a toast in the same scene.
constexpr int kOverlayZ = 100000;

// Empty indentation puts the whole value on one line, which appendAnalytics relies on to keep one
// record per line.
std::string compactJson(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, value);
}
}  // namespace

DesktopHost::DesktopHost(DesktopHostSettings s) : settings(std::move(s)) {}

DesktopHost::~DesktopHost() {
    // An overlay still up at exit goes with the scene tree; it is not touched here.
    overlay = nullptr;
    // Another host may have been installed since; clearing the pointer without this test would cut
    // that one off.
    if (installed && PlatformMessage::getHost() == this) PlatformMessage::setHost(nullptr);
}

void DesktopHost::install() {
    PlatformMessage::setHost(this);
    installed = true;
}

std::string DesktopHost::versionReport() const {
    Json::Value report(Json::objectValue);
    report["versionCode"] = settings.versionCode;
    report["versionName"] = settings.versionName;
    report["vantorChannel"] = "desktop";
    report["imsi"] = 0;
    // Typed as an array from the start, so a host without plugs reports [] and not null.
    Json::Value plugs(Json::arrayValue);
    for (const std::string& plug : settings.plugs) plugs.append(plug);
    report["plugs"] = plugs;
    return compactJson(report);
}

std::string DesktopHost::netTimeReply() {
    Json::Value reply(Json::objectValue);
    const std::tm now = Clock::localTime();
    // tm_mon counts from 0, so January goes out as 1.
    reply["month"] = now.tm_mon + 1;
    reply["date"] = static_cast<Json::Int>(Clock::nowSeconds());
    return compactJson(reply);
}

// The lambda copies type and text because both may be gone when it runs. It does not capture this,
// so a queued reply does not depend on the host still existing.
void DesktopHost::reply(int type, const std::string& text) {
    // Like the phone host, answer later on the main thread, never inside the request.
    Director::getInstance()->getScheduler()->performFunctionInMainThread(
        [type, text] { PlatformMessage::getInstance()->receiveMessage(type, text.c_str()); });
}

void DesktopHost::receivePlatformMessage(const std::string& text, int type, int /*arg*/) {
    // What each number means comes from the table the Java hosts read too.
    switch (HostCodes::dutyOfMessage(type)) {
        case HostDuty::ReplyVersionReport:
            reply(type, versionReport());
            break;
        case HostDuty::ShowAdvert:
            if (settings.placeholderAdverts)
                showOverlay(OverlayKind::Advert);
            else
                engine::logTagged(LogLevel::Debug, "host", "no advert to show");
            break;
        case HostDuty::RecordAnalytics:
            appendAnalytics(text);
            break;
        // No reply is sent here: the answer depends on how the overlay ends, so endOverlay gives
        // it.
        case HostDuty::PlayRewardedVideo:
            showOverlay(OverlayKind::Video);
            break;
        case HostDuty::EndGame:
            engine::logTagged(LogLevel::Info, "host", "exit requested");
            Director::getInstance()->end();
            break;
        // The number only says that a command follows; the text selects it, hence the second
        // lookup. Commands other than the video question are just logged.
        case HostDuty::RunCommand:
            if (HostCodes::dutyOfCommand(text) == HostDuty::ReplyVideoReady) {
                reply(type, settings.videoReady ? "1" : "0");
            } else {
                engine::logTagged(LogLevel::Info, "host", "button command \"%s\"", text.c_str());
            }
            break;
        case HostDuty::ShowToast:
            showToast(text);
            break;
        case HostDuty::ReplyNetTime:
            reply(type, netTimeReply());
            break;
        case HostDuty::OpenLegalPage:
            // Pages are counted from OptionButton1: that number logs as page 1, the next one as
            // page 2.
            engine::logTagged(LogLevel::Info, "host", "legal page %d requested", type - OptionButton1 + 1);
            break;
        default:
            engine::logTagged(LogLevel::Info, "host", "message %d \"%s\"", type, text.c_str());
            break;
    }
}

// The fifth number reaches only the log, as the toast is built from the first four. The result is
// true even when no scene is running to carry the toast.
bool DesktopHost::showLotteryPopup(int a, int b, int c, int d, int e) {
    engine::logTagged(LogLevel::Info, "host", "lottery popup %d %d %d %d %d", a, b, c, d, e);
    // The phone host shows its own event page; here the event's five numbers become a toast.
    // (type, level, award, props, share id)
    showToast(eventRewardText(a, b, c, d));
    return true;
}

void DesktopHost::appendAnalytics(const std::string& name) {
    // The phone host pulls the event's details through the bridge's getters; so does this one.
    Json::Value line(Json::objectValue);
    line["time"] = static_cast<Json::Int64>(Clock::nowSeconds());
    line["frame"] = static_cast<Json::Int64>(Director::getInstance()->getTotalFrames());
    line["event"] = name;
    const PlayLayerProbe::HostEvent event = PlayLayerProbe::lastHostEvent();
    if (event.state == 2) line["label"] = event.label;
    // Comes after the event has been read and before the file is touched, so the event is marked
    // even if nothing can be written.
    HostBridge::markEventTaken();
    const std::string path = FileUtils::getInstance()->writablePathFor("analytics.jsonl");
    if (path.empty()) return;
    // Opened for each event in append mode, so lines from earlier runs stay and the stream is
    // flushed and closed on return. Binary mode keeps the line end a single byte on every
    // platform.
    std::ofstream out(path, std::ios::app | std::ios::binary);
    if (!out) {
        engine::logTagged(LogLevel::Warn, "host", "cannot append to %s", path.c_str());
        return;
    }
    out << compactJson(line) << '\n';
}

void DesktopHost::showOverlay(OverlayKind kind) {
    Scene* scene = Director::getInstance()->getRunningScene();
    // There is one pointer, one kind and one countdown, so a request made while an overlay is up
    // is dropped.
    if (!scene || overlay) return;
    const Size win = Director::getInstance()->getWinSize();
    auto* layer = LayerColor::create(Color4B(0, 0, 0, 220), win.width, win.height);
    auto* label = LabelBMFont::create(kind == OverlayKind::Advert ? "AD" : "VIDEO",
                                      ResourcePath::makeFntPath("wb.fnt"));
    label->setPosition(win.width / 2, win.height / 2 + 40);
    label->setScale(2.0f);
    layer->addChild(label);
    auto* hint = LabelBMFont::create("tap to skip", ResourcePath::makeFntPath("bs.fnt"));
    hint->setPosition(win.width / 2, win.height / 2 - 60);
    layer->addChild(hint);
    // The overlay takes every touch; a tap ends it early.
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](Touch*, Event*) { return true; };
    listener->onTouchEnded = [this](Touch*, Event*) {
        // Deferred so that the overlay is not taken down inside its own touch callback. The timer
        // may have ended it by the time this runs, which is why skipOverlay tests the pointer.
        Director::getInstance()->getScheduler()->performFunctionInMainThread([this] { skipOverlay(); });
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, layer);
    overlayKind = kind;
    overlayLeft = static_cast<float>(settings.overlaySeconds);
    layer->schedule(
        [this](float dt) {
            overlayLeft -= dt;
            // The tolerance absorbs float rounding: 2.0 s less 120 steps of 1/60 s can leave a
            // tiny positive remainder, which would otherwise cost one more frame.
            if (overlayLeft <= 1e-4f) endOverlay(true);
        },
        "overlay");
    // This reference keeps the pointer valid even if the scene drops the layer first; endOverlay
    // gives it back.
    layer->retain();
    overlay = layer;
    scene->addChild(layer, kOverlayZ);
    engine::logTagged(LogLevel::Info, "host", "%s shown", kind == OverlayKind::Advert ? "advert" : "rewarded video");
}

void DesktopHost::skipOverlay() {
    if (overlay) endOverlay(false);
}

void DesktopHost::endOverlay(bool watched) {
    Node* layer = overlay;
    // Cleared before anything else, so a tap queued in the frame of the timeout finds no overlay
    // and cannot cause a second reply.
    overlay = nullptr;
    if (!layer) return;
    layer->unschedule("overlay");
    // The layer stays in the tree until RemoveSelf runs, so it is hidden for that time.
    layer->setVisible(false);
    // Removed on the next frame: this may run inside the overlay's own timer.
    layer->runAction(RemoveSelf::create());
    layer->release();
    // An advert sends no reply, however it ended.
    if (overlayKind == OverlayKind::Video) {
        // A video watched to the end is answered with its own number; a skipped one with
        // another, which ends the wait without the reward.
        reply(watched ? PlayVideo : NoReply, watched ? "1" : "0");
    }
}

void DesktopHost::showToast(const std::string& text) {
    Scene* scene = Director::getInstance()->getRunningScene();
    engine::logTagged(LogLevel::Info, "host", "message: %s", text.c_str());
    if (!scene) return;
    // Kept inside the screen with margins: a long text wraps onto more lines, on a dark
    // backing so that it reads over any screen.
    const Size win = Director::getInstance()->getWinSize();
    constexpr float kMargin = 40, kPadding = 14;
    auto* label = LabelBMFont::create(text, ResourcePath::makeFntPath("bs.fnt"));
    // On a screen 640 wide the text wraps at 640 - 2 * 54 = 532; the backing is then at most 560
    // wide, which leaves 40 on either side.
    label->setWidth(win.width - 2 * (kMargin + kPadding));
    label->setAlignment(TextHAlignment::Center);
    // Measured after setWidth, because wrapping changes the height the backing needs.
    const Size size = label->getContentSize();
    auto* toast = LayerColor::create(Color4B(0, 0, 0, 170), size.width + 2 * kPadding, size.height + 2 * kPadding);
    toast->setName("toast");
    // The fade runs on the backing; cascading makes the label fade with it.
    toast->setCascadeOpacityEnabled(true);
    // The position is the lower left corner, so half the size is taken off. The centre stays at
    // height 160 for any number of lines: a backing 60 high spans 130 to 190.
    toast->setPosition((win.width - toast->getContentSize().width) / 2, 160 - toast->getContentSize().height / 2);
    label->setPosition(toast->getContentSize().width / 2, toast->getContentSize().height / 2);
    toast->addChild(label);
    // Gone after 2 seconds in all. No pointer to the toast is kept, so several can be up at once.
    toast->runAction(Sequence::create(DelayTime::create(1.5f), FadeOut::create(0.5f), RemoveSelf::create(), nullptr));
    scene->addChild(toast, kOverlayZ - 1);
}

}  // namespace glimzo
