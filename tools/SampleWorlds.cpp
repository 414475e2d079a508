// Writes the sample worlds the sandbox page lists, each a world save made by
// the game's own generators and save writer:
//   test_world.dhs    the coast, small, as the autoplayer starts it;
//   river_valley.dhs  a valley between hills;
//   island.dhs        islands in the sea.
// Every world is made from a fixed seed, so a build writes the same worlds.
//
// Usage: generate_sample_worlds <output folder>
#include "Platform/Kit/HeadlessContext.h"
#include "Simulation/Worlds/Config/Root.h"
#include "Simulation/Worlds/Generators/Factory.h"
#include "Simulation/Worlds/Serialisation/SaveData.h"
#include "Simulation/Worlds/Serialisation/SaveFile.h"
#include "Simulation/Worlds/World.h"
#include "Util/Config.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>

namespace {

struct Sample {
    const char* stem;
    const char* generator;
    int width;
    int seed;
    int geology;
    int rainfallPreset;
};

constexpr Sample samples[] = {
    {"test_world", "slope", 2048, 1, 0, 1},
    {"river_valley", "slope3", 2048, 7, 2, 2},
    {"island", "islands", 2048, 3, 1, 0},
};

void writeSample(const Sample& sample, const std::filesystem::path& folder, Util::Config& settings) {
    Simulation::Worlds::Config::Root config;
    config.setup = Simulation::Worlds::Config::Setup(sample.generator, {sample.width, sample.width});
    config.setup.seed = sample.seed;
    config.geology.geology = sample.geology;
    config.rainfall.presetKind = sample.rainfallPreset;
    config.name = sample.stem;
    Simulation::Worlds::World world(settings);
    Simulation::Worlds::Generators::Factory::create(sample.generator)->createWorld(world, config);
    auto file = Simulation::Worlds::Serialisation::SaveFile::setData(
        Simulation::Worlds::Serialisation::SaveData::fromWorld(world));
    file.path = folder / (std::string(sample.stem) + ".dhs");
    file.write();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    // The worlds' settings come from a user folder of the tool's own, never
    // the builder's.
    char pattern[] = "/tmp/durnholt-samples-XXXXXX";
    if (!mkdtemp(pattern)) {
        std::fprintf(stderr, "could not make a temporary folder\n");
        return 1;
    }
    setenv("XDG_DATA_HOME", pattern, 1);
    int status = 0;
    try {
        const std::filesystem::path folder = argv[1];
        std::filesystem::create_directories(folder);
        // Kept to the end: the game's caches of GL objects go at exit and
        // need the context then.
        static auto* context = new Kit::HeadlessContext();
        (void)context;
        Util::Config settings;
        for (const Sample& sample : samples)
            writeSample(sample, folder, settings);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        status = 1;
    }
    std::error_code ignored;
    std::filesystem::remove_all(pattern, ignored);
    return status;
}
