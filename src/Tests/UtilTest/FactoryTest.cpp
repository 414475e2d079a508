/*
 * Stores three related objects as tag compounds and rebuilds them through the factory of their
 * base class. Each serialise writes the object's fields as named integers and then a type name;
 * that name ties the compound to one of the definitions registered here. The compound constructors
 * read the same field names back. A field name, and likewise a type name, must therefore match on
 * both sides.
 */
#include "Tests/UtilTest/FactoryTest.h"

namespace NBT = Util::Serialisation::NBT;

namespace {

// A missing child leaves the value at 0, as an object stored before the
// field existed would.
std::int32_t readInt(NBT::TagCompound& compound, const char* name) {
    // Null children are passed over, and the first child with the name wins if there are several.
    for (auto& child : compound.children)
        if (child && child->name == name)
            return NBT::cast<NBT::TagInt>(*child).value;
    return 0;
}

// These objects are constructed during static initialisation, so the names are registered before a
// check runs. Each string must equal the one the class passes to setTypeName.
const Util::Serialisation::FactoryDefinition<BaseClass, BaseClass> baseDefinition("BaseClass");
const Util::Serialisation::FactoryDefinition<BaseClass, ChildB> childBDefinition("ChildB");
const Util::Serialisation::FactoryDefinition<BaseClass, ChildC> childCDefinition("ChildC");

} // namespace

BaseClass::BaseClass(NBT::TagCompound& compound) : a(readInt(compound, "a")) {}

std::unique_ptr<NBT::TagCompound> BaseClass::serialise() {
    auto compound = std::make_unique<NBT::TagCompound>("root");
    compound->children.push_back(std::make_unique<NBT::TagInt>("a", a));
    // A derived class that builds on this compound has to set its own name afterwards.
    setTypeName(*compound, "BaseClass");
    return compound;
}

// The base constructor reads its field from the same compound, so only the added field is read
// here.
ChildB::ChildB(NBT::TagCompound& compound) : BaseClass(compound), b(readInt(compound, "b")) {}

std::unique_ptr<NBT::TagCompound> ChildB::serialise() {
    auto compound = BaseClass::serialise();
    compound->children.push_back(std::make_unique<NBT::TagInt>("b", b));
    // The base call has already marked the compound as BaseClass; without this line the object
    // would not be stored under its own type.
    setTypeName(*compound, "ChildB");
    return compound;
}

ChildC::ChildC(NBT::TagCompound& compound) : BaseClass(compound), c(readInt(compound, "c")) {}

std::unique_ptr<NBT::TagCompound> ChildC::serialise() {
    auto compound = BaseClass::serialise();
    compound->children.push_back(std::make_unique<NBT::TagInt>("c", c));
    // Set after the base call for the same reason as in ChildB.
    setTypeName(*compound, "ChildC");
    return compound;
}

namespace Tests::UtilTest {

std::unique_ptr<Result> FactoryTest::run() {
    auto result = std::make_unique<Result>("util_factory");
    // The values all differ from one another and from the default 0, so a lost or swapped field
    // cannot pass unnoticed.
    BaseClass base;
    base.a = 13;
    ChildB childB;
    childB.a = 42;
    childB.b = 7;
    ChildC childC;
    childC.a = 99;
    childC.c = 3;

    auto baseCompound = base.serialise();
    auto childBCompound = childB.serialise();
    auto childCCompound = childC.serialise();
    // All three go through the base class's create, so the class to build has to come from the
    // compound.
    const auto madeBase = BaseClass::create(*baseCompound);
    const auto madeB = BaseClass::create(*childBCompound);
    const auto madeC = BaseClass::create(*childCCompound);

    if (madeBase->a != 13)
        result->fail("BaseClass deserialisation failed");
    // The pointer form of dynamic_cast gives null for the wrong class, and the else branch reads
    // the fields only when the cast has succeeded.
    if (const auto* typed = dynamic_cast<const ChildB*>(madeB.get()); !typed)
        result->fail("ChildB deserialisation failed cast");
    else if (typed->a != 42 || typed->b != 7)
        result->fail("ChildB deserialisation failed values are wrong");
    if (const auto* typed = dynamic_cast<const ChildC*>(madeC.get()); !typed)
        result->fail("ChildC deserialisation failed cast");
    else if (typed->a != 99 || typed->c != 3)
        result->fail("ChildC deserialisation failed values are wrong");
    return result;
}

} // namespace Tests::UtilTest
