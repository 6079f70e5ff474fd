// A non-owning pointer to a Ref-counted object that reads as null once the object is gone.
// For members that point at nodes owned by the scene graph (a panel, a label, a block the
// player picked): the tree may free them at any time, and nobody has to remember to null
// the pointer by hand. Built on Ref::weakToken(), so holding one costs one weak pointer.
#pragma once

#include <memory>

#include "engine/base/Ref.h"

namespace engine {

template <class T>
class WeakRef {
public:
    WeakRef() = default;
    WeakRef(T* p) { reset(p); }  // NOLINT: implicit by design, like a raw pointer
    WeakRef& operator=(T* p) {
        reset(p);
        return *this;
    }

    void reset(T* p = nullptr) {
        p_ = p;
        token_ = p ? p->weakToken() : std::weak_ptr<void>();
    }

    // The object, or nullptr when none was set or it has been destroyed since.
    T* get() const { return p_ && !token_.expired() ? p_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const T* p) const { return get() == p; }

private:
    T* p_ = nullptr;
    std::weak_ptr<void> token_;
};

}  // namespace engine
