/*
 * Draws one chunk's ground, either straight to the frame or in two steps. On the direct path draw
 * picks the detailed or the distant program by the chunk's distance, sets the uniforms and goes
 * through drawGeometry to drawCells. On the other path drawSurfacePoints draws the same cells with
 * a program for surface points, and shadeSurfacePoints shades a texture of points over whatever
 * area its caller covers. Both paths share setUniforms, which names the sampler units, and
 * boundTextures, which says what is bound to them. The order in dataTextureRequests fixes the
 * indices used on dataTextures throughout.
 */
#include "Graphics/Terrain/LandMesh.h"

#include "Graphics/Lighting.h"
#include "Graphics/Shaders/Manager.h"
#include "Graphics/Terrain/BiomeTextures.h"
#include "Graphics/Terrain/Biomes/TreeCanopy.h"
#include "Graphics/Terrain/CellDiagonals.h"
#include "Graphics/Terrain/ChunkPlacement.h"
#include "Graphics/Terrain/LandNoiseTexture.h"
#include "Graphics/Terrain/LandSlopeTexture.h"
#include "Graphics/Terrain/RockDepthsTexture.h"
#include "Graphics/Textures/Manager.h"
#include "Platform/Kit/gl/Scoped.h"
#include "Simulation/Data/Layers/Layout.h"
#include "Simulation/Tools/DisplaySettings.h"
#include "Util/Assert.h"

#include <epoxy/gl.h>
#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <algorithm>
#include <bit>
#include <cstdint>

#include <string>
#include <utility>
#include <vector>

namespace Graphics::Terrain {

namespace {

// Sampler units of the land program.
enum Unit : uint8_t {
    paletteUnit = 1,
    surfaceUnit = 2,
    biomeNoiseUnit = 4,
    landHeightUnit = 5,
    waterOffsetUnit = 6,
    biomes1Unit = 7,
    biomes2Unit = 8,
    waterUnit = 9,
    grassDataUnit = 10,
    rockDepthsUnit = 11,
    overlayUnit = 12,
    surfacePointsUnit = 13,
    surfaceSlopesUnit = 16,
    treeCanopyUnit = 17,
};

// How far either side of a point, in texture units, the bump shading takes
// the surface's heights.
constexpr float bumpOffset = 0.02f;

// Loaded ahead so that the first frames of the other terrain kinds do not
// stall on them.
const std::vector<std::string> preloadedImages{
    "grass_base_0.png", "grass_base_1.png", "grass_base_2.png", "mud1.png", "mud2.png", "mud3.png",
    "mud4.png", "sand1.png", "sand3.png", "sandstone1.png", "sandstone2.png", "lava4.png",
    "biomes/temperate_forest.png", "biomes/hot_desert.png", "gui/biomes/grasslands.png",
    "biomes/biome_noise_0.png"};

// Built on the first call and kept until the program ends, so the pointer the constructor stores
// stays valid and is the same for each new mesh; recompute runs before anyone can read the
// settings.
const Util::PerformanceSettings& defaultPerformanceSettings() {
    static const Util::PerformanceSettings settings = [] {
        Util::PerformanceSettings made;
        made.recompute();
        return made;
    }();
    return settings;
}

void setPlacement(const Kit::gl::GlslProg& program, const std::string& prefix, const DataTexture& texture) {
    program.uniform(prefix + "_resolution", int(texture.resolution));
    program.uniform(prefix + "_offset", texture.offset);
    program.uniform(prefix + "_size", texture.size);
}

// The ground's sun and sky light for a draw (the land program's "towardsSun",
// "sunLight" and "skyLight"): the terms of its lighting that are the same for
// every fragment, so that the rasteriser does not work them out again for
// each one. The sun fades out as it sinks to the horizon. Lighting with no
// sun direction set lights by the sky alone.
void setGroundLight(const Kit::gl::GlslProg& program, const Lighting& lighting) {
    const float length = glm::length(lighting.lightDirection);
    const glm::vec3 towardsSun = length > 0.0f ? -lighting.lightDirection / length : glm::vec3(0.0f);
    // The y of a unit vector is the sine of the sun's height. At -0.05 or below the factor is 0,
    // from 0.1 up it is 1, and on the horizon t = 1/3 gives 3t² - 2t³ = 0.26.
    const float elevation = glm::smoothstep(-0.05f, 0.1f, towardsSun.y);
    program.uniform("towardsSun", towardsSun);
    program.uniform("sunLight", lighting.diffuseColour * (elevation * (1.0f + lighting.diffuseAmount)));
    // An ambientAmount of 0 still leaves 0.3 of the sky's colour; 1 gives 0.6.
    program.uniform("skyLight", lighting.ambientColour * (0.3f + 0.3f * lighting.ambientAmount));
}

// Restores fill mode on every way out of a draw.
class WireframeScope {
public:
    WireframeScope() {
        if (Simulation::Tools::DisplaySettings::instance().wireframe.load())
            glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    }
    // Sets fill whether or not the constructor chose lines, so a setting switched in the middle of
    // a draw cannot leave lines on.
    ~WireframeScope() { glPolygonMode(GL_FRONT_AND_BACK, GL_FILL); }
    WireframeScope(const WireframeScope&) = delete;
    WireframeScope& operator=(const WireframeScope&) = delete;
};

} // namespace

LandMesh::LandMesh(glm::ivec2 size, glm::ivec3 chunkPosition, int32_t resolution, Kit::gl::VboMeshRef geometry,
                   DataTextureProvider* displayManager, Textures::TextureSet textureSet)
    : Mesh(size, chunkPosition, resolution, std::move(textureSet)), geometry(std::move(geometry)),
      program(Shaders::Manager::instance().getProgram("meshes/land.vert", "meshes/land.frag")),
      distantProgram(Shaders::Manager::instance().getProgram("meshes/land_opt.vert", "meshes/land_opt.frag")),
      pointsProgram(Shaders::Manager::instance().getProgram("meshes/land.vert", "meshes/land_points.frag")),
      nearPointsShadingProgram(
          Shaders::Manager::instance().getProgram("default.vert", "meshes/land_near_points.frag")),
      pointsShadingProgram(
          Shaders::Manager::instance().getProgram("default.vert", "meshes/land_distant_points.frag")),
      displayManager(displayManager), performanceSettings(&defaultPerformanceSettings()) {
    waterOffsetSlot = 2;
    auto& textures = Textures::Manager::instance();
    const auto single = Textures::Manager::tiledSurface(GL_TEXTURE_2D);
    for (const auto& name : preloadedImages)
        textures.loadTexture(name, single, true);
    // The ground reads these at whole mipmap levels only: filtered between
    // levels, the software rasteriser would still work out and test each
    // read's share of a second level.
    const auto array = Textures::Manager::tiledSurface(GL_TEXTURE_2D_ARRAY).minFilter(GL_LINEAR_MIPMAP_NEAREST);
    // A name's place in the list becomes its layer in the array, so reordering the names changes
    // which picture a layer number means.
    surfaceTextures = textures.loadTextureArray({"mud1.png", "sand3.png", "sandstone1.png", "lava4.png",
                                                 "sandstone2.png", "biomes/temperate_forest.png"},
                                                array);
    biomeNoise = textures.loadTextureArray({"biomes/biome_noise_0.png", "biomes/biome_noise_0.png"}, array);
    surfaceSlopes = landSlopeTexture(surfaceTextures, bumpOffset);
}

std::vector<DataTextureRequest> LandMesh::dataTextureRequests() {
    const glm::ivec2 chunk{chunkPosition.x, chunkPosition.z};
    namespace Layout = Simulation::Data::Layers::Layout;
    // Other methods use these places as plain numbers: 0 height, 1 water, 2 water offset, 3 and 4
    // biome ids, 5 grass colour, 6 rock depths. The last asks for {0, 0} whatever the chunk, and
    // boundTextures takes it from alternativeTexture instead of texture.
    return {
        {"landHeight", chunk, heightDataResolution(), 0, false, false},
        {"water", chunk, 0, Layout::Water::groundWater.row, false, false},
        {"waterOffset", chunk, 0, 0, false, false},
        {"biome", chunk, 0, Layout::Biome::biome1Id.row, false, false},
        {"biome", chunk, 0, Layout::Biome::biome2Id.row, false, false},
        {"biome", chunk, 0, Layout::Biome::grassColour.row, false, false},
        {"rockDepths", {0, 0}, 0, 0, true, false},
    };
}

// A boundary centred on 100 with length 40 starts the fade at 120 and ends it at 160; with length
// 0 it runs from 100 to 101.
float LandMesh::detailFadeStart(const Util::PerformanceSettings& settings) {
    const auto& transition = settings.biomeTreeBillboardBoundary;
    return transition.centre + transition.length / 2.0f;
}

float LandMesh::detailFadeEnd(const Util::PerformanceSettings& settings) {
    // As the land program fades it: from its start, over at least one unit.
    return detailFadeStart(settings) + std::max(settings.biomeTreeBillboardBoundary.length, 1.0f);
}

bool LandMesh::drawsDistantGround(float chunkDistance, const Util::PerformanceSettings& settings) {
    return chunkDistance >= detailFadeEnd(settings);
}

// Gives a reference to one of the two members, so callers can tell the choice by comparing it with
// distantProgram. Without a distant program the detailed one serves at any distance.
const Kit::gl::GlslProgRef& LandMesh::programForDistance() const {
    // The chunk's nearest point is its distance, so beyond the fade every
    // fragment of it would have shown no fine detail.
    if (distantProgram && drawsDistantGround(getDetail(), *performanceSettings))
        return distantProgram;
    return program;
}

bool LandMesh::drawsDistant() const { return programForDistance() == distantProgram; }

bool LandMesh::drawable() const {
    return geometry && ready && dataTextures.size() == dataTextureCount && hasDrawableTextures();
}

void LandMesh::drawSurfacePoints(const Lighting& lighting, float group) {
    if (!drawable())
        return;
    // Placed as the ground program places them: the same uniforms, of which
    // the points' program reads the vertices' share.
    setUniforms(pointsProgram, lighting);
    pointsProgram->uniform("surfaceGroup", group);
    if (!pointsBatch)
        pointsBatch = Kit::gl::Batch::create(geometry, pointsProgram);
    drawCells(*pointsBatch);
}

// Draws none of the chunk's own geometry: the cover callback issues the draw, with the chosen
// program, its uniforms and the textures in place, and must leave those bindings alone. The points
// texture is only borrowed, so the caller keeps it alive through the call.
void LandMesh::shadeSurfacePoints(const Lighting& lighting, bool distantGround, const Kit::gl::TextureBase& points,
                                  const std::function<void()>& cover) {
    if (!drawable())
        return;
    auto* biomes = BiomeTextures::current();
    overlayTextures = biomes ? biomes->overlayTextures() : nullptr;
    const Kit::gl::GlslProgRef& used = distantGround ? pointsShadingProgram : nearPointsShadingProgram;
    lighting.setUniforms(used);
    // Comes before the settings below, so that their worldOffset replaces the one for this chunk's
    // placement.
    setUniforms(used, lighting);
    // The points hold whole cells, not cells from this chunk's first one.
    used->uniform("worldOffset", glm::ivec3(0));
    used->uniform("renderOrigin", lighting.cameraGlobalOffset);
    used->uniform("surfacePoints", int(surfacePointsUnit));
    if (biomes)
        biomes->bindBuffers();
    // One list serves binding and unbinding: it holds shared references, so the same textures are
    // released even if cover changes the mesh's members.
    const auto bound = boundTextures();
    for (const auto& [texture, unit] : bound)
        if (texture)
            texture->bind(unit);
    points.bind(surfacePointsUnit);
    {
        Kit::gl::ScopedGlslProg use(used);
        cover();
    }
    points.unbind(surfacePointsUnit);
    for (const auto& [texture, unit] : bound)
        if (texture)
            texture->unbind(unit);
}

// Flattens the chunk's share of what decides its shading into numbers, so that two states can be
// matched by comparing vectors. Nine values come first, then seven for each data texture: 9 + 7 x
// 7 = 58 with a full list. The lighting is not part of it.
std::vector<int64_t> LandMesh::shadingKey() const {
    const auto id = [](const auto& texture) { return texture ? int64_t(texture->getId()) : int64_t(0); };
    // lightAdjust goes in as its bits, because a conversion to integer would make 0.25 and 0.75
    // both 0. The settings and the canopy go in by address, so changing either in place leaves its
    // entry as it was.
    std::vector<int64_t> key{drawsDistant(),
                             renderCoverages,
                             textureSet.textureSize,
                             textureSet.topDownMode,
                             int64_t(std::bit_cast<uint32_t>(textureSet.lightAdjust)),
                             int64_t(reinterpret_cast<std::uintptr_t>(performanceSettings)),
                             id(surfaceTextures),
                             id(biomeNoise),
                             int64_t(reinterpret_cast<std::uintptr_t>(treeCanopy))};
    for (const DataTexture& data : dataTextures)
        key.insert(key.end(), {id(data.texture), id(data.alternativeTexture), data.offset.x, data.offset.y,
                               data.size.x, data.size.y, data.resolution});
    return key;
}

void LandMesh::draw(const Lighting& lighting) {
    if (!geometry || !ready)
        return;
    DH_ASSERT(dataTextures.size() == dataTextureCount, "Should be 7 data textures");
    if (dataTextures.size() != dataTextureCount)
        return;
    WireframeScope wireframe;
    auto* biomes = BiomeTextures::current();
    // drawCells reads this member through boundTextures, so it has to be refreshed before the
    // draw.
    overlayTextures = biomes ? biomes->overlayTextures() : nullptr;
    const Kit::gl::GlslProgRef& used = programForDistance();
    const bool distant = used == distantProgram;
    lighting.setUniforms(used);
    setUniforms(used, lighting);
    if (biomes)
        biomes->bindBuffers();
    if (!hasDrawableTextures())
        return;
    drawGeometry(distant);
}

// Serves all five programs, with the same unit numbers for each, because drawCells and
// shadeSurfacePoints bind one common list. A new sampler needs a unit in the enum, a line here and
// an entry in boundTextures.
void LandMesh::setUniforms(const Kit::gl::GlslProgRef& used, const Lighting& lighting) {
    const auto& p = *used;
    p.uniform("biomePalette", int(paletteUnit));
    p.uniform("surfaceTextures", int(surfaceUnit));
    bindLandNoiseTexture(used);
    p.uniform("biomeNoiseTexture", int(biomeNoiseUnit));
    p.uniform("landHeight1", int(landHeightUnit));
    p.uniform("data2", int(waterOffsetUnit));
    p.uniform("water2", int(waterUnit));
    p.uniform("biomes1", int(biomes1Unit));
    p.uniform("biomes2", int(biomes2Unit));
    p.uniform("grassData", int(grassDataUnit));
    p.uniform("rockDepths", int(rockDepthsUnit));
    p.uniform("overlayTextures", int(overlayUnit));
    p.uniform("surfaceSlopes", int(surfaceSlopesUnit));
    p.uniform("treeCanopy", int(treeCanopyUnit));

    setChunkPlacement(p, *this, lighting);
    p.uniform("fResolution", fractionalResolution(resolution));
    p.uniform("edgeCells", int(edgeCells()));

    setPlacement(p, "landHeight", dataTextures[0]);
    setPlacement(p, "water", dataTextures[2]);

    const auto& settings = Simulation::Tools::DisplaySettings::instance();
    p.uniform("circumference", 0.0f);
    setDisplaySwitches(p);
    p.uniform("textureSize", int(textureSet.textureSize));
    p.uniform("topDownMode", int(textureSet.topDownMode));
    p.uniform("lightAdjust", textureSet.lightAdjust);
    setGroundLight(p, lighting);
    p.uniform("transitionStart", detailFadeStart(*performanceSettings));
    // Sent without the minimum of 1 that detailFadeEnd applies. The fade in the program and
    // detailFadeEnd have to agree, or a chunk would change program while some of its fine detail
    // still showed.
    p.uniform("transitionLength", performanceSettings->biomeTreeBillboardBoundary.length);
    p.uniform("renderCoverages", renderCoverages);
    setTreeCanopyUniforms(p);
    p.uniform("rockDepthsResolution", rockDepthResolution);
    p.uniform("USE_TEXTURE_TILING_ENHANCEMENTS", settings.textureTilingEnhancements.load());
    p.uniform("RAINFALL_NORMALISED_TO_DISPLAY_MM_COVERSION", 6375.0f);
    p.uniform("BUMP_MAPPING_AMBIENT_OCCLUSION", 1.0f);
    p.uniform("BUMP_MAPPING_NORMAL_AMOUNT", 1.0f);
    p.uniform("BUMP_MAPPING_DISPLACEMENT_HEIGHT", 0.1f);
    p.uniform("BUMP_MAPPING_ITERATIONS", 64.0f);
    p.uniform("TRIPLANAR_TEXTURING", settings.triplanarTexturing.load());
    p.uniform("TEXTURE_SIZE", settings.textureSize.load());
}

void LandMesh::setTreeCanopyUniforms(const Kit::gl::GlslProg& p) const {
    const bool shown = treeCanopy && treeCanopy->holdsTrees();
    // With no trees this flag is the only one written; the other canopy uniforms keep whatever
    // they held, and mean nothing until it is true.
    p.uniform("treeCanopyShown", shown);
    if (!shown)
        return;
    const float reach = detailFadeStart(*performanceSettings);
    p.uniform("treeCanopyCells", float(Biomes::TreeCanopy::cellsPerSquare));
    // Whole under the cards before they start to fade, so the ground never
    // shows through them as they go.
    const float fade = std::max(performanceSettings->biomeTreeBillboardBoundary.length, 1.0f);
    // For a boundary centred on 100 with length 40, reach is 120 and fade 40, so these are 60 and
    // 80. A length of 0 gives 98.5 and 99.
    p.uniform("treeCanopyFrom", reach - 1.5f * fade);
    p.uniform("treeCanopyWhole", reach - fade);
    p.uniform("thinFrom", treeCanopy->cardThinning.from);
    p.uniform("thinBand", treeCanopy->cardThinning.band);
    p.uniform("thinLevels", int(treeCanopy->cardThinning.levels));
}

// Height, water offset and both biome textures are required. Water (1), grass (5) and rock depths
// (6) may be missing, and are then left unbound. The caller checks the length of dataTextures
// first.
bool LandMesh::hasDrawableTextures() const {
    for (const size_t needed : {0, 2, 3, 4})
        if (!dataTextures[needed].texture)
            return false;
    return true;
}

// Entries may hold null, which the callers skip. The shared references keep the textures alive for
// as long as the caller holds the list.
std::vector<std::pair<std::shared_ptr<Kit::gl::TextureBase>, uint8_t>> LandMesh::boundTextures() const {
    auto* biomes = BiomeTextures::current();
    return {
        {biomes ? biomes->paletteTexture() : nullptr, paletteUnit},
        {surfaceTextures, surfaceUnit},
        {biomeNoise, biomeNoiseUnit},
        {dataTextures[0].texture, landHeightUnit},
        {dataTextures[2].texture, waterOffsetUnit},
        {dataTextures[3].texture, biomes1Unit},
        {dataTextures[4].texture, biomes2Unit},
        {dataTextures[1].texture, waterUnit},
        {dataTextures[5].texture, grassDataUnit},
        {dataTextures[6].alternativeTexture, rockDepthsUnit},
        {overlayTextures, overlayUnit},
        {surfaceSlopes, surfaceSlopesUnit},
        {treeCanopy ? treeCanopy->texture() : nullptr, treeCanopyUnit},
    };
}

// The flag chooses which batch to keep, but the program is looked up again, so the two have to
// agree. A mismatch on the first draw would store the wrong program in that batch.
void LandMesh::drawGeometry(bool distant) {
    const Kit::gl::GlslProgRef& used = programForDistance();
    auto& drawn = distant ? distantBatch : batch;
    if (!drawn)
        drawn = Kit::gl::Batch::create(geometry, used);
    drawCells(*drawn);
}

// Common end of the direct draw and the surface points; the uniforms must already be set on the
// batch's program. Without cellDiagonals nothing is drawn, yet the textures are still unbound.
void LandMesh::drawCells(Kit::gl::Batch& drawn) {
    const auto bound = boundTextures();
    for (const auto& [texture, unit] : bound)
        if (texture)
            texture->bind(unit);
    {
        // The land's triangles wind clockwise seen from above.
        Kit::gl::ScopedFaceCulling culling(true, GL_FRONT);
        // The ground is opaque (alpha 1), so blending would give the same
        // pixels; without it the rasteriser need not read the frame back.
        Kit::gl::ScopedBlend blend(false);
        // The pool's grid has one vertex a grid point; the cells come from
        // the index lists, which hold each cell's diagonal.
        if (cellDiagonals)
            cellDiagonals->drawCells(*this, drawn);
    }
    // Puts the culled face back to OpenGL's default, GL_BACK, for whatever is drawn next.
    glCullFace(GL_BACK);
    for (const auto& [texture, unit] : bound)
        if (texture)
            texture->unbind(unit);
}

} // namespace Graphics::Terrain
