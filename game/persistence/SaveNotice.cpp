#include "game/persistence/SaveNotice.h"

#include <mutex>

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "game/bridge/HostBridge.h"
#include "game/content/LanguageUtil.h"

namespace save {

void takeFailedSaves() {
    // A save the writer thread could not write: the game says which, and the player
    // learns once that progress cannot be saved, as for the settings store.
    const auto failures = engine::FileUtils::getInstance()->takeWriteFailures();
    for (const auto& failure : failures)
        engine::logTagged(engine::LogLevel::Warn, "save", "%s could not be saved: %s", failure.name.c_str(),
                          failure.reason.c_str());
    if (!failures.empty()) engine::UserDefault::getInstance()->noteCannotSaveElsewhere();
}

void watchForUnsavableStore() {
    static std::once_flag installed;
    std::call_once(installed, [] {
        engine::Director::getInstance()->addFrameHook([] {
            takeFailedSaves();
            // A toast needs a screen to be drawn on; the notice waits for the first one.
            if (!engine::Director::getInstance()->getRunningScene()) return;
            if (!engine::UserDefault::getInstance()->takeCannotSaveNotice()) return;
            HostBridge::showMsg(textForKey("SaveUnavailable"));
        });
    });
}

void finishSaves() {
    engine::FileUtils::getInstance()->finishWrites();
    takeFailedSaves();
}

}  // namespace save
