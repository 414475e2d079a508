// bench-link: durnholt_graphics
// Frames per second of sixteen 129² chunks of land with the water drawn over
// them (the frame copied for the water to read, then the water layer),
// against the same land alone, in the same run. Goal: ratio >= 0.5. Beside
// it, the water alone drawn over the land and the copy of the frame, with
// the marks of where the water row shows water as the display hands them to
// its chunks: its wall-clock and processor time (every thread), the drawing
// thread's time (where a software renderer places the grid points and clips
// the triangles) and what the pipeline ran: vertex runs, primitives into and
// out of the clipping, fragment runs.
#include "Graphics/Lighting.h"
#include "Graphics/Terrain/CoverScene.h"
#include "Graphics/Terrain/LandMeshPool.h"
#include "Graphics/Terrain/WaterMeshPool.h"

#include "PipelineCounts.h"
#include "ProcessorTime.h"
#include "Platform/Kit/HeadlessContext.h"
#include "Platform/Kit/gl/Context.h"
#include "Platform/Kit/gl/Fbo.h"
#include "Platform/Kit/gl/Scoped.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <vector>

namespace {

using namespace Graphics::Terrain;

constexpr int chunkCells = 128, chunksPerSide = 4, worldSize = chunkCells * chunksPerSide;
constexpr int width = 1280, height = 720;

std::vector<std::shared_ptr<Mesh>> chunksOf(MeshPool& pool) {
    std::vector<std::shared_ptr<Mesh>> chunks;
    for (int z = 0; z < chunksPerSide; ++z)
        for (int x = 0; x < chunksPerSide; ++x)
            chunks.push_back(pool.getMesh(glm::ivec2(chunkCells + 1), {x * chunkCells, 0, z * chunkCells}, 1));
    return chunks;
}

void waterDraw(benchmark::State& state) {
    // Kept until the process ends: the texture and shader caches release
    // their GL objects at exit and need it.
    static Kit::HeadlessContext& context = *new Kit::HeadlessContext;
    context.makeCurrent();
    const auto heights = LandTest::hillsAndValley(worldSize);
    LandTest::LandWorld world(glm::ivec2(worldSize), heights, {}, false);
    LandTest::LandWorld rocks(glm::ivec2(128), LandTest::hillsAndValley(128), {});
    world.rockDepths = rocks.rockDepths;
    // The valley's low ground under water, as a settled pool leaves it.
    const float level = *std::min_element(heights.begin(), heights.end()) + 6.0f;
    CoverTest::addCover(world, heights, [level](glm::ivec2, float land) {
        CoverTest::CellCover cover;
        cover.water = std::max(level - land, 0.0f);
        return cover;
    });
    auto biomes = std::make_shared<LandTest::TestBiomes>();
    BiomeTextures::install(biomes);

    LandMeshPool landPool(glm::ivec2(chunkCells + 1), &world);
    WaterMeshPool waterPool(glm::ivec2(chunkCells + 1), &world);
    auto land = chunksOf(landPool);
    auto water = chunksOf(waterPool);
    Graphics::Terrain::BlockMarks wetness("meshes/water_wetness.glsl");
    CoverTest::markWetness(wetness, world, water);

    const auto format = Kit::gl::Fbo::Format().colorTexture().depthTexture();
    auto target = Kit::gl::Fbo::create(width, height, format);
    auto frameCopy = Kit::gl::Fbo::create(width, height, format);
    CoverTest::addFrame(world, frameCopy->getColorTexture(), frameCopy->getDepthTexture());
    target->bind();
    glViewport(0, 0, width, height);
    glClipControl(GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
    Kit::gl::ScopedDepthTest depth(true, GL_LESS);
    const glm::vec3 eye{256.0f, 420.0f, 900.0f};
    Kit::gl::setViewMatrix(glm::lookAt(eye, glm::vec3(256.0f, 0.0f, 240.0f), glm::vec3(0, 1, 0)));
    Kit::gl::setProjectionMatrix(glm::perspective(glm::radians(45.0f), 16.0f / 9.0f, 1.0f, 4000.0f));
    Graphics::Lighting lighting;
    lighting.setHourOfDay(10.0f);
    lighting.eyePoint = eye;
    const Kit::Area all(0, 0, width, height);

    auto landFrame = [&] {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        CoverTest::drawLayer(land, world, lighting);
        glFinish();
    };
    auto waterFrame = [&] {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        CoverTest::drawLayer(land, world, lighting);
        target->blitTo(frameCopy, all, all, GL_NEAREST, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        target->bind();
        CoverTest::drawLayer(water, world, lighting);
        glDisable(GL_BLEND);
        glFinish();
    };
    auto seconds = [](auto&& frame) {
        const auto start = std::chrono::steady_clock::now();
        frame();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };

    double landTime = 0.0, waterTime = 0.0, alone = 0.0, thread = 0.0, work = 0.0;
    PipelineCounts::Counts counts;
    for (auto _ : state) {
        landTime += seconds(landFrame);
        waterTime += seconds(waterFrame);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        CoverTest::drawLayer(land, world, lighting);
        target->blitTo(frameCopy, all, all, GL_NEAREST, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        target->bind();
        glFinish();
        const double t = threadProcessorSeconds();
        addProcessorTime(work, [&] {
            alone += seconds([&] {
            counts += PipelineCounts::countOf([&] {
                CoverTest::drawLayer(water, world, lighting);
                glFinish();
            });
        });
        });
        thread += threadProcessorSeconds() - t;
        glDisable(GL_BLEND);
    }
    state.counters["water_alone_ms"] = 1e3 * alone / double(state.iterations());
    state.counters["water_work_ms"] = 1e3 * work / double(state.iterations());
    state.counters["water_thread_ms"] = 1e3 * thread / double(state.iterations());
    state.counters["vertices"] = counts.vertices / double(state.iterations());
    state.counters["prims_in"] = counts.primitivesIn / double(state.iterations());
    state.counters["prims_out"] = counts.primitivesOut / double(state.iterations());
    state.counters["fragments"] = counts.fragments / double(state.iterations());
    const double frames = double(state.iterations());
    state.counters["land_fps"] = frames / landTime;
    state.counters["land_and_water_fps"] = frames / waterTime;
    state.counters["ratio"] = landTime / waterTime;
    Kit::gl::Fbo::unbindFramebuffer();
    BiomeTextures::install(nullptr);
}
BENCHMARK(waterDraw)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
