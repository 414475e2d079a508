#pragma once

#include "Tests/Test.h"
#include "Util/Serialisation/Factory.h"

#include <cstdint>
#include <memory>

// The three classes the factory check stores and makes back; the only types
// registered with the factory.
class BaseClass : public Util::Serialisation::Factory<BaseClass> {
public:
    BaseClass() = default;
    explicit BaseClass(Util::Serialisation::NBT::TagCompound& compound);
    // The factory hands derived objects back as BaseClass, so they are
    // destroyed through it.
    virtual ~BaseClass() = default;
    virtual std::unique_ptr<Util::Serialisation::NBT::TagCompound> serialise();

    std::int32_t a = 0;
};

class ChildB : public BaseClass {
public:
    ChildB() = default;
    explicit ChildB(Util::Serialisation::NBT::TagCompound& compound);
    std::unique_ptr<Util::Serialisation::NBT::TagCompound> serialise() override;

    std::int32_t b = 0;
};

class ChildC : public BaseClass {
public:
    ChildC() = default;
    explicit ChildC(Util::Serialisation::NBT::TagCompound& compound);
    std::unique_ptr<Util::Serialisation::NBT::TagCompound> serialise() override;

    std::int32_t c = 0;
};

namespace Tests::UtilTest {

// Stores a base and two derived objects as compounds and makes them back
// through the factory: each must come back as its own class with its values.
class FactoryTest : public Test {
public:
    std::unique_ptr<Result> run() override;
};

} // namespace Tests::UtilTest
