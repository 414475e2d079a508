// bench-link: durnholt_simulation
// The layers derived from the water each frame and per plant chunk, against
// a trivial compute pass that reads and writes the same rows in the same
// run, both waited for on the GPU; "ratio" is pass time / trivial time
// over all iterations, "ratio_median" the median of each iteration's, which
// a burst of other work on a shared machine moves less (goal: 3 or less):
//   offsetAndLandHeight  the water offset and land-height passes of a frame,
//                        256 to 1024 cells a side;
//   plants, trees, shrubs one 512 x 512 chunk each.
// The biomes manager's load against decoding and uploading the same images
// with the same formats, "load_ratio" (goal: 1.5 or less).
#include "Simulation/Biomes/TestAssets.h"
#include "Simulation/Data/DerivedWorld.h"
#include "TrivialPass.h"

#include "Platform/Kit/HeadlessContext.h"
#include "Simulation/Data/Operations/CalculateLandHeight.h"
#include "Simulation/Data/Operations/CalculateOffset.h"
#include "Simulation/Data/Operations/GeneratePlants.h"
#include "Simulation/Data/Operations/GenerateShrubs.h"
#include "Simulation/Data/Operations/GenerateTrees.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace DerivedWorldSupport;
using namespace Simulation::Data::Operations;

// Made on the first call and then shared by all the benchmarks, which make it current before they
// touch the GPU.
Kit::HeadlessContext& context() {
    static Kit::HeadlessContext instance;
    return instance;
}

// The game's own biomes manager, writing back into a private folder.
void useGameBiomes() {
    // Static, because the manager is given a path inside this folder and stays in use after the
    // function returns.
    static TempFolder user;
    // The library enters a benchmark function several times, and several benchmarks call this one;
    // the flag keeps the manager installed first instead of replacing it on each entry.
    static bool done = false;
    if (done)
        return;
    const auto assets = BiomesTestSupport::gameAssets();
    Simulation::Biomes::Manager::replaceInstance(std::make_shared<Simulation::Biomes::Manager>(
        Simulation::Biomes::Manager::Sources{assets / "config", assets / "images", user / "config"}));
    done = true;
}

// Hills with rivers in the valleys; forest, grassland and jungle in bands.
std::unique_ptr<DerivedWorld> makeWorld(glm::ivec2 size) {
    // Land runs from 20 to 60, and cells below 25 get 0.5 of water. At (31, 79) the sine is about
    // 1 and the cosine about -1, so the land is about 20 and the cell is wet.
    auto world = std::make_unique<DerivedWorld>(size);
    world->write([](glm::ivec2 p) {
        Cell cell;
        cell.land = 40.0f + 20.0f * std::sin(float(p.x) * 0.05f) * std::cos(float(p.y) * 0.04f);
        cell.water = cell.land < 25.0f ? 0.5f : 0.0f;
        return cell;
    });
    world->writeBiomes([](glm::ivec2 p) {
        BiomeCell cell;
        // Bands are 64 cells wide and repeat every 192: x from 0 to 63 gets id 10, 64 to 127 id 9,
        // 128 to 191 id 11, and 192 starts again with 10.
        cell.id1 = (p.x / 64) % 3 == 0 ? 10 : (p.x / 64) % 3 == 1 ? 9 : 11;
        cell.coverage1 = 0.7f;
        cell.id2 = 8;
        cell.grassCoverage = 0.5f;
        return cell;
    });
    // Run after the cells are written, so that the offset layer belongs to this water when the
    // plant passes take it as input.
    world->run("waterOffset");
    return world;
}

using Passes = std::vector<std::unique_ptr<ComputeOperation>>;

// Calls `make` twice, so that the second set of operations has the same bindings as the first,
// then swaps only the programs of that second set. Each iteration times both sets one after the
// other under much the same load.
void comparePasses(benchmark::State& state, const std::function<Passes(DerivedWorld&)>& make) {
    context().makeCurrent();
    useGameBiomes();
    auto world = makeWorld(glm::ivec2(int(state.range(0))));
    Passes passes = make(*world), trivial = make(*world);
    // The trivial program covers the grid of the operation's last binding, or the whole world if
    // that binding has no layer. An operation therefore needs at least one binding, and the choice
    // of the last one matters when bindings are reordered.
    for (auto& pass : trivial)
        pass->program = TrivialPass::programFor(*pass, pass->bindings.back().layer
                                                           ? pass->bindings.back().layer->size
                                                           : world->size);
    auto dispatch = [](Passes& all) {
        for (auto& pass : all)
            pass->dispatch();
    };
    // One untimed dispatch of each set keeps the cost of first use out of the samples.
    dispatch(passes);
    dispatch(trivial);
    double passTime = 0.0, trivialTime = 0.0;
    std::vector<double> ratios;
    for (auto _ : state) {
        const double pass = TrivialPass::secondsOf([&] { dispatch(passes); });
        const double reference = TrivialPass::secondsOf([&] { dispatch(trivial); });
        passTime += pass;
        trivialTime += reference;
        ratios.push_back(pass / reference);
        // Only the pass's own time goes into the reported figure; the trivial time shows up in the
        // counters alone.
        state.SetIterationTime(pass);
    }
    state.counters["trivial_ms"] = trivialTime / double(state.iterations()) * 1000.0;
    // A ratio of sums, which one slow iteration can pull away: passes of 2, 2 and 8 ms against 1
    // ms each give 4 here, but a median of 2.
    state.counters["ratio"] = passTime / trivialTime;
    // nth_element puts just the middle value in its place, which is cheaper than a full sort. With
    // an even count this is the upper of the two middle values: of four ratios, the third
    // smallest.
    std::nth_element(ratios.begin(), ratios.begin() + std::ptrdiff_t(ratios.size() / 2), ratios.end());
    state.counters["ratio_median"] = ratios[ratios.size() / 2];
}

void offsetAndLandHeight(benchmark::State& state) {
    comparePasses(state, [](DerivedWorld& w) {
        Passes passes;
        passes.push_back(std::make_unique<CalculateOffset>(*w.water, w.layer("waterOffset"), w.normals,
                                                           w.input("debugOutput")));
        passes.push_back(std::make_unique<CalculateLandHeight>(w.layer("landHeight"), *w.water));
        return passes;
    });
}

void plants(benchmark::State& state) {
    comparePasses(state, [](DerivedWorld& w) {
        Passes passes;
        passes.push_back(std::make_unique<GeneratePlants>(*w.water, w.layer("waterOffset"), w.layer("plants")));
        return passes;
    });
}

void trees(benchmark::State& state) {
    comparePasses(state, [](DerivedWorld& w) {
        Passes passes;
        passes.push_back(std::make_unique<GenerateTrees>(w.layer("plants"), *w.water, w.biome(), w.layer("trees"),
                                                         w.input("debugOutput")));
        return passes;
    });
}

void shrubs(benchmark::State& state) {
    comparePasses(state, [](DerivedWorld& w) {
        Passes passes;
        passes.push_back(std::make_unique<GenerateShrubs>(w.layer("plants"), *w.water, w.biome(), w.layer("shrubs"),
                                                          w.layer("trees"), w.input("debugOutput")));
        return passes;
    });
}

// Decoding and uploading, with the manager's formats, every image a load reads.
void imagesAlone(const Simulation::Biomes::Manager& manager) {
    using Kit::gl::TextureFormat;
    const auto& sources = manager.sources;
    // Returns the image as tightly packed RGBA bytes and its dimensions through `size`. Pixel (3,
    // 2) of an image 10 wide starts at byte (2 * 10 + 3) * 4 = 92. An image without alpha gets
    // 255, fully opaque, and its missing fourth channel is never read.
    auto pixels = [&](const std::string& name, glm::ivec2& size) {
        const Kit::Surface8u image = Kit::loadImage8u(sources.image(name));
        size = {image.getWidth(), image.getHeight()};
        std::vector<std::uint8_t> rgba(std::size_t(size.x) * std::size_t(size.y) * 4);
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x)
                for (int c = 0; c < 4; ++c)
                    rgba[(std::size_t(y) * std::size_t(size.x) + std::size_t(x)) * 4 + std::size_t(c)] =
                        c < 3 || image.hasAlpha() ? image.getData(x, y)[c] : 255;
        return rgba;
    };
    // Joins the images into one block, where the order of the names becomes the order of the
    // layers. `size` keeps the dimensions of the last image only, so the names must not be empty
    // and the images must all be equally large.
    auto array = [&](const std::vector<std::string>& names, const TextureFormat& format) {
        std::vector<std::uint8_t> layers;
        glm::ivec2 size;
        for (const auto& name : names) {
            const auto one = pixels(name, size);
            layers.insert(layers.end(), one.begin(), one.end());
        }
        Kit::gl::Texture3d::create(layers.data(), GL_RGBA, size.x, size.y, int(names.size()), format);
    };
    // With mipmaps asked for, building the smaller levels is part of the time measured for the
    // atlases.
    const auto atlas = TextureFormat().target(GL_TEXTURE_2D_ARRAY).wrap(GL_REPEAT)
                           .minFilter(GL_LINEAR_MIPMAP_LINEAR).magFilter(GL_LINEAR).mipmap(true)
                           .internalFormat(GL_RGBA8);
    array({"plants_colours_0.png", "plants_colours_1.png", "plants_colours_2.png"}, atlas);
    array({"plants_normals_0.png", "plants_normals_1.png", "plants_normals_2.png"}, atlas);
    glm::ivec2 size;
    for (const char* name : {"plant_positions.png", "biomes/palette.png"}) {
        const auto one = pixels(name, size);
        Kit::gl::Texture2d::create(one.data(), GL_RGBA, size.x, size.y, TextureFormat().internalFormat(GL_RGBA8));
    }
    std::vector<std::string> names;
    // One fill image per biome, in the manager's order, with "missing" standing in for a biome
    // without a name. The intensity image follows as the last layer: after 12 biomes it would be
    // layer 12.
    for (const auto& biome : manager.biomes)
        names.push_back("gui/biomes/" + (biome.name.empty() ? std::string("missing") : biome.name) + "_fill.png");
    names.push_back("gui/biomes/intensity.png");
    array(names, TextureFormat().target(GL_TEXTURE_2D_ARRAY).wrap(GL_REPEAT).minFilter(GL_NEAREST)
                     .magFilter(GL_NEAREST).internalFormat(GL_RGBA8));
}

void loadAll(benchmark::State& state) {
    context().makeCurrent();
    useGameBiomes();
    // Fetched after useGameBiomes, which may have just replaced the instance; a reference taken
    // earlier could be to the old one.
    auto& manager = Simulation::Biomes::Manager::instance();
    double loadTime = 0.0, imagesTime = 0.0;
    for (auto _ : state) {
        const double load = TrivialPass::secondsOf([&] { manager.loadAll(); });
        // Comes after the load in the same iteration, as it builds its list of images from the
        // manager's biomes.
        imagesTime += TrivialPass::secondsOf([&] { imagesAlone(manager); });
        loadTime += load;
        state.SetIterationTime(load);
    }
    state.counters["images_ms"] = imagesTime / double(state.iterations()) * 1000.0;
    state.counters["load_ratio"] = loadTime / imagesTime;
}

// UseManualTime makes the library go by the seconds passed to SetIterationTime, so the trivial
// passes don't count towards the reported time. The arguments are the world's side in cells.
BENCHMARK(offsetAndLandHeight)->Arg(256)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(plants)->Arg(512)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(trees)->Arg(512)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(shrubs)->Arg(512)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(loadAll)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace

BENCHMARK_MAIN();
