// The texts the settings-reader fuzz target was seeded with or once crashed
// on: each parses or is marked invalid, and what parses writes back to text
// that parses to the same tree.
#include "Support/FuzzInputs.h"
#include "Util/Json/Object.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using Util::Json::Object;

std::string roundTrip(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const Object parsed = Object::parse(std::string((std::istreambuf_iterator<char>(in)), {}));
    if (!parsed.isValid())
        return "invalid";
    for (const auto& [key, member] : parsed.members())
        if (member.getKind() == Object::StringKind)
            member.asFloat();
    const std::string text = parsed.toText();
    return Object::parse(text).toText() == text ? "read" : "changed on the way back";
}

TEST(JsonFuzzInputs, SeedsReadAndCrashersAreReadOrInvalid) {
    TestSupport::expectFuzzInputsHandled("JsonRead", roundTrip, "read", "invalid");
}

} // namespace
