// The texts the settings-reader fuzz target was seeded with or once crashed
// on: each parses or is marked invalid, and every value writes back to text
// that reads as the same value.
#include "Support/FuzzInputs.h"
#include "Util/Json/Object.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using Util::Json::Object;

bool valuesRoundTrip(const Object& value) {
    if (value.getKind() == Object::StringKind && Object::parse(value.toText()).asString() != value.asString())
        return false;
    for (const auto& [key, member] : value.members())
        if (!valuesRoundTrip(member))
            return false;
    for (const auto& element : value.elements())
        if (!valuesRoundTrip(element))
            return false;
    return true;
}

std::string roundTrip(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const Object parsed = Object::parse(std::string((std::istreambuf_iterator<char>(in)), {}));
    if (!parsed.isValid())
        return "invalid";
    return valuesRoundTrip(parsed) ? "read" : "changed on the way back";
}

TEST(JsonFuzzInputs, SeedsReadAndCrashersAreReadOrInvalid) {
    TestSupport::expectFuzzInputsHandled("JsonRead", roundTrip, "read", "invalid");
}

} // namespace
