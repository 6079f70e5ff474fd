#include "engine/base/Ref.h"

#include <cstdio>
#include <cstdlib>
#include <typeinfo>

#include "engine/base/AutoreleasePool.h"

namespace engine {

Ref::~Ref() = default;

void Ref::retain() { ++refCount_; }

void Ref::release() {
    if (refCount_ == 0) {
        // An over-release means some holder will later use or free a dead object. Stop here,
        // in every build, while the fault is still next to its cause. Straight to stderr:
        // a replaced log sink must not swallow the last line of the process.
        std::fprintf(stderr, "[error] ref: release of a %s at %p that has no reference left\n",
                     typeid(*this).name(), static_cast<void*>(this));
        std::fflush(stderr);
        std::abort();
    }
    if (--refCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::getInstance()->addObject(this);
    return this;
}

std::weak_ptr<void> Ref::weakToken() {
    if (!token_) token_ = std::make_shared<int>(0);
    return token_;
}

}  // namespace engine
