#include "MinecraftSupport.h"

#include "Simulation/Export/Minecraft/BlockRegistry.h"
#include "Util/Exception.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using namespace Simulation::Export::Minecraft;

const fs::path inputs = fs::path(DURNHOLT_TEST_FIXTURES) / "fuzz" / "RegionRead";

std::vector<fs::path> filesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    if (fs::is_directory(folder))
        for (const auto& entry : fs::directory_iterator(folder))
            files.push_back(entry.path());
    return files;
}

// The seeds are whole files our writer's trees make: read, then written again.
TEST(RegionFuzzInputs, SeedsAreReadAndWrittenAgain) {
    const auto seeds = filesIn(inputs / "seeds");
    ASSERT_FALSE(seeds.empty());
    for (const auto& file : seeds) {
        BlockRegistry registry;
        Util::Serialisation::Buffer buffer(file);
        const Region region = Region::read(registry, buffer);
        EXPECT_EQ(region.chunks.size(), 1024u) << file;
        auto again = region.write();
        // Chunks of nothing but air are not stored again.
        const auto holding = std::count_if(region.chunks.begin(), region.chunks.end(),
                                           [](const Chunk& chunk) { return !chunk.isEmpty(); });
        EXPECT_EQ(Region::read(registry, again).chunkTags.size(), size_t(holding)) << file;
    }
}

// Inputs the fuzzer once crashed on: read or refused with the format's error.
TEST(RegionFuzzInputs, KeptCrashesAreReadOrRefused) {
    for (const auto& file : filesIn(inputs / "regressions")) {
        BlockRegistry registry;
        Util::Serialisation::Buffer buffer(file);
        try {
            Region::read(registry, buffer);
        } catch (const ::Exception&) {
        }
    }
}

} // namespace
