// Fuzz target: what the host app sends the game. The first byte of an input picks the
// message, the rest is its content: the version report (JSON, message 0), the network
// time reply (JSON, message 27, delivered through the message channel to the waiting
// callback of the play layer or of the open attendance book), or a run of the codes the
// host pushes with setMessage (32-bit words). The real play layer runs in a headless scene,
// so the codes reach the dialogs they open.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzEnv.h"
#include "engine/Engine.h"
#include "game/bridge/HostBridge.h"
#include "game/bridge/PlatformMessage.h"
#include "game/flow/MainLayer.h"
#include "game/flow/PlayParts.h"
#include "game/online/GameConfig.h"
#include "game/progression/AttendanceBook.h"

namespace {

// The play layer of the running scene, started on the first call.
MainLayer* playLayer() {
    static const bool started = [] {
        MainLayer::setFixedSeed(7);
        engine::Director::getInstance()->runWithScene(MainLayer::scene());
        engine::Director::getInstance()->mainLoop();
        return true;
    }();
    (void)started;
    return MainLayer::findIn(engine::Director::getInstance()->getRunningScene());
}

// The attendance book, opened on the play layer once as the player opens it and kept alive
// here, so that a code closing it leaves a closed book (whose replies are dropped) rather
// than a freed one.
AttendanceBook* attendanceBook(MainLayer* layer) {
    static AttendanceBook* book = [layer] {
        layer->progression().showAttendanceBook();
        auto* opened = static_cast<AttendanceBook*>(layer->getChildByTag(AttendanceBook::kTag));
        if (opened) opened->retain();
        return opened;
    }();
    return book;
}

// Frames without drawing: a frame's drawing is most of its time, and what a message changes
// happens in its updates. The input's last frame is drawn (see the end of an input).
void step(int frames) {
    for (int i = 0; i < frames; ++i) engine::Director::getInstance()->stepFrame(false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzzenv::setUp();
    MainLayer* layer = playLayer();
    if (size == 0 || layer == nullptr) return 0;
    const uint8_t kind = data[0] % 4;
    // The channel hands texts over as C strings: they end at the first zero byte.
    const std::string text = fuzzenv::asText(data + 1, size - 1);
    switch (kind) {
        case 0: {
            GameConfig* config = GameConfig::GetInstance();
            config->SetVersionInfo(text);
            (void)config->hasChannel("huawei");
            config->reset();
            break;
        }
        case 1:
            HostBridge::getNetTime();
            PlatformMessage::getInstance()->receiveMessage(NetTime, text.c_str());
            step(1);
            break;
        case 2: {
            // At most eight codes an input, a frame after each.
            const std::size_t count = std::min<std::size_t>((size - 1) / 4, 8);
            for (std::size_t i = 0; i < count; ++i) {
                int32_t code = 0;
                std::memcpy(&code, data + 1 + 4 * i, 4);
                HostBridge::setMessage(code);
                step(1);
            }
            break;
        }
        default:
            if (AttendanceBook* book = attendanceBook(layer)) {
                book->GetNetTime();
                PlatformMessage::getInstance()->receiveMessage(NetTime, text.c_str());
                step(1);
            }
            break;
    }
    // What the input opened or changed, drawn once.
    engine::Director::getInstance()->drawScene();
    HostBridge::reset();
    PlatformMessage::getInstance()->reset();
    return 0;
}
