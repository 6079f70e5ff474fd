#include "game/persistence/SaveNotice.h"

#include <mutex>

#include "engine/base/Director.h"
#include "engine/platform/UserDefault.h"
#include "game/bridge/HostBridge.h"
#include "game/content/LanguageUtil.h"

namespace save {

void watchForUnsavableStore() {
    static std::once_flag installed;
    std::call_once(installed, [] {
        engine::Director::getInstance()->addFrameHook([] {
            // A toast needs a screen to be drawn on; the notice waits for the first one.
            if (!engine::Director::getInstance()->getRunningScene()) return;
            if (!engine::UserDefault::getInstance()->takeCannotSaveNotice()) return;
            HostBridge::showMsg(textForKey("SaveUnavailable"));
        });
    });
}

}  // namespace save
