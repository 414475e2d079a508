// The definition files the fuzz target was seeded with or once crashed on:
// each reads or is refused with FileNotLoadable, in a child of its own.
#include "Simulation/Biomes/DefinitionFiles.h"
#include "Support/FuzzInputs.h"
#include "Util/Exception.h"

#include <gtest/gtest.h>

namespace {

std::string readBoth(const std::filesystem::path& file) {
    try {
        Simulation::Biomes::readBiomeConfig(file);
    } catch (const FileNotLoadable&) {
        return "refused";
    }
    return "read";
}

TEST(DefinitionFuzzInputs, SeedsReadAndCrashersAreRefused) {
    TestSupport::expectFuzzInputsHandled("DefinitionRead", readBoth, "read", "refused");
}

} // namespace
