#include "Simulation/Objects/CellMask.h"

#include <gtest/gtest.h>

namespace {

using Simulation::Objects::CellMask;

TEST(CellMask, CellsOutsideTheGridAreNeverStored) {
    CellMask mask({5, 3});
    for (glm::ivec2 cell : {glm::ivec2(-1, 0), glm::ivec2(0, -1), glm::ivec2(5, 0), glm::ivec2(0, 3)}) {
        mask.set(cell);
        EXPECT_FALSE(mask.isSet(cell));
        EXPECT_FALSE(mask.testAndSet(cell));
        EXPECT_FALSE(mask.testAndSet(cell));
    }
    // Column 5 of row 0 would be cell (0, 1) if rows were not checked apart.
    EXPECT_FALSE(mask.isSet({0, 1}));
}

TEST(CellMask, TestAndSetClaimsACellOnce) {
    CellMask mask({70, 1}); // 70 cells: the last six in a second word
    EXPECT_EQ(mask.wordCount, 2);
    for (glm::ivec2 cell : {glm::ivec2(0, 0), glm::ivec2(63, 0), glm::ivec2(64, 0), glm::ivec2(69, 0)}) {
        EXPECT_FALSE(mask.testAndSet(cell));
        EXPECT_TRUE(mask.testAndSet(cell));
        EXPECT_TRUE(mask.isSet(cell));
    }
    EXPECT_FALSE(mask.isSet({68, 0}));
    mask.clearAll();
    EXPECT_FALSE(mask.isSet({69, 0}));
}

} // namespace
