// The Java host behind the game's PlatformHost when the game runs inside a JVM: messages go
// to the static MorrowAndroid.ReceivePlatformMessage, lottery popups to Lottery.showx. What
// the host does with them is the Java side's business (host-java/). Depends on JniUtils.
#pragma once

#include "game/bridge/PlatformHost.h"

namespace glimzo::jni {

// PlatformHost for the shared library; calls Java on the calling (main) thread.
class JniHost : public PlatformHost {
public:
    static constexpr const char* kCoreClass = "com/morrow/androidSdk/core/MorrowAndroid";
    static constexpr const char* kReceiveName = "ReceivePlatformMessage";
    static constexpr const char* kReceiveSignature = "(Ljava/lang/String;II)V";
    static constexpr const char* kLotteryClass = "com/halden/glimzo/Lottery";
    static constexpr const char* kShowName = "showx";
    static constexpr const char* kShowSignature = "(IIIII)V";

    void receivePlatformMessage(const std::string& text, int type, int arg) override;
    bool showLotteryPopup(int type, int level, int award, int props, int shareId) override;
};

}  // namespace glimzo::jni
