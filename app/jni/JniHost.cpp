// The Java host's two entry points, each looked up when it is called (the host may load its
// classes late); a failed lookup does nothing more than its one log line.
#include "app/jni/JniHost.h"

#include "app/jni/JniUtils.h"

namespace glimzo::jni {

void JniHost::receivePlatformMessage(const std::string& text, int type, int arg) {
    JNIEnv* env = currentEnv();
    std::optional<StaticMethod> method = findStaticMethod(env, kCoreClass, kReceiveName, kReceiveSignature);
    if (!method) return;
    LocalRef<jstring> javaText = toJavaString(env, text);
    env->CallStaticVoidMethod(method->owner.get(), method->id, javaText.get(), static_cast<jint>(type),
                              static_cast<jint>(arg));
    clearPendingException(env, "MorrowAndroid.ReceivePlatformMessage");
}

bool JniHost::showLotteryPopup(int type, int level, int award, int props, int shareId) {
    JNIEnv* env = currentEnv();
    // The lottery logs its own line for a missing popup (PlatformMessage::showLotteryPopup).
    std::optional<StaticMethod> method = findStaticMethod(env, kLotteryClass, kShowName, kShowSignature, false);
    if (!method) return false;
    env->CallStaticVoidMethod(method->owner.get(), method->id, static_cast<jint>(type), static_cast<jint>(level),
                              static_cast<jint>(award), static_cast<jint>(props), static_cast<jint>(shareId));
    clearPendingException(env, "Lottery.showx");
    return true;
}

}  // namespace glimzo::jni
