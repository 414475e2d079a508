// bench-link: durnholt_graphics
// Frames of 64 grass chunks at full detail (32,767 blades each) with the
// grass program, against the same instanced batch drawn by a flat-colour
// program that only places the blades, in the same run.
// Goal: grass frames per second >= 0.3x the flat-colour ones.
#include "Graphics/Lighting.h"
#include "Graphics/Terrain/Biomes/Grass.h"
#include "Graphics/Terrain/Biomes/GrassMeshPool.h"
#include "Graphics/Terrain/PlantWorld.h"
#include "Support/TempFolder.h"

#include "Platform/Kit/HeadlessContext.h"
#include "Platform/Kit/gl/Batch.h"
#include "Platform/Kit/gl/Context.h"
#include "Platform/Kit/gl/Fbo.h"
#include "Platform/Kit/gl/Scoped.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>

#include <cstdlib>
#include <memory>
#include <vector>

#include "AlternatingFrames.h"

namespace {

using namespace Graphics::Terrain;

// 8 chunks of 4 cells make a world 32 cells wide.
constexpr int chunksPerSide = 8, chunkCells = 4, worldCells = chunksPerSide * chunkCells;
constexpr int width = 640, height = 360;

// yRotation holds sine then cosine, and mat2 takes columns: (1, 0) turns the blade point (x, z)
// into (z, -x). A heightVariation of 0 gives a quarter of the mesh's size, 1 gives half. Positions
// are in 32nds of a cell, so 64 lies 2 cells in, and the fixed height 2.0 matches the flat ground
// given to the world below.
const char* flatVertex = R"(#version 450
uniform mat4 kitModelViewProjection;
uniform ivec3 cameraOffset;
in vec4 kitPosition;
in vec2 position;
in vec2 yRotation;
in float heightVariation;
void main() {
    mat2 turn = mat2(yRotation.y, -yRotation.x, yRotation.x, yRotation.y);
    vec2 turned = turn * kitPosition.xz;
    vec3 local = vec3(turned.x, kitPosition.y, turned.y) * 0.25 * (1.0 + heightVariation);
    vec3 root = vec3(cameraOffset) + vec3(position.x / 32.0, 2.0, position.y / 32.0);
    gl_Position = kitModelViewProjection * vec4(root + local, 1.0);
})";
const char* flatFragment = R"(#version 450
out vec4 colour;
void main() { colour = vec4(0.3, 0.6, 0.2, 1.0); })";

void grassDraw(benchmark::State& state) {
    TempFolder home;
    // Set before the world and biomes are made, so that a data folder looked up from here on is
    // the temporary one. home is declared first and so is removed last.
    setenv("XDG_DATA_HOME", home.path().c_str(), 1);
    Kit::HeadlessContext context;
    context.makeCurrent();
    // Heights sit on cell corners, one more than the cells on each side: 33 x 33 = 1,089 values
    // for 32 x 32 cells.
    PlantTest::PlantWorld world(glm::ivec2(worldCells),
                                std::vector<float>(size_t((worldCells + 1) * (worldCells + 1)), 2.0f));
    world.setGrass({40, 255, 0, 0});
    auto biomes = std::make_shared<PlantTest::PlantBiomes>();
    BiomeTextures::install(biomes);

    Biomes::GrassMeshPool pool(glm::ivec2(128), -32, &world);
    std::vector<std::shared_ptr<Mesh>> chunks;
    for (int z = 0; z < chunksPerSide; ++z)
        for (int x = 0; x < chunksPerSide; ++x) {
            // The cast is unchecked and relies on this pool handing out Grass meshes.
            auto chunk = std::static_pointer_cast<Biomes::Grass>(
                pool.getMesh(glm::ivec2(128), {x * chunkCells, 0, z * chunkCells}, -32));
            chunk->setTransitionOut(1000.0f, 16.0f);
            chunk->setDetail(0.0f);
            chunk->fetchDataTextures(world);
            chunks.push_back(chunk);
        }
    // The first chunk stands for all of them: it opens and closes the grass drawing, and lends its
    // mesh and instance count to the flat side.
    auto& first = static_cast<Biomes::Grass&>(*chunks.front());
    auto flat = Kit::gl::GlslProg::create(flatVertex, flatFragment);
    // Built on the same vertex mesh as the grass, so the two sides differ in their programs and
    // not in their geometry. The custom attributes are mapped to the input names in flatVertex.
    auto flatBatch = Kit::gl::Batch::create(
        first.batch->getVboMesh(), flat,
        {{Kit::geom::Attrib::CUSTOM_0, "position"}, {Kit::geom::Attrib::CUSTOM_1, "yRotation"},
         {Kit::geom::Attrib::CUSTOM_2, "heightVariation"}});

    auto target = Kit::gl::Fbo::create(width, height);
    Kit::gl::ScopedFramebuffer scoped(target);
    glViewport(0, 0, width, height);
    Kit::gl::ScopedDepthTest depth(true, GL_LESS);
    // Centred on the 32-cell width and 6 cells outside the near edge, looking at the middle of the
    // field.
    const glm::vec3 eye{16.0f, 10.0f, -6.0f};
    Kit::gl::setViewMatrix(glm::lookAt(eye, glm::vec3(16.0f, 0.0f, 16.0f), glm::vec3(0, 1, 0)));
    Kit::gl::setProjectionMatrix(glm::perspective(glm::radians(50.0f), float(width) / height, 0.1f, 500.0f));
    Kit::gl::setModelMatrix(glm::mat4(1.0f));
    Graphics::Lighting lighting;
    lighting.eyePoint = eye;

    auto grassFrame = [&] {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Begun and ended once per frame around the 64 chunk draws, so shared setup is not
        // repeated per chunk.
        first.beginDraw(lighting);
        for (auto& chunk : chunks)
            chunk->drawChunk(lighting);
        first.endDraw();
        glFinish();
    };
    auto flatFrame = [&] {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        for (auto& chunk : chunks) {
            // The blade data is the same for each draw; this offset alone moves it to the chunk's
            // place.
            flat->uniform("cameraOffset", chunk->chunkPosition);
            flatBatch->drawInstanced(first.detailCount());
        }
        glFinish();
    };
    // Both sides draw one frame before timing starts, which keeps first-use work out of the
    // figures.
    grassFrame();
    flatFrame();
    timeAgainstReference(state, "grass", grassFrame, "flat", flatFrame);
    // Undoes the install above while the context still exists. The local pointer was declared
    // after the context, so it is released before it too.
    BiomeTextures::install(nullptr);
}
BENCHMARK(grassDraw)->Unit(benchmark::kMillisecond)->Iterations(4);

} // namespace

BENCHMARK_MAIN();
