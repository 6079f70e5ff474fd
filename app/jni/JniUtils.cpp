// The JNI utilities; see JniUtils.h.
#include "app/jni/JniUtils.h"

#include <atomic>

#include "app/jni/Utf16.h"
#include "engine/base/Log.h"

namespace glimzo::jni {

namespace {

// Atomic because the thread that loads the library writes it while other threads may read it
// through currentEnv().
std::atomic<JavaVM*> g_vm{nullptr};

// Detaches a thread that this library attached, when the thread ends; threads the JVM
// started itself are never detached here.
class ThreadDetacher {
public:
    ~ThreadDetacher() {
        if (vm_) vm_->DetachCurrentThread();
    }
    void attachedTo(JavaVM* vm) { vm_ = vm; }

private:
    JavaVM* vm_ = nullptr;
};

// One per thread: its destructor runs as that thread ends, which is where a thread attached by
// hand must detach. vm_ stays null unless currentEnv() did the attaching.
thread_local ThreadDetacher t_detacher;

// Object.toString() of a throwable, without letting a second exception escape.
std::string describe(JNIEnv* env, jthrowable error) {
    // No exception may be pending on entry, since FindClass and the calls after it are not allowed
    // with one; clearPendingException() clears it first.
    LocalRef<jclass> objectClass(env, env->FindClass("java/lang/Object"));
    if (!objectClass) {
        env->ExceptionClear();
        return "(no description)";
    }
    jmethodID toString = env->GetMethodID(objectClass.get(), "toString", "()Ljava/lang/String;");
    if (!toString) {
        env->ExceptionClear();
        return "(no description)";
    }
    LocalRef<jstring> text(env, static_cast<jstring>(env->CallObjectMethod(error, toString)));
    // toString() may be overridden and throw in turn; that second exception is dropped in favour
    // of the fixed text.
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return "(no description)";
    }
    return toUtf8(env, text.get());
}

}  // namespace

void setJavaVM(JavaVM* vm) { g_vm.store(vm); }

JavaVM* javaVM() { return g_vm.load(); }

JNIEnv* currentEnv() {
    JavaVM* vm = g_vm.load();
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    const jint status = vm->GetEnv(reinterpret_cast<void**>(&env), kJniVersion);
    if (status == JNI_OK) return env;
    // Normally taken once per thread: after the attach, GetEnv answers JNI_OK there.
    if (status == JNI_EDETACHED) {
        if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) {
            engine::logTagged(engine::LogLevel::Error, "jni", "cannot attach this thread to the JVM");
            return nullptr;
        }
        t_detacher.attachedTo(vm);
        return env;
    }
    // Reached when GetEnv gives neither answer, as with JNI_EVERSION. %x prints version 1.6 as
    // 10006, the major number in the upper 16 bits and the minor in the lower.
    engine::logTagged(engine::LogLevel::Error, "jni", "the JVM does not offer JNI version %x", kJniVersion);
    return nullptr;
}

std::optional<StaticMethod> findStaticMethod(JNIEnv* env, const char* classPath, const char* name,
                                             const char* signature, bool logFailure) {
    if (!env) return std::nullopt;
    // The JVM takes names in its modified UTF-8 only; a character beyond U+FFFF in UTF-8
    // makes -Xcheck:jni abort the whole process.
    const std::string jvmClassPath = utf8ToModifiedUtf8(classPath);
    const std::string jvmName = utf8ToModifiedUtf8(name);
    const std::string jvmSignature = utf8ToModifiedUtf8(signature);
    LocalRef<jclass> owner(env, env->FindClass(jvmClassPath.c_str()));
    if (!owner) {
        env->ExceptionClear();  // NoClassDefFoundError: the failure is the log line below
        if (logFailure)
            engine::logTagged(engine::LogLevel::Warn, "jni", "class %s not found (for %s%s)", classPath, name, signature);
        return std::nullopt;
    }
    jmethodID id = env->GetStaticMethodID(owner.get(), jvmName.c_str(), jvmSignature.c_str());
    if (!id) {
        env->ExceptionClear();  // NoSuchMethodError
        if (logFailure)
            engine::logTagged(engine::LogLevel::Warn, "jni", "static method %s.%s%s not found", classPath, name, signature);
        return std::nullopt;
    }
    return StaticMethod{std::move(owner), id};
}

bool clearPendingException(JNIEnv* env, const char* context) {
    if (!env || !env->ExceptionCheck()) return false;
    // The order matters: ExceptionClear() forgets the throwable, so the reference is taken first,
    // and describe() makes JNI calls, so the clearing comes before it.
    LocalRef<jthrowable> error(env, env->ExceptionOccurred());
    env->ExceptionClear();
    const std::string text = describe(env, error.get());
    engine::logTagged(engine::LogLevel::Warn, "jni", "exception in %s cleared: %s", context, text.c_str());
    return true;
}

std::string toUtf8(JNIEnv* env, jstring text) {
    if (!env || !text) return {};
    // Counts UTF-16 units, not characters: U+1F600 has length 2 here and becomes 4 bytes of UTF-8.
    const jsize length = env->GetStringLength(text);
    // The UTF-16 units are copied out rather than pinned: nothing is left to release, and
    // the JVM's modified UTF-8 (which differs from UTF-8 for U+0000 and beyond U+FFFF) is
    // never involved.
    std::u16string units(static_cast<size_t>(length), u'\0');
    if (length > 0) env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(units.data()));
    if (clearPendingException(env, "reading a Java string")) return {};
    return utf16ToUtf8(units);
}

LocalRef<jstring> toJavaString(JNIEnv* env, std::string_view text) {
    if (!env) return {};
    const std::u16string units = utf8ToUtf16(text);
    static_assert(sizeof(jchar) == sizeof(char16_t));
    // The length is passed along, so no terminator is needed and a U+0000 inside the text does not
    // cut it short.
    LocalRef<jstring> result(env, env->NewString(reinterpret_cast<const jchar*>(units.data()),
                                                 static_cast<jsize>(units.size())));
    if (!result) clearPendingException(env, "making a Java string");
    return result;
}

}  // namespace glimzo::jni
