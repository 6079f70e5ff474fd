// The JNI utilities the bridge stands on: the JavaVM kept from JNI_OnLoad, the environment
// of the calling thread (attaching a thread the JVM does not know yet), static-method lookup
// by class path, name and type signature, pending Java exceptions cleared and logged, text
// conversion both ways that survives invalid input, and local references that release
// themselves. Depends on jni.h and the engine log.
#pragma once

#include <jni.h>

#include <optional>
#include <string>
#include <string_view>

namespace glimzo::jni {

// The JNI version the library asks for.
inline constexpr jint kJniVersion = JNI_VERSION_1_6;

// The JVM that loaded the library (set by JNI_OnLoad); null outside a JVM.
void setJavaVM(JavaVM* vm);
JavaVM* javaVM();

// The environment of the calling thread; a thread the JVM does not know is attached (and
// detached again when it ends). Null outside a JVM or when attaching fails (logged).
JNIEnv* currentEnv();

// A local reference that is deleted when it goes out of scope, so that a long-running
// native frame (the game's frames run inside one host call) never fills the local table.
template <class T>
class LocalRef {
public:
    LocalRef() = default;
    LocalRef(JNIEnv* env, T ref) : env_(env), ref_(ref) {}
    ~LocalRef() { reset(); }
    LocalRef(const LocalRef&) = delete;
    LocalRef& operator=(const LocalRef&) = delete;
    LocalRef(LocalRef&& other) noexcept : env_(other.env_), ref_(other.release()) {}
    LocalRef& operator=(LocalRef&& other) noexcept {
        if (this != &other) {
            reset();
            env_ = other.env_;
            ref_ = other.release();
        }
        return *this;
    }
    T get() const { return ref_; }
    explicit operator bool() const { return ref_ != nullptr; }
    // Hands the reference over (a native method's return value); it is not deleted here.
    T release() {
        T ref = ref_;
        ref_ = nullptr;
        return ref;
    }
    void reset() {
        if (ref_ && env_) env_->DeleteLocalRef(ref_);
        ref_ = nullptr;
    }

private:
    JNIEnv* env_ = nullptr;
    T ref_ = nullptr;
};

// A static Java method found by lookup: its class (a local reference) and id.
struct StaticMethod {
    LocalRef<jclass> owner;
    jmethodID id = nullptr;
};

// Looks up a static method, e.g. ("com/halden/glimzo/Lottery", "showx", "(IIIII)V"). When the
// class or the method is missing, the JVM's exception is cleared, one line is logged and
// nothing is returned: the caller does nothing more. A caller with a failure line of its
// own passes logFailure = false, so that the failure is still one line.
std::optional<StaticMethod> findStaticMethod(JNIEnv* env, const char* classPath, const char* name,
                                             const char* signature, bool logFailure = true);

// Clears a pending Java exception and logs it (its class and message) with `context`.
// True when there was one.
bool clearPendingException(JNIEnv* env, const char* context);

// A Java string as UTF-8 ("" for null); unpaired surrogates become U+FFFD.
std::string toUtf8(JNIEnv* env, jstring text);

// A new Java string from UTF-8; invalid bytes become U+FFFD. Null (logged) only when the
// JVM cannot allocate it.
LocalRef<jstring> toJavaString(JNIEnv* env, std::string_view text);

}  // namespace glimzo::jni
