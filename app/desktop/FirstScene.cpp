#include "app/desktop/FirstScene.h"

#include <memory>

#include <json/value.h>

#include "app/desktop/Autoplay.h"
#include "app/desktop/DemoScene.h"
#include "app/desktop/DesktopHost.h"
#include "app/desktop/Loops.h"
#include "app/desktop/Trace.h"
#include "engine/Engine.h"
#include "game/flow/AppDelegate.h"
#include "game/flow/GameTrace.h"
#include "game/flow/MainLayer.h"
#include "game/bridge/HostBridge.h"

namespace glimzo {

namespace {
// The game's trace records as the runner's trace fields.
TraceFields toFields(const Json::Value& record) {
    TraceFields fields;
    for (const std::string& name : record.getMemberNames()) {
        if (name == "frame" || name == "event") continue;
        const Json::Value& v = record[name];
        if (v.isBool()) {
            fields.emplace_back(name, v.asBool());
        } else if (v.isIntegral()) {
            fields.emplace_back(name, static_cast<int64_t>(v.asInt64()));
        } else if (v.isDouble()) {
            fields.emplace_back(name, v.asDouble());
        } else if (v.isArray()) {
            std::vector<int64_t> list;
            for (const Json::Value& item : v) list.push_back(item.asInt64());
            fields.emplace_back(name, std::move(list));
        } else {
            fields.emplace_back(name, v.asString());
        }
    }
    return fields;
}

// The host and the built-in player live as long as the process.
std::unique_ptr<DesktopHost>& hostSlot() {
    static std::unique_ptr<DesktopHost> host;
    return host;
}
std::unique_ptr<Autoplay>& autoplaySlot() {
    static std::unique_ptr<Autoplay> autoplay;
    return autoplay;
}
}  // namespace

engine::Scene* createFirstScene(const AppOptions& options) {
    if (options.demo) {
        setBackgroundHooks({});
        return DemoScene::createScene();
    }
    // Minimising saves the game; so does every other end of the session.
    setBackgroundHooks({[] { AppDelegate::getInstance()->applicationDidEnterBackground(); },
                        [] { AppDelegate::getInstance()->applicationWillEnterForeground(); },
                        [] { AppDelegate::getInstance()->applicationWillTerminate(); }});
    // As wide as the game keeps it: every unsigned seed, on 32-bit ARM too.
    if (options.seed) MainLayer::setFixedSeed(static_cast<decltype(MainLayer::fixedSeed())>(*options.seed));

    DesktopHostSettings settings;
    settings.videoReady = options.videoReady;
    settings.plugs = options.plugs;
    settings.overlaySeconds = options.adSeconds;
#ifdef GLIMZO_VERSION
    settings.versionName = GLIMZO_VERSION;  // the about page shows what --version prints
#endif
    settings.placeholderAdverts = options.placeholderAdverts;
    hostSlot() = std::make_unique<DesktopHost>(settings);
    hostSlot()->install();
    // What a phone host pushes at start-up (announcement switches, operator, ...).
    for (int code : options.hostCodes) HostBridge::setMessage(code);

    if (traceEnabled()) {
        GameTrace::setSink([](const Json::Value& record) { traceEvent(record["event"].asString(), toFields(record)); });
    }
    if (options.autoplay) {
        autoplaySlot() = std::make_unique<Autoplay>(hostSlot().get(), options.autoplayActivity ? Autoplay::Mode::Activity : Autoplay::Mode::Classic);
        autoplaySlot()->install();
    }
    // The renderer keeps the design's shape in any window (bars outside it).
    return AppDelegate::getInstance()->applicationDidFinishLaunching();
}

void resetFirstScene() {
    autoplaySlot().reset();  // removes its frame hook
    hostSlot().reset();      // leaves the message channel if it is still the host
    setBackgroundHooks({});
}

}  // namespace glimzo
