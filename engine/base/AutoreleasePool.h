// The pool of deferred releases. Objects made by create() sit here until the Director
// drains the pool at the end of the frame; by then whoever wanted to keep them has
// retained them.
#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class Ref;

// One process-wide pool, drained once per frame by the Director.
class AutoreleasePool {
public:
    static AutoreleasePool* getInstance();

    void addObject(Ref* object);
    // Releases every pooled object once; objects autoreleased while draining are kept for
    // the next drain.
    void drain();
    bool contains(const Ref* object) const;
    size_t size() const { return objects_.size(); }

private:
    AutoreleasePool() = default;
    std::vector<Ref*> objects_;
    std::vector<Ref*> draining_;
};

}  // namespace engine
