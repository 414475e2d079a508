// bench-link: durnholt_simulation
// Making a new world ("slope") at 256², 512² and 1024², against its parts in
// the same run: the cell loop filling the CPU grids, and the upload of the
// seven initial layers alone (what the creation cannot do without). The
// rest of the creation time is the stores being made and brought up to date.
// The two whole-world volumes are made alone as well: the driver fills every
// new texture with zeros, so their allocation is a floor no creation goes
// under, and the ratio they give against the upload is the best this design
// can reach on the machine. DURNHOLT_STORE_MEMORY=<side> lists each store's GPU
// memory for a world of that side after the runs.
// Goals: a 1024² world within 3 times its upload; the cell loop of "slope"
// within twice the same height formula inlined in a plain loop.
#include "RatioReporter.h"

#include "Graphics/Terrain/NormalsTexture.h"
#include "Graphics/Terrain/RockDepthsTexture.h"
#include "Platform/Kit/HeadlessContext.h"
#include "Simulation/Biomes/Manager.h"
#include "Simulation/Data/Array2D.h"
#include "Simulation/Data/Layers/Layer.h"
#include "Simulation/Data/Stores/Store.h"
#include "Simulation/Data/UpdateService.h"
#include "Simulation/Worlds/Config/Root.h"
#include "Simulation/Worlds/Generators/Factory.h"
#include "Simulation/Worlds/Generators/Generator.h"
#include "Simulation/Worlds/Generators/SlopeHills.h"
#include "Simulation/Worlds/World.h"
#include "Util/Config.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using namespace Simulation::Worlds;
using Generators::Generator;

Kit::HeadlessContext& context() {
    static Kit::HeadlessContext instance;
    return instance;
}

// The steps counter writes its learned count back: keep it out of the
// player's own settings.
Util::Config& settings() {
    static Util::Config* config = [] {
        static std::string folder = "/tmp/durnholt-bench-XXXXXX";
        if (mkdtemp(folder.data()))
            setenv("XDG_DATA_HOME", folder.c_str(), 1);
        return new Util::Config();
    }();
    return *config;
}

Config::Root configOf(int side) {
    Config::Root config;
    config.setup.dimensions = {side, side};
    config.setup.resolution = 1;
    return config;
}

void createWorld(benchmark::State& state) {
    context().makeCurrent();
    // The biomes' atlases load once for the whole game, not once a world.
    Simulation::Biomes::Manager::instance();
    const Config::Root config = configOf(int(state.range(0)));
    for (auto _ : state) {
        auto world = std::make_unique<World>(settings());
        Generators::Factory::create("slope")->createWorld(*world, config);
        glFinish();
        state.PauseTiming();
        world.reset();
        glFinish();
        state.ResumeTiming();
    }
}

// The seven grids of the creation written into a made world's layers.
void uploadInitialLayers(benchmark::State& state) {
    context().makeCurrent();
    const Config::Root config = configOf(int(state.range(0)));
    auto world = std::make_unique<World>(settings());
    Generators::Factory::create("flat")->createWorld(*world, config);
    const glm::ivec2 size = world->size;
    const auto layer = [&](const char* name) { return world->updateService->findLayer(name, 1, {0, 0}).layer; };
    const Simulation::Data::Array2D<Generator::WaterFormat> water(size, 1);
    const Simulation::Data::Array2D<Generator::WaterOffsetFormat> waterOffset(size, 1);
    const Simulation::Data::Array2D<Generator::RockPropertiesFormat> rock(size, 1);
    const Simulation::Data::Array2D<Generator::BiomeFormat> biome(size, 1);
    const Simulation::Data::Array2D<Generator::AdditionalFormat> additional(size, 1);
    const Simulation::Data::Array2D<Generator::RainfallFormat> rainfall(size, 1);
    const Simulation::Data::Array2D<Generator::IceFormat> ice(size, 1);
    glFinish();
    for (auto _ : state) {
        layer("water")->write(water);
        layer("waterOffset")->write(waterOffset);
        layer("rockProperties")->write(rock);
        layer("biome")->write(biome);
        layer("additional")->write(additional);
        layer("rainfall")->write(rainfall);
        layer("ice")->write(ice);
        glFinish();
    }
}

// The rock-depth and normals volumes a world of this size registers, made
// and dropped.
void allocateVolumes(benchmark::State& state) {
    context().makeCurrent();
    const glm::ivec2 size{int(state.range(0)), int(state.range(0))};
    for (auto _ : state) {
        auto rockDepths = Graphics::Terrain::createRockDepthsTexture(size);
        auto normals = Graphics::Terrain::createNormalsTexture(size);
        glFinish();
        state.PauseTiming();
        rockDepths.reset();
        normals.reset();
        glFinish();
        state.ResumeTiming();
    }
}

// Every cell call the creation makes for "slope", into grids.
void slopeCellLoop(benchmark::State& state) {
    const Config::Root config = configOf(int(state.range(0)));
    auto generator = Generators::Factory::create("slope");
    const glm::ivec2 size = config.setup.dimensions;
    Simulation::Data::Array2D<Generator::WaterFormat> water(size, 1);
    Simulation::Data::Array2D<Generator::WaterOffsetFormat> waterOffset(size, 1);
    Simulation::Data::Array2D<Generator::RockPropertiesFormat> rock(size, 1);
    Simulation::Data::Array2D<Generator::BiomeFormat> biome(size, 1);
    Simulation::Data::Array2D<Generator::AdditionalFormat> additional(size, 1);
    Simulation::Data::Array2D<Generator::IceFormat> ice(size, 1);
    for (auto _ : state) {
        for (int x = 0; x < size.x; ++x)
            for (int y = 0; y < size.y; ++y) {
                const glm::ivec2 p{x, y};
                const auto& w = water.at(p) = generator->waterCell(config, p);
                waterOffset.at(p) = generator->waterOffsetCell(p);
                rock.at(p) = generator->rockPropertiesCell(config, p, w);
                biome.at(p) = generator->biomeCell(config, p, w);
                additional.at(p) = generator->additionalCell(config, p);
                ice.at(p) = generator->iceCell(config, p);
            }
        benchmark::DoNotOptimize(water.data());
    }
}

// The slope's height formula inlined, into one plain array.
void slopeInlined(benchmark::State& state) {
    const Config::Root config = configOf(int(state.range(0)));
    const glm::ivec2 size = config.setup.dimensions;
    std::vector<float> heights(std::size_t(size.x) * std::size_t(size.y));
    for (auto _ : state) {
        for (int x = 0; x < size.x; ++x)
            for (int y = 0; y < size.y; ++y) {
                const Generators::MapPoint p(config, x, y);
                const double q1 = p.noise(1200.5, 4);
                const double u = 1024.0 * (p.rx + 0.1 * p.rx * q1);
                heights[std::size_t(y) * std::size_t(size.x) + std::size_t(x)] =
                    float(Generators::slopeHills(p) + 2.0 * u * p.s +
                          800.0 * p.s * std::abs(0.5 - p.ry + 0.1 * q1) - 650.0 * p.s);
            }
        benchmark::DoNotOptimize(heights.data());
    }
}

BENCHMARK(createWorld)->Arg(256)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(uploadInitialLayers)->Arg(256)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(allocateVolumes)->Arg(256)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(slopeCellLoop)->Arg(256)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(slopeInlined)->Arg(256)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond)->UseRealTime();

constexpr double mebibyte = 1024.0 * 1024.0;

// What each store's layers hold on the GPU once a world of this side is made,
// largest first, with the two volumes beside them.
void printMemoryOfStores(int side) {
    context().makeCurrent();
    auto world = std::make_unique<World>(settings());
    Generators::Factory::create("slope")->createWorld(*world, configOf(side));
    std::vector<std::pair<std::size_t, std::string>> stores;
    for (const auto& [name, store] : world->updateService->getStores())
        stores.emplace_back(store->memoryUsage(), name);
    const std::size_t cells = std::size_t(world->size.x) * std::size_t(world->size.y);
    stores.emplace_back(cells * Graphics::Terrain::rockDepthLevels * 4, "rockDepths (volume)");
    stores.emplace_back(cells * 2 * 4, "normals (volume)");
    std::sort(stores.rbegin(), stores.rend());
    std::size_t total = 0;
    std::printf("%d²: GPU memory of the stores\n", side);
    for (const auto& [bytes, name] : stores) {
        std::printf("  %-24s %9.1f MiB\n", name.c_str(), double(bytes) / mebibyte);
        total += bytes;
    }
    std::printf("  %-24s %9.1f MiB\n", "total", double(total) / mebibyte);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* side : {"256", "512", "1024"}) {
        const std::string at = std::string("/") + side + "/";
        const double world = RatioReporter::timeOf(reporter.seconds, std::string("createWorld") + at);
        const double upload = RatioReporter::timeOf(reporter.seconds, std::string("uploadInitialLayers") + at);
        const double cells = RatioReporter::timeOf(reporter.seconds, std::string("slopeCellLoop") + at);
        const double inlined = RatioReporter::timeOf(reporter.seconds, std::string("slopeInlined") + at);
        const double volumes = RatioReporter::timeOf(reporter.seconds, std::string("allocateVolumes") + at);
        if (world > 0.0 && upload > 0.0)
            std::printf("%s²: creation %.2f× upload (goal ≤ 3× at 1024²); cell loop %.0f%%, upload %.0f%%, "
                        "stores and derived %.0f%% of creation\n",
                        side, world / upload, 100.0 * cells / world, 100.0 * upload / world,
                        100.0 * (world - cells - upload) / world);
        if (volumes > 0.0 && upload > 0.0 && world > 0.0)
            std::printf("%s²: the two volumes alone take %.2f× upload (%.0f%% of creation): "
                        "no creation gets under that ratio\n",
                        side, volumes / upload, 100.0 * volumes / world);
        if (cells > 0.0 && inlined > 0.0)
            std::printf("%s²: slope cell loop %.2f× the inlined formula (goal ≤ 2×)\n", side, cells / inlined);
    }
    if (std::getenv("DURNHOLT_STORE_MEMORY"))
        printMemoryOfStores(std::atoi(std::getenv("DURNHOLT_STORE_MEMORY")));
    benchmark::Shutdown();
    return 0;
}
