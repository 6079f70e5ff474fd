// PointerMap against std::unordered_map: inserts, finds and erases in a long mixed run,
// where erasing from the middle of a probe run must not lose the entries behind it.
#include <gtest/gtest.h>

#include <random>
#include <unordered_map>
#include <vector>

#include "engine/base/PointerMap.h"

using engine::PointerMap;

TEST(engine_PointerMap, MixedInsertsAndErasesAgreeWithAReferenceMap) {
    // Neighbouring addresses, as nodes allocated one after another have: many share runs.
    std::vector<int> objects(300);
    PointerMap<int> map;
    std::unordered_map<const void*, int> reference;
    std::mt19937 rng(5);
    for (int step = 0; step < 20000; ++step) {
        const void* key = &objects[rng() % objects.size()];
        switch (rng() % 3) {
        case 0:
            map[key] += step;
            reference[key] += step;
            break;
        case 1:
            map.erase(key);
            reference.erase(key);
            break;
        default: {
            const int* found = map.find(key);
            auto it = reference.find(key);
            ASSERT_EQ(found != nullptr, it != reference.end()) << "step " << step;
            if (found) {
                ASSERT_EQ(*found, it->second) << "step " << step;
            }
        }
        }
        ASSERT_EQ(map.size(), reference.size()) << "step " << step;
    }
    for (const int& o : objects) {
        auto it = reference.find(&o);
        const int* found = map.find(&o);
        ASSERT_EQ(found != nullptr, it != reference.end());
        if (found) {
            EXPECT_EQ(*found, it->second);
        }
    }
}

TEST(engine_PointerMap, NullKeyAndClear) {
    PointerMap<int> map;
    EXPECT_EQ(map.find(nullptr), nullptr) << "an empty map finds nothing";
    map[nullptr] = 3;
    int other = 0;
    map[&other] = 4;
    ASSERT_NE(map.find(nullptr), nullptr) << "the null address is a key like any other";
    EXPECT_EQ(*map.find(nullptr), 3);
    map.clear();
    EXPECT_TRUE(map.empty());
    EXPECT_EQ(map.find(&other), nullptr);
    map[&other] = 5;
    EXPECT_EQ(*map.find(&other), 5) << "a cleared map takes entries again";
}
