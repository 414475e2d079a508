// bench-link: durnholt_display
// Frames per second of sixteen 129² land chunks with the full land program
// ("near"), and with the program of chunks beyond the fine surface detail
// ("distant", the one every chunk of the play view takes), each drawn as the
// display's land layer draws a single-sampled frame (the chunks' points, then
// one shading draw over the frame), against the same
// geometry drawn by a minimal program that reads only the heights, in the
// same run. Goal: ratio >= 0.2. The processor time of each
// frame (every thread of the process: the software rasteriser shades pixels
// on threads of its own) is reported beside it, as it swings less than the
// wall-clock time on a shared machine; "shading_cpu_ms" is the part of it
// the shading draw takes alone, timed after the points are finished, so that
// a change to the ground's long program shows apart from the first pass's
// overdraw. For each pixel the land covers:
// "points_runs_a_pixel", the runs of the first pass's short program (the
// pipeline's count), and "ground_shaded_a_pixel", the pixels the ground's
// long program shades (those that pass the shading draw's depth test).
#include "Display/Layers/SurfacePoints.h"
#include "Graphics/Lighting.h"
#include "Graphics/Terrain/LandMesh.h"
#include "Graphics/Terrain/LandMeshPool.h"
#include "Graphics/Terrain/LandWorld.h"

#include "Platform/Kit/HeadlessContext.h"
#include "Platform/Kit/gl/Batch.h"
#include "Platform/Kit/gl/Context.h"
#include "Platform/Kit/gl/Fbo.h"
#include "Platform/Kit/gl/Scoped.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cstddef>
#include <ctime>
#include <memory>
#include <vector>

#include "AlternatingFrames.h"
#include "PipelineCounts.h"

namespace {

using namespace Graphics::Terrain;

double processSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Runs a frame, adding the processor time it took to `total`.
template <typename Frame>
auto timedOnProcessor(double& total, Frame frame) {
    return [&total, frame] {
        const double start = processSeconds();
        frame();
        total += processSeconds() - start;
    };
}

constexpr int chunkCells = 128, chunksPerSide = 4, worldSize = chunkCells * chunksPerSide;

const char* minimalVertex = R"(#version 450
uniform mat4 kitModelViewProjection;
uniform sampler2DRect landHeight1;
uniform ivec3 worldOffset;
in vec4 kitPosition;
void main() {
    vec2 cell = vec2(worldOffset.xz) + kitPosition.xz;
    float h = texelFetch(landHeight1, ivec2(cell)).r;
    gl_Position = kitModelViewProjection * vec4(cell.x, h, cell.y, 1.0);
})";
const char* minimalFragment = R"(#version 450
out vec4 colour;
void main() { colour = vec4(0.4, 0.5, 0.3, 1.0); })";

// The pixels of the frame that hold something drawn (a depth other than the
// cleared one).
double drawnPixels() {
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    std::vector<float> depths(std::size_t(viewport[2]) * std::size_t(viewport[3]));
    glReadPixels(0, 0, viewport[2], viewport[3], GL_DEPTH_COMPONENT, GL_FLOAT, depths.data());
    return double(std::count_if(depths.begin(), depths.end(), [](float depth) { return depth < 1.0f; }));
}

void landDraw(benchmark::State& state, bool distant) {
    // One context for both cases: the shader manager keeps the programs it
    // made for the whole process.
    static Kit::HeadlessContext context;
    const auto heights = LandTest::hillsAndValley(worldSize);
    LandTest::LandWorld world(glm::ivec2(worldSize), heights, {}, false);
    // A smaller volume than the world's grid keeps the bench's memory low;
    // the shader samples it by normalised coordinates, so the cost is alike.
    LandTest::LandWorld rocks(glm::ivec2(128), LandTest::hillsAndValley(128), {});
    world.rockDepths = rocks.rockDepths;
    auto biomes = std::make_shared<LandTest::TestBiomes>();
    BiomeTextures::install(biomes);

    LandMeshPool pool(glm::ivec2(chunkCells + 1), &world);
    std::vector<std::shared_ptr<Mesh>> chunks;
    for (int z = 0; z < chunksPerSide; ++z)
        for (int x = 0; x < chunksPerSide; ++x)
            chunks.push_back(pool.getMesh(glm::ivec2(chunkCells + 1), {x * chunkCells, 0, z * chunkCells}, 1));
    // A chunk's distance picks its program: one far beyond every fade.
    std::vector<LandMesh*> lands;
    for (auto& chunk : chunks) {
        chunk->setDetail(distant ? 1.0e6f : 0.0f);
        lands.push_back(dynamic_cast<LandMesh*>(chunk.get()));
    }

    auto minimal = Kit::gl::GlslProg::create(minimalVertex, minimalFragment);
    auto minimalBatch = Kit::gl::Batch::create(pool.geometry, minimal);
    const auto landHeight = world.layers.at({"landHeight", 0}).texture;

    auto target = Kit::gl::Fbo::create(1280, 720);
    Kit::gl::ScopedFramebuffer scoped(target);
    glViewport(0, 0, 1280, 720);
    glClipControl(GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
    Kit::gl::ScopedDepthTest depth(true, GL_LESS);
    Display::Layers::SurfacePoints points;
    if (!points.follow()) {
        state.SkipWithError("the frame cannot take the land's points");
        BiomeTextures::install(nullptr);
        return;
    }
    const glm::vec3 eye{256.0f, 420.0f, 900.0f};
    Kit::gl::setViewMatrix(glm::lookAt(eye, glm::vec3(256.0f, 0.0f, 240.0f), glm::vec3(0, 1, 0)));
    Kit::gl::setProjectionMatrix(glm::perspective(glm::radians(45.0f), 1280.0f / 720.0f, 1.0f, 4000.0f));
    Graphics::Lighting lighting;
    lighting.setHourOfDay(10.0f);
    lighting.eyePoint = eye;

    // Counted in one frame before the timed ones: the points' program runs
    // and the pixels the ground's program shades.
    bool counting = false;
    double pointRuns = 0.0, shaded = 0.0, shadingProcessor = 0.0;
    auto landFrame = [&] {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        std::vector<const Mesh*> drawn;
        for (auto& chunk : chunks) {
            chunk->fetchDataTextures(world);
            drawn.push_back(chunk.get());
        }
        // As the display's layer does: every chunk's cells listed at once,
        // the points of every chunk, then one draw shading them.
        chunks.front()->prepareDraws(drawn);
        {
            Kit::gl::ScopedFramebuffer into(points.framebuffer());
            points.clear();
            const auto drawPoints = [&] {
                for (LandMesh* land : lands)
                    land->drawSurfacePoints(lighting, 1.0f);
            };
            if (counting)
                pointRuns = PipelineCounts::countOf(drawPoints).fragments;
            else
                drawPoints();
        }
        const auto shade = [&] {
            lands.front()->shadeSurfacePoints(lighting, distant, *points.texture(), [&] { points.cover(1.0f); });
        };
        if (counting) {
            shaded = PipelineCounts::countOf(GL_SAMPLES_PASSED, shade);
        } else {
            // The points finished first, so that the shading's own time can
            // be read apart from theirs.
            glFinish();
            timedOnProcessor(shadingProcessor, [&] {
                shade();
                glFinish();
            })();
        }
        glFinish();
    };
    auto minimalFrame = [&] {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        landHeight->bind(5);
        minimal->uniform("landHeight1", 5);
        Kit::gl::ScopedFaceCulling culling(true, GL_FRONT);
        for (auto& chunk : chunks) {
            minimal->uniform("worldOffset", chunk->chunkPosition);
            minimalBatch->draw();
        }
        glFinish();
    };
    counting = true;
    landFrame();
    counting = false;
    const double landPixels = drawnPixels();
    double landProcessor = 0.0, minimalProcessor = 0.0;
    timeAgainstReference(state, "land", timedOnProcessor(landProcessor, landFrame), "minimal",
                         timedOnProcessor(minimalProcessor, minimalFrame));
    const double frames = double(state.iterations());
    state.counters["land_cpu_ms"] = landProcessor * 1000.0 / frames;
    state.counters["minimal_cpu_ms"] = minimalProcessor * 1000.0 / frames;
    state.counters["shading_cpu_ms"] = shadingProcessor * 1000.0 / frames;
    state.counters["land_pixels"] = landPixels;
    state.counters["points_runs_a_pixel"] = pointRuns / landPixels;
    state.counters["ground_shaded_a_pixel"] = shaded / landPixels;
    BiomeTextures::install(nullptr);
}
BENCHMARK_CAPTURE(landDraw, near, false)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(landDraw, distant, true)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
