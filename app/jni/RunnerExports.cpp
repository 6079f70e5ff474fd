// The functions of our own host classes: com.halden.glimzo.host.NativeGame starts the game,
// steps its frames and stops it (the part a platform leaves to its host's start-up), and
// com.halden.glimzo.host.GameProbe lets a host's tests and diagnostics ask the game what it
// did with their calls and make it send what a player would make it send. Every call into
// the game goes through the main-thread gate.
#include <jni.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "app/jni/GameSession.h"
#include "app/jni/JniUtils.h"
#include "app/jni/MainThreadGate.h"
#include "engine/base/Clock.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "game/bridge/HostBridge.h"
#include "game/bridge/PlatformMessage.h"
#include "game/flow/MainLayer.h"
#include "game/flow/PlayParts.h"
#include "game/persistence/SettingsKeys.h"

using glimzo::jni::GameSession;
using glimzo::jni::LocalRef;
using glimzo::jni::MainThreadGate;
using glimzo::jni::toJavaString;
using glimzo::jni::toUtf8;

namespace {

// What the probe has collected: log lines (while capturing) and the replies that reached
// its own requests. The log may be written from the HTTP client's threads too.
struct ProbeRecord {
    // Guards the fields below. It is not recursive, so nothing that may log or call back into the
    // probe should run while it is held.
    std::mutex mutex;
    // Makes a repeated captureLog(true) a no-op. Without it the capturing sink would be saved as
    // its own predecessor and would forward each line to itself without end.
    bool capturing = false;
    // The sink that capturing replaced; it may be empty, and then the capturing sink prints to
    // stderr itself.
    engine::LogSink previous;
    // Message texts only, without level or tag. Turning capture off leaves them here until takeLog
    // fetches them.
    std::vector<std::string> lines;
    std::vector<std::string> replies;
};

// One record for the process, built on first use. The log sink and the reply callback capture
// nothing and reach it through this function, so they hold no pointer to a caller's locals.
ProbeRecord& probeRecord() {
    static ProbeRecord record;
    return record;
}

// Builds the array a native method returns, as a plain local reference that the JVM takes over. On
// failure the exception is cleared and logged and the Java caller gets null. An empty list gives
// an array of length zero, not null.
jobjectArray toJavaStrings(JNIEnv* env, const std::vector<std::string>& texts) {
    LocalRef<jclass> stringClass(env, env->FindClass("java/lang/String"));
    if (!stringClass) {
        glimzo::jni::clearPendingException(env, "java/lang/String");
        return nullptr;
    }
    jobjectArray array = env->NewObjectArray(static_cast<jsize>(texts.size()), stringClass.get(), nullptr);
    if (!array) {
        glimzo::jni::clearPendingException(env, "a string array");
        return nullptr;
    }
    for (size_t i = 0; i < texts.size(); ++i) {
        // Released on each pass, so a long log does not fill the local reference table. If the
        // string cannot be made, toJavaString has cleared the exception and the slot stays null.
        LocalRef<jstring> text = toJavaString(env, texts[i]);
        env->SetObjectArrayElement(array, static_cast<jsize>(i), text.get());
    }
    return array;
}

// A null array counts as an empty list. A null element becomes "", so the other texts keep their
// positions.
std::vector<std::string> fromJavaStrings(JNIEnv* env, jobjectArray array) {
    std::vector<std::string> texts;
    if (!array) return texts;
    const jsize n = env->GetArrayLength(array);
    for (jsize i = 0; i < n; ++i) {
        LocalRef<jstring> text(env, static_cast<jstring>(env->GetObjectArrayElement(array, i)));
        texts.push_back(toUtf8(env, text.get()));
    }
    return texts;
}

}  // namespace

extern "C" {

// --- com.halden.glimzo.host.NativeGame ---

JNIEXPORT void JNICALL Java_com_halden_glimzo_host_NativeGame_start(JNIEnv* env, jclass /*cls*/,
                                                                     jobjectArray options) {
    // No options is a host's mistake, not a request for the default game in the default
    // data folder: the caller hears of it as Java code would.
    if (!options) {
        // ThrowNew only marks the exception as pending and C++ runs on, hence the return. If
        // FindClass itself fails, its own exception stays pending, so the Java caller sees an
        // exception in either case.
        LocalRef<jclass> npe(env, env->FindClass("java/lang/NullPointerException"));
        if (npe) env->ThrowNew(npe.get(), "NativeGame.start: the options are null (pass an empty array for none)");
        return;
    }
    std::string error;
    // A start that returns false reaches Java as an IllegalStateException with `error` as its
    // message; on success nothing is thrown.
    if (GameSession::instance().start(fromJavaStrings(env, options), error)) return;
    LocalRef<jclass> failure(env, env->FindClass("java/lang/IllegalStateException"));
    if (failure) env->ThrowNew(failure.get(), error.c_str());
}

JNIEXPORT jint JNICALL Java_com_halden_glimzo_host_NativeGame_stepFrames(JNIEnv* /*env*/, jclass /*cls*/,
                                                                          jint count) {
    return static_cast<jint>(GameSession::instance().step(static_cast<int>(count)));
}

JNIEXPORT void JNICALL Java_com_halden_glimzo_host_NativeGame_stop(JNIEnv* /*env*/, jclass /*cls*/) {
    // isMainThread() is false whenever no session runs, so isRunning() is asked first: a stop
    // without a game passes through from any thread. With a game running, another thread's stop
    // only leaves a log line; no Java exception tells the caller that it was refused.
    if (GameSession::instance().isRunning() && !MainThreadGate::instance().isMainThread()) {
        engine::logTagged(engine::LogLevel::Warn, "jni", "the game is stopped by the thread that started it");
        return;
    }
    GameSession::instance().stop();
}

JNIEXPORT jboolean JNICALL Java_com_halden_glimzo_host_NativeGame_isRunning(JNIEnv* /*env*/, jclass /*cls*/) {
    // From another thread read() waits for the frame in progress to end, so the answer belongs to
    // the state between two frames. The same holds for the other getters that go through read().
    return MainThreadGate::instance().read([] { return GameSession::instance().isRunning(); }) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jlong JNICALL Java_com_halden_glimzo_host_NativeGame_frameCount(JNIEnv* /*env*/, jclass /*cls*/) {
    return MainThreadGate::instance().read(
        [] { return static_cast<jlong>(engine::Director::getInstance()->getTotalFrames()); });
}

JNIEXPORT jlong JNICALL Java_com_halden_glimzo_host_NativeGame_clockSeconds(JNIEnv* /*env*/, jclass /*cls*/) {
    return MainThreadGate::instance().read([] { return static_cast<jlong>(engine::Clock::nowSeconds()); });
}

JNIEXPORT jstring JNICALL Java_com_halden_glimzo_host_NativeGame_writablePath(JNIEnv* env, jclass /*cls*/) {
    // The lambda returns by value, so `path` is a copy that stays valid after the gate is left,
    // and the Java string is made without holding back a frame.
    const std::string path =
        MainThreadGate::instance().read([] { return engine::FileUtils::getInstance()->getWritablePath(); });
    // release() keeps the LocalRef destructor from deleting the reference before the JVM receives
    // it as the return value.
    return toJavaString(env, path).release();
}

// --- com.halden.glimzo.host.GameProbe ---

JNIEXPORT void JNICALL Java_com_halden_glimzo_host_GameProbe_captureLog(JNIEnv* /*env*/, jclass /*cls*/,
                                                                         jboolean on) {
    ProbeRecord& record = probeRecord();
    std::lock_guard<std::mutex> lock(record.mutex);
    // Only a change of state does anything: switching on twice or off twice leaves the sinks as
    // they are.
    if (on == JNI_TRUE && !record.capturing) {
        record.capturing = true;
        // setLogSink hands back the sink it replaced. The record's mutex is held until that is
        // stored in `previous`, so a line logged by another thread in the meantime waits at the
        // inner lock and then finds the right sink to forward to.
        record.previous = engine::setLogSink(
            [](engine::LogLevel level, const std::string& tag, const std::string& message) {
                ProbeRecord& r = probeRecord();
                // Copied under the lock and called after it, so a slow sink does not block the
                // probe's other users and one that reaches the probe does not lock the mutex
                // twice.
                engine::LogSink forward;
                {
                    std::lock_guard<std::mutex> inner(r.mutex);
                    r.lines.push_back(message);
                    forward = r.previous;
                }
                if (forward) {
                    forward(level, tag, message);
                } else {
                    // With no earlier sink to forward to, the line is printed here; otherwise
                    // capturing would hide it from the console.
                    std::fprintf(stderr, "[%s] %s: %s\n", engine::logLevelName(level), tag.c_str(), message.c_str());
                }
            });
    } else if (on != JNI_TRUE && record.capturing) {
        record.capturing = false;
        // Puts the earlier sink back; dropping the saved copy afterwards leaves the record ready
        // for the next capture.
        engine::setLogSink(record.previous);
        record.previous = nullptr;
    }
}

JNIEXPORT jobjectArray JNICALL Java_com_halden_glimzo_host_GameProbe_takeLog(JNIEnv* env, jclass /*cls*/) {
    // The swap empties the record, so a line is handed out once. The Java array is built after the
    // lock is gone: a failed conversion logs, and while capturing that line comes back into the
    // sink, which would lock the same mutex again.
    std::vector<std::string> lines;
    {
        std::lock_guard<std::mutex> lock(probeRecord().mutex);
        lines.swap(probeRecord().lines);
    }
    return toJavaStrings(env, lines);
}

JNIEXPORT jboolean JNICALL Java_com_halden_glimzo_host_GameProbe_hasPlayLayer(JNIEnv* /*env*/, jclass /*cls*/) {
    return MainThreadGate::instance().read([] { return MainLayer::findIn(engine::Director::getInstance()->getRunningScene()) != nullptr; }) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_com_halden_glimzo_host_GameProbe_askNetTime(JNIEnv* /*env*/, jclass /*cls*/) {
    MainThreadGate::instance().read([] {
        // The request goes out only when the running scene has a MainLayer; otherwise nothing
        // happens and the caller is not told.
        if (MainLayer::findIn(engine::Director::getInstance()->getRunningScene()) != nullptr) HostBridge::getNetTime();
    });
}

JNIEXPORT void JNICALL Java_com_halden_glimzo_host_GameProbe_trackEvent(JNIEnv* env, jclass /*cls*/, jstring name,
                                                                         jstring label) {
    const std::string eventName = toUtf8(env, name);
    // toUtf8 turns both null and "" into an empty string, so null is noted here: a null label
    // picks the call without a label, while "" is sent as a label.
    const bool withLabel = label != nullptr;
    const std::string eventLabel = toUtf8(env, label);
    MainThreadGate::instance().read([&] {
        if (withLabel) {
            HostBridge::trackEvent(eventName, eventLabel);
        } else {
            HostBridge::trackEvent(eventName);
        }
    });
}

// Passes the bytes on as they are, with no text conversion, so an event name can hold invalid
// UTF-8, which a Java string could not deliver. A null array gives an empty name.
JNIEXPORT void JNICALL Java_com_halden_glimzo_host_GameProbe_trackEventBytes(JNIEnv* env, jclass /*cls*/,
                                                                              jbyteArray bytes) {
    std::string name;
    if (bytes) {
        name.resize(static_cast<size_t>(env->GetArrayLength(bytes)));
        env->GetByteArrayRegion(bytes, 0, static_cast<jsize>(name.size()), reinterpret_cast<jbyte*>(name.data()));
    }
    MainThreadGate::instance().read([&] { HostBridge::trackEvent(name); });
}

JNIEXPORT void JNICALL Java_com_halden_glimzo_host_GameProbe_send(JNIEnv* env, jclass /*cls*/, jint type,
                                                                   jstring text, jboolean awaitReply) {
    const std::string message = toUtf8(env, text);
    // Capturing by reference works because read() runs the lambda on this thread before it
    // returns.
    MainThreadGate::instance().read([&] {
        // Stays empty when no reply is awaited, so the message is then sent without a callback.
        PlatformMessage::Callback callback;
        if (awaitReply == JNI_TRUE) {
            callback = [](const char* reply) {
                // The callback may run after this function has returned, so it captures nothing
                // and copies the reply into the record. A null reply is stored as "" and still
                // counts as one.
                std::lock_guard<std::mutex> lock(probeRecord().mutex);
                probeRecord().replies.emplace_back(reply ? reply : "");
            };
        }
        PlatformMessage::getInstance()->sendMessage(static_cast<int>(type), message, std::move(callback));
    });
}

JNIEXPORT jobjectArray JNICALL Java_com_halden_glimzo_host_GameProbe_takeReplies(JNIEnv* env, jclass /*cls*/) {
    std::vector<std::string> replies;
    {
        // Emptied by a swap as in takeLog, so each reply is returned once and the lock is not held
        // during JVM work.
        std::lock_guard<std::mutex> lock(probeRecord().mutex);
        replies.swap(probeRecord().replies);
    }
    return toJavaStrings(env, replies);
}

JNIEXPORT jint JNICALL Java_com_halden_glimzo_host_GameProbe_pendingType(JNIEnv* /*env*/, jclass /*cls*/) {
    return MainThreadGate::instance().read([] { return PlatformMessage::getInstance()->getPendingType(); });
}

JNIEXPORT jboolean JNICALL Java_com_halden_glimzo_host_GameProbe_showLotteryPopup(JNIEnv* /*env*/, jclass /*cls*/,
                                                                                   jint type, jint level, jint award,
                                                                                   jint props, jint shareId) {
    return MainThreadGate::instance().read([&] {
        return PlatformMessage::showLotteryPopup(type, level, award, props, shareId);
    })
               ? JNI_TRUE
               : JNI_FALSE;
}

JNIEXPORT jboolean JNICALL Java_com_halden_glimzo_host_GameProbe_findStaticMethod(JNIEnv* env, jclass /*cls*/,
                                                                                   jstring classPath, jstring name,
                                                                                   jstring signature) {
    const std::string path = toUtf8(env, classPath), method = toUtf8(env, name), types = toUtf8(env, signature);
    // Needs no gate, since it asks the JVM and not the game. The class reference lives in a
    // temporary and is deleted at the end of this statement; only yes or no is returned. A failed
    // lookup logs its warning, which captureLog can collect.
    return glimzo::jni::findStaticMethod(env, path.c_str(), method.c_str(), types.c_str()) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jint JNICALL Java_com_halden_glimzo_host_GameProbe_savedCount(JNIEnv* /*env*/, jclass /*cls*/,
                                                                         jint propType) {
    return MainThreadGate::instance().read([propType] {
        // The key and the fallback value come from the same propType, so they must be changed
        // together.
        return engine::UserDefault::getInstance()->getIntegerForKey(keys::pack(propType), keys::packDefault(propType));
    });
}

JNIEXPORT jboolean JNICALL Java_com_halden_glimzo_host_GameProbe_joined(JNIEnv* /*env*/, jclass /*cls*/) {
    return MainThreadGate::instance().read(
               [] { return engine::UserDefault::getInstance()->getBoolForKey(keys::kActIphoneJoined, false); })
               ? JNI_TRUE
               : JNI_FALSE;
}

// Each of the getters from here on enters the gate on its own. A frame can run between two calls
// from another thread, so a date and a month read one after the other may come from different
// frames.
JNIEXPORT jlong JNICALL Java_com_halden_glimzo_host_GameProbe_netDate(JNIEnv* /*env*/, jclass /*cls*/) {
    return MainThreadGate::instance().read([] { return HostBridge::netDate(); });
}

JNIEXPORT jint JNICALL Java_com_halden_glimzo_host_GameProbe_netMonth(JNIEnv* /*env*/, jclass /*cls*/) {
    return MainThreadGate::instance().read([] { return HostBridge::netMonth(); });
}

JNIEXPORT jboolean JNICALL Java_com_halden_glimzo_host_GameProbe_hasNetDate(JNIEnv* /*env*/, jclass /*cls*/) {
    return MainThreadGate::instance().read([] { return HostBridge::hasNetDate(); }) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jboolean JNICALL Java_com_halden_glimzo_host_GameProbe_showsWeb(JNIEnv* /*env*/, jclass /*cls*/) {
    return MainThreadGate::instance().read([] { return HostBridge::showsWeb(); }) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jstring JNICALL Java_com_halden_glimzo_host_GameProbe_environment(JNIEnv* env, jclass /*cls*/, jint key) {
    // The text is copied out inside the gate and converted after it; Java gets null only if the
    // string cannot be made.
    const std::string text = MainThreadGate::instance().read([key] { return HostBridge::environment(key); });
    return toJavaString(env, text).release();
}

}  // extern "C"
