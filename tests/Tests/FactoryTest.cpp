/*
 * Tests that an object written to a tagged compound comes back from the factory as the same class
 * with the same values, and that compounds the factory cannot place are refused with a telling
 * message. The factory picks the class by the compound's typeName tag, so the cases build
 * compounds by hand with that tag missing, unknown, of the wrong kind or set twice.
 */
#include "Tests/UtilTest/FactoryTest.h"
#include "Util/Exception.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

namespace NBT = Util::Serialisation::NBT;

std::unique_ptr<NBT::TagCompound> compound(std::function<void(NBT::TagCompound&)> fill) {
    auto made = std::make_unique<NBT::TagCompound>("root");
    fill(*made);
    return made;
}

// An empty text means nothing was thrown. Only what derives from std::exception is caught;
// anything else passes on to the test.
std::string thrownBy(std::function<void()> body) {
    try {
        body();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "";
}

} // namespace

TEST(SerialisationFactory, MakesBackEachStoredClassWithItsValues) {
    ChildB childB;
    childB.a = 42;
    childB.b = 7;
    auto stored = childB.serialise();
    // The derived class renames the compound after its base named it.
    ASSERT_EQ(stored->children.size(), 3u);
    // The children are read by position: the base's value, the type name, then the derived class's
    // value. The size assertion above must come first, or a short list would be read past its end.
    EXPECT_EQ(stored->children[0]->name, "a");
    EXPECT_EQ(stored->children[1]->name, "typeName");
    EXPECT_EQ(NBT::cast<NBT::TagString>(*stored->children[1]).value, "ChildB");
    EXPECT_EQ(stored->children[2]->name, "b");

    const auto made = BaseClass::create(*stored);
    // The factory returns the base type, so the cast is what proves that a ChildB was built.
    const auto* typed = dynamic_cast<const ChildB*>(made.get());
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->a, 42);
    EXPECT_EQ(typed->b, 7);
}

TEST(SerialisationFactory, RefusesCompoundsItCannotPlace) {
    struct Case {
        const char* what;
        std::function<void(NBT::TagCompound&)> fill;
        std::string error;
    };
    const std::vector<Case> cases{
        {"no type name", [](NBT::TagCompound& c) { c.children.push_back(std::make_unique<NBT::TagInt>("a", 1)); },
         "typeName tag not found- polymorphic serialised type should define a tag called typeName"},
        {"unregistered type",
         [](NBT::TagCompound& c) { c.children.push_back(std::make_unique<NBT::TagString>("typeName", "ChildZ")); },
         "factory for ChildZ not found"},
        {"type name of the wrong tag",
         [](NBT::TagCompound& c) { c.children.push_back(std::make_unique<NBT::TagInt>("typeName", 3)); },
         "Expected typeName to be"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto stored = compound(c.fill);
        // The expected text need only be part of the message. A case that throws nothing fails
        // too, since an empty text contains none of these.
        EXPECT_NE(thrownBy([&] { BaseClass::create(*stored); }).find(c.error), std::string::npos);
    }
}

TEST(SerialisationFactory, NamingTwiceReplacesTheNameAndAMissingValueReadsZero) {
    auto stored = compound([](NBT::TagCompound&) {});
    BaseClass::setTypeName(*stored, "ChildC");
    BaseClass::setTypeName(*stored, "BaseClass");
    ASSERT_EQ(stored->children.size(), 1u);
    EXPECT_EQ(NBT::cast<NBT::TagString>(*stored->children[0]).value, "BaseClass");
    // This compound holds a type name and no "a" tag, so the value must come out as 0 instead of
    // the read failing.
    const auto made = BaseClass::create(*stored);
    EXPECT_EQ(made->a, 0);
}
