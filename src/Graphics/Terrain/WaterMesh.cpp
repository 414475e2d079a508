#include "Graphics/Terrain/WaterMesh.h"

#include "Graphics/Lighting.h"
#include "Graphics/Shaders/Manager.h"
#include "Graphics/Terrain/BiomeTextures.h"
#include "Graphics/Terrain/BlockMarks.h"
#include "Graphics/Terrain/CellDiagonals.h"
#include "Graphics/Terrain/ChunkPlacement.h"
#include "Graphics/Terrain/NoiseTextures.h"
#include "Graphics/Terrain/TextureBinds.h"
#include "Graphics/Terrain/WaterSetPoints.h"
#include "Graphics/Textures/Manager.h"
#include "Platform/Kit/gl/Scoped.h"
#include "Simulation/Data/Layers/Layout.h"
#include "Simulation/Tools/DisplaySettings.h"
#include "Util/Assert.h"

#include <epoxy/gl.h>

#include <glm/common.hpp>
#include <glm/vec2.hpp>

#include <algorithm>
#include <array>
#include <utility>

namespace Graphics::Terrain {

namespace {

// Sampler units of the water program.
enum Unit : uint8_t {
    mainUnit = 0,
    waterUnit = 1,
    waterOffsetUnit = 2,
    frameDepthUnit = 3,
    landHeightUnit = 4,
    gradientUnit = 5,
    frameColourUnit = 6,
    perlinUnit = 7,
    waterFlowsUnit = 8,
    flowImageUnit = 9,
    biomes1Unit = 10,
    biomes2Unit = 11,
    overlayUnit = 12,
};

// Data textures by their place in the requests.
enum Data : size_t { water = 0, waterOffset, landHeight, biomes1, biomes2, frameColour, frameDepth, waterFlows };

} // namespace

WaterMesh::WaterMesh(glm::ivec2 size, glm::ivec3 chunkPosition, int32_t resolution, Kit::gl::VboMeshRef geometry,
                     DataTextureProvider* displayManager, Textures::TextureSet textureSet)
    : Mesh(size, chunkPosition, resolution, std::move(textureSet)), geometry(std::move(geometry)),
      program(Shaders::Manager::instance().getProgram("meshes/water.vert", "meshes/water.frag")),
      displayManager(displayManager) {
    waterOffsetSlot = waterOffset;
    auto& textures = Textures::Manager::instance();
    waterGradient = textures.loadTexture("water_gradient.png", Kit::gl::TextureFormat(), true);
    waterFlow = textures.loadTexture("water_flow.png", Kit::gl::TextureFormat(), true);
}

std::vector<DataTextureRequest> WaterMesh::dataTextureRequests() {
    namespace Layout = Simulation::Data::Layers::Layout;
    const glm::ivec2 chunk{chunkPosition.x, chunkPosition.z};
    return {
        {"water", chunk, 0, Layout::Water::displayHeight.row, false, false},
        {"waterOffset", chunk, 0, Layout::WaterOffset::offsetX.row, false, false},
        {"landHeight", chunk, heightDataResolution(), Layout::LandHeight::height.row, false, false},
        {"biome", chunk, 0, 0, false, false},
        {"biome", chunk, 0, 1, false, false},
        {"currentColour", chunk, 0, 0, false, true},
        {"currentDepth", chunk, 0, 0, false, true},
        {"water", chunk, 0, Layout::Water::primaryFlowDirection.row, false, false},
    };
}

void WaterMesh::draw(const Lighting& lighting) {
    if (!geometry || !ready)
        return;
    DH_ASSERT(dataTextures.size() == dataTextureCount, "Should have 8 data textures");
    if (dataTextures.size() != dataTextureCount)
        return;
    bindLastingTextures();
    lighting.setUniforms(program);
    setUniforms(lighting);
    if (auto* biomes = BiomeTextures::current())
        biomes->bindBuffers();
    // Left on: the layers drawn after the water blend as well.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (!dataTextures[water].texture || !dataTextures[waterOffset].texture)
        return;
    drawGeometry();
}

// These stay bound after the draw: the frame's own textures and the biome
// data, which the chunks of the layer share.
void WaterMesh::bindLastingTextures() {
    bindIfPresent(dataTextures[biomes1].texture, biomes1Unit);
    bindIfPresent(dataTextures[biomes2].texture, biomes2Unit);
    bindIfPresent(dataTextures[frameColour].texture, frameColourUnit);
    bindIfPresent(dataTextures[frameDepth].texture, frameDepthUnit);
    bindIfPresent(dataTextures[waterFlows].texture, waterFlowsUnit);
    auto* biomes = BiomeTextures::current();
    bindIfPresent(biomes ? biomes->overlayTextures() : nullptr, overlayUnit);
}

void WaterMesh::setUniforms(const Lighting& lighting) {
    const auto& p = *program;
    setSamplerUnits(p, {{"mainTexture", mainUnit}, {"data1", waterUnit}, {"data2", waterOffsetUnit},
                        {"previousDepth", frameDepthUnit}, {"landHeight0", landHeightUnit},
                        {"waterGradient", gradientUnit}, {"previousColour", frameColourUnit},
                        {"water2", waterFlowsUnit}, {"waterFlowTexture", flowImageUnit}, {"biomes1", biomes1Unit},
                        {"biomes2", biomes2Unit}, {"overlayTextures", overlayUnit}});
    bindPerlinNoiseTexture(p, perlinUnit);

    setChunkPlacement(p, *this, lighting);
    const auto& waterData = dataTextures[water];
    p.uniform("data1_resolution", int(waterData.resolution));
    p.uniform("water_resolution", int(waterData.resolution));
    p.uniform("data1_size", waterData.size);
    p.uniform("landHeight_resolution", int(dataTextures[landHeight].resolution));
    p.uniform("edgeCells", int(edgeCells()));
    p.uniform("edgeSpans", edgeSpans);
    setDisplaySwitches(p);

    const auto& settings = Simulation::Tools::DisplaySettings::instance();
    p.uniform("DEPTH_CUTOFF", settings.waterDepthCutoff.load());
    p.uniform("USE_REFRACTION", true);
    setRippleUniforms(p, lighting.stepCount);
    // The frame's depth convention: the reversed one passes the nearer
    // fragment with the greater depth.
    GLint depthFunction = GL_LESS;
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunction);
    p.uniform("depthAway", depthFunction == GL_GREATER || depthFunction == GL_GEQUAL ? -1.0f : 1.0f);
    WaterSetPoints::instance().setUniforms(p);
}

// The ripples' placement is the same for every fragment of a frame: it is
// worked out here once a draw instead of for each of them. The drifts are
// kept within one image, which the image's tiling makes the same and which
// keeps the fragments' sums precise however long the world has run.
void WaterMesh::setRippleUniforms(const Kit::gl::GlslProg& p, std::uint32_t stepCount) {
    const auto& settings = Simulation::Tools::DisplaySettings::instance();
    // The primary flow directions by their codes 0 to 3.
    static constexpr std::array<glm::vec2, 4> directions{glm::vec2(0.0f, -1.0f), glm::vec2(1.0f, 0.0f),
                                                         glm::vec2(0.0f, 1.0f), glm::vec2(-1.0f, 0.0f)};
    const double drift = double(stepCount) / std::max(double(settings.refractionSpeed.load()), 1.0);
    std::array<glm::vec2, 4> near{}, far{};
    for (std::size_t code = 0; code < directions.size(); ++code) {
        const glm::dvec2 flow(directions[code]);
        near[code] = glm::vec2(glm::fract(flow * drift));
        far[code] = glm::vec2(glm::fract(glm::dvec2(0.37, 0.61) - glm::dvec2(flow.y, flow.x) * drift * 0.6));
    }
    p.uniform("rippleDriftNear", near.data(), int(near.size()));
    p.uniform("rippleDriftFar", far.data(), int(far.size()));
    p.uniform("rippleScale", 1.0f / std::max(settings.refractionSize.load(), 1.0f));
    // The most the ripples move the view is a sixteenth of a pixel for each
    // unit of the refraction amount.
    p.uniform("refractionPixels", settings.refractionAmount.load() / 16.0f);
}

void WaterMesh::drawGeometry() {
    TextureBinds bound;
    bound.add(textureSet.texture, mainUnit);
    bound.add(dataTextures[water].texture, waterUnit);
    bound.add(dataTextures[waterOffset].texture, waterOffsetUnit);
    bound.add(dataTextures[landHeight].texture, landHeightUnit);
    bound.add(waterGradient, gradientUnit);
    bound.add(waterFlow, flowImageUnit);
    if (!batch)
        batch = Kit::gl::Batch::create(geometry, program);
    Kit::gl::ScopedBlend blend(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The program drops the triangles of dry cells through this distance.
    Kit::gl::ScopedState clipping(GL_CLIP_DISTANCE0, true);
    // One vertex a grid point; the cells and their diagonals come from the
    // index lists.
    if (!cellDiagonals)
        return;
    if (wetness && wetness->hasAnswer())
        cellDiagonals->drawRanges(*this, *batch, wetRanges());
    else
        cellDiagonals->drawCells(*this, *batch);
}

// A grid point takes its surface from the row's texels around it and, halfway
// along a coarser neighbour's edge, from the points a step either side: a
// cell is kept where the marks may show water that far around it. The runs
// change only with the marks and the chunk.
const std::vector<CellDiagonals::Range>& WaterMesh::wetRanges() {
    const WetRangesKey key{wetness, wetness->marksVersion(), chunkPosition, size, resolution,
                           dataTextures[water].resolution};
    if (key == wetRangesKey)
        return wetRangesFound;
    const float step = fractionalResolution(resolution);
    const float margin = step + 2.0f * std::max(fractionalResolution(key.rowResolution), 1.0f);
    const glm::vec2 origin(chunkPosition.x, chunkPosition.z);
    wetRangesFound = CellDiagonals::rangesWhere(size, [&](glm::ivec2 first, glm::ivec2 last) {
        const glm::vec2 low = origin + glm::vec2(first) * step - margin;
        const glm::vec2 high = origin + glm::vec2(last + 1) * step + margin;
        return wetness->mayShow(glm::ivec2(glm::floor(low)), glm::ivec2(glm::ceil(high)));
    });
    wetRangesKey = key;
    return wetRangesFound;
}

} // namespace Graphics::Terrain
