/*
 * Checks how entity ids behave when no components are involved. An id joins a slot index with
 * something that changes on reuse, so an old id must stay invalid after its slot is given out
 * again. Copies and moves of a registry must keep the ids they hold valid.
 */
#include "Platform/Entities/Registry.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

TEST(EntityRegistry, AnIdOutlivedByItsObjectNeverNamesTheSlotsNextObject) {
    Entities::Registry registry;
    const auto first = registry.create();
    const auto second = registry.create();
    EXPECT_TRUE(registry.valid(first));
    EXPECT_EQ(registry.size(), 2u);

    registry.destroy(first);
    registry.destroy(first); // a second end of the same object changes nothing
    EXPECT_FALSE(registry.valid(first));
    const auto reused = registry.create();
    // Same slot, different id: this is what lets valid() tell the old object from the new one.
    EXPECT_EQ(Entities::Registry::indexOf(reused), Entities::Registry::indexOf(first));
    EXPECT_NE(reused, first);
    EXPECT_FALSE(registry.valid(first));
    EXPECT_TRUE(registry.valid(reused));
    EXPECT_TRUE(registry.valid(second));
    EXPECT_FALSE(registry.valid(Entities::Registry::Id(1) << 40 | 99)); // never made
    EXPECT_EQ(registry.size(), 2u);
}

TEST(EntityRegistry, CopiesAreIndependentAndAMoveKeepsTheObjects) {
    Entities::Registry registry;
    const auto id = registry.create();
    Entities::Registry copy = registry;
    // Ending the entity in the copy must not reach the original, although both know it by the same
    // id.
    copy.destroy(id);
    EXPECT_TRUE(registry.valid(id));
    EXPECT_FALSE(copy.valid(id));
    Entities::Registry moved = std::move(registry);
    EXPECT_TRUE(moved.valid(id));
    EXPECT_EQ(moved.size(), 1u);
}

} // namespace
