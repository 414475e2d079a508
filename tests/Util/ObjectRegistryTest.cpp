/*
 * Checks two lookup helpers: ObjectRegistry finds registered objects by their class, and
 * StringStore hands out one shared copy of each text. The store tests compare data pointers, since
 * equal texts alone would not show sharing.
 */
#include "Util/Assert.h"
#include "Util/ObjectRegistry.h"
#include "Util/StringStore.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct World : Util::Object {
    int size = 0;
};
struct Camera : Util::Object {};

TEST(ObjectRegistry, FindsTheFirstObjectOfAClass) {
    Util::ObjectRegistry registry;
    World first, second;
    first.size = 1;
    second.size = 2;
    registry.add(&first);
    registry.add(&second);
    ASSERT_NE(registry.find<World>(), nullptr);
    EXPECT_EQ(registry.find<World>()->size, 1);
    EXPECT_EQ(&registry.get<World>(), &first);
}

TEST(ObjectRegistry, MissingClassIsNullFromFindAndObjectNotFoundFromGet) {
    Util::ObjectRegistry registry;
    EXPECT_EQ(registry.find<Camera>(), nullptr);
    try {
        registry.get<Camera>();
        FAIL();
    } catch (const ObjectNotFound& error) {
        // The message carries the readable class name, namespace included.
        EXPECT_STREQ(error.what(), "Could not get (anonymous namespace)::Camera");
    }
}

TEST(StringStore, InternedTextsShareTheirCharacters) {
    Util::StringStore store;
    std::string text = "update";
    const auto first = store.intern(text);
    // Overwriting the source shows that the store kept characters of its own.
    text = "changed";
    const auto second = store.intern("update");
    EXPECT_EQ(first.data(), second.data());
    EXPECT_EQ(second, "update");
    EXPECT_EQ(store.size(), 1);
}

TEST(StringStore, AFullStoreRefusesNewTextsAndKeepsTheOldOnes) {
    Util::StringStore store;
    const auto first = store.intern("name 0");
    // Counting starts at 1 because "name 0" already takes a place, so the loop fills the store
    // exactly.
    for (int i = 1; i < Util::StringStore::capacity; ++i)
        store.intern("name " + std::to_string(i));
    EXPECT_THROW(store.intern("one too many"), Exception);
    EXPECT_EQ(store.size(), Util::StringStore::capacity);
    EXPECT_EQ(store.intern("name 0").data(), first.data());
}

} // namespace
