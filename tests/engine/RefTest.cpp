// Reference counting's hard rule: releasing an object that has no reference left stops
// the process with a message in every build type, instead of wrapping the count and
// leaving a dead object to be used or freed later.
#include <gtest/gtest.h>

#include <memory>

#include "engine/base/Ref.h"

using engine::Ref;

namespace {

// Releases itself once more while it is being destroyed: its count is already zero then,
// and the object is still valid memory, so the over-release is the only fault.
class ReleasedInItsDestructor : public Ref {
public:
    ~ReleasedInItsDestructor() override { release(); }
};

class Counted : public Ref {};

}  // namespace

TEST(engine_Ref, RetainAndReleaseFreeTheObjectAtTheLastReference) {
    auto* object = new Counted();
    std::weak_ptr<void> alive = object->weakToken();
    object->retain();
    EXPECT_EQ(object->getReferenceCount(), 2u);
    object->release();
    EXPECT_FALSE(alive.expired());
    EXPECT_EQ(object->getReferenceCount(), 1u);
    object->release();
    EXPECT_TRUE(alive.expired());
}

TEST(engine_RefDeathTest, ReleaseWithNoReferenceLeftAbortsWithAMessage) {
    // The threadsafe style starts this program anew, which a cross build's program cannot be
    // without its emulator in front; there the child is forked only.
    GTEST_FLAG_SET(death_test_style, std::string(GLIMZO_TEST_EMULATOR).empty() ? "threadsafe" : "fast");
    EXPECT_DEATH(
        {
            auto* object = new ReleasedInItsDestructor();
            object->release();
        },
        "release of a .*ReleasedInItsDestructor.* that has no reference left");
}
