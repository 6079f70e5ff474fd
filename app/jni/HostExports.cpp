// The functions the Java host calls, under the names its classes encode
// (com.morrow.androidSdk.core.MorrowAndroid, com.halden.glimzo.utils.VantorJNI), and
// JNI_OnLoad. Each converts its arguments on the calling thread and hands the work to the
// main thread through the gate; the game's side of each is HostEntry.
#include <jni.h>

#include <string>

#include "app/jni/JniUtils.h"
#include "app/jni/MainThreadGate.h"
#include "engine/base/Log.h"
#include "game/bridge/HostEntry.h"

using glimzo::jni::MainThreadGate;
using glimzo::jni::toJavaString;
using glimzo::jni::toUtf8;

extern "C" {

// The JavaVM is stored before the version is returned, because currentEnv() yields null until
// setJavaVM() has run. The JVM refuses to load a library whose returned version it does not
// support.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    glimzo::jni::setJavaVM(vm);
    return glimzo::jni::kJniVersion;
}

JNIEXPORT void JNICALL Java_com_morrow_androidSdk_core_MorrowAndroid_nativeMessage(JNIEnv* env, jclass /*cls*/,
                                                                                    jint type, jstring text) {
    std::string reply = toUtf8(env, text);
    const size_t bytes = reply.size();
    MainThreadGate::instance().post(
        [type, reply = std::move(reply)] { HostEntry::nativeMessage(static_cast<int>(type), reply); }, bytes);
}

JNIEXPORT void JNICALL Java_com_halden_glimzo_utils_VantorJNI_sendMessage(JNIEnv* /*env*/, jclass /*cls*/, jint code) {
    MainThreadGate::instance().post([code] { HostEntry::sendMessage(static_cast<int>(code)); });
}

JNIEXPORT jint JNICALL Java_com_halden_glimzo_utils_VantorJNI_getEventState(JNIEnv* /*env*/, jclass /*cls*/) {
    // A value has to go back to Java, so this uses read() and not post(): it runs on the calling
    // thread, waits there while another thread holds the section, and works without a session too.
    return static_cast<jint>(MainThreadGate::instance().read([] { return HostEntry::getEventState(); }));
}

JNIEXPORT jstring JNICALL Java_com_halden_glimzo_utils_VantorJNI_getEventString(JNIEnv* env, jclass /*cls*/) {
    const std::string text = MainThreadGate::instance().read([] { return HostEntry::getEventString(); });
    // release() gives up ownership, since the LocalRef would otherwise delete the reference before
    // Java receives it. If the string could not be made, Java gets null.
    return toJavaString(env, text).release();
}

JNIEXPORT jstring JNICALL Java_com_halden_glimzo_utils_VantorJNI_getLabelString(JNIEnv* env, jclass /*cls*/) {
    const std::string text = MainThreadGate::instance().read([] { return HostEntry::getLabelString(); });
    return toJavaString(env, text).release();
}

JNIEXPORT void JNICALL Java_com_halden_glimzo_utils_VantorJNI_sendData(JNIEnv* env, jclass /*cls*/, jint key,
                                                                       jstring text) {
    std::string value = toUtf8(env, text);
    const size_t bytes = value.size();
    MainThreadGate::instance().post(
        [key, value = std::move(value)] { HostEntry::sendData(static_cast<int>(key), value); }, bytes);
}

JNIEXPORT void JNICALL Java_com_halden_glimzo_utils_VantorJNI_sendNumber(JNIEnv* /*env*/, jclass /*cls*/, jint a,
                                                                         jint b, jint c) {
    // The three numbers are captured by value, because a queued closure outlives this call's
    // parameters.
    MainThreadGate::instance().post(
        [a, b, c] { HostEntry::sendNumber(static_cast<int>(a), static_cast<int>(b), static_cast<int>(c)); });
}

JNIEXPORT void JNICALL Java_com_halden_glimzo_utils_VantorJNI_sendTime(JNIEnv* env, jclass /*cls*/, jint date,
                                                                       jstring text) {
    // Each UTF-16 unit is at least one UTF-8 byte: a text with more units than the game
    // takes bytes is refused before it is copied (HostEntry::sendTime refuses the rest).
    if (text && static_cast<size_t>(env->GetStringLength(text)) > HostEntry::kMaxDateStateBytes) {
        engine::logTagged(engine::LogLevel::Warn, "jni", "sendTime: a date state of %d characters refused (at most %zu bytes)",
                          static_cast<int>(env->GetStringLength(text)), HostEntry::kMaxDateStateBytes);
        return;
    }
    std::string state = toUtf8(env, text);
    const size_t bytes = state.size();
    MainThreadGate::instance().post(
        [date, state = std::move(state)] { HostEntry::sendTime(static_cast<int>(date), state); }, bytes);
}

}  // extern "C"
