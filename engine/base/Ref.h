// Reference counting for everything the scene graph owns. An object starts with one
// reference; create() helpers hand that reference to the autorelease pool, so an object
// nobody retains by the end of the frame is freed. Parents retain their children.
#pragma once

#include <memory>
#include <new>
#include <utility>

namespace engine {

// Base of every engine object whose lifetime is shared (nodes, actions, textures).
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    // Drops one reference; the object is deleted when none is left. Releasing an object
    // that has no reference left aborts the process (in every build) with a message.
    void release();
    // Hands one reference to the autorelease pool, released when the pool drains.
    Ref* autorelease();
    unsigned getReferenceCount() const { return refCount_; }

    // A token that expires when this object is destroyed; holders of a callback for this
    // object check it before calling (the HTTP client drops replies for dead targets).
    std::weak_ptr<void> weakToken();

protected:
    Ref() = default;

private:
    unsigned refCount_ = 1;
    std::shared_ptr<int> token_;
};

// The engine's creation style: new T, init(args...) -> bool, autorelease; nullptr when
// init fails.
template <class T, class... Args>
T* createAutoreleased(Args&&... args) {
    T* object = new (std::nothrow) T();
    if (object && object->init(std::forward<Args>(args)...)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

}  // namespace engine

// Declares `static T* create()` that calls the class's init().
#define ENGINE_CREATE_FUNC(T) \
    static T* create() { return ::engine::createAutoreleased<T>(); }
