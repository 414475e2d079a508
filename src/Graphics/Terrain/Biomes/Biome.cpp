#include "Graphics/Terrain/Biomes/Biome.h"

#include "Graphics/DrawCoordinator.h"
#include "Graphics/Lighting.h"
#include "Graphics/Models/InstancedDrawing.h"
#include "Graphics/Terrain/BiomeTextures.h"
#include "Graphics/Terrain/ChunkPlacement.h"
#include "Graphics/Terrain/IndexOrdering.h"
#include "Graphics/Terrain/Biomes/PlantAtlases.h"
#include "Graphics/Terrain/Biomes/PlantTuning.h"
#include "Graphics/Terrain/Biomes/ViewPlanes.h"
#include "Graphics/Shaders/Manager.h"
#include "Graphics/Textures/Manager.h"
#include "Platform/Kit/gl/Scoped.h"
#include "Util/Config.h"

#include <epoxy/gl.h>
#include <fmt/format.h>
#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace Graphics::Terrain::Biomes {

namespace {

Kit::gl::Texture2dRef loadPlantImage(const std::string& name) {
    return Textures::Manager::instance().loadTexture(name, Kit::gl::TextureFormat(), true);
}

} // namespace

Biome::Biome(glm::ivec2 size, glm::ivec3 chunkPosition, int32_t resolution, Kit::gl::VboMeshRef geometry,
             DataTextureProvider* displayManager)
    : Mesh(size, chunkPosition, resolution, Textures::TextureSet::makeDefault()), geometry(std::move(geometry)),
      atlasTexture(loadPlantImage("colour_atlas.png")),
      coordinatesTexture(loadPlantImage("octahedral_coordinates.png")), displayManager(displayManager) {}

const Util::PerformanceSettings& Biome::performanceSettings() { return Util::Config::instance().performanceSettings; }

Kit::gl::GlslProgRef Biome::plantProgram(const std::string& vertex, bool multiBillboard) {
    if (multiBillboard)
        return Shaders::Manager::instance().getProgram(vertex, "meshes/biomes/biome_multiview.frag",
                                                       "meshes/biomes/biome_multiview.geom");
    return Shaders::Manager::instance().getProgram(vertex, "meshes/biomes/biome.frag", "meshes/biomes/biome.geom");
}

void Biome::setViewPlanesOnce(bool& done, const std::string& vertex) {
    if (done)
        return;
    done = true;
    setViewPlanes(plantProgram(vertex, false));
    setViewPlanes(plantProgram(vertex, true));
}

void Biome::bufferIndices(const std::vector<uint16_t>& indices) {
    if (!geometry || indices == order)
        return;
    order = indices;
    orderChanged = true;
    // Before the first draw nothing is known of the eye, and every point is
    // written; after it, the points out of reach of the last eye are left out.
    keepPointsInReach(glm::vec3(keptEye.x, 0.0f, keptEye.y), keptFadeEnd);
}

void Biome::keepPointsInReach(glm::vec3 chunkEye, float fadeEnd) {
    const glm::vec2 eye(chunkEye.x, chunkEye.z);
    const float cell = fractionalResolution(resolution);
    // The height between the eye and the chunk's ground, from how far the
    // display measured the chunk's box (heights included) and how far its
    // square lies across the ground; less the slack, for ground the box may
    // not hold (a surface above the land). A distance past any the display
    // measures tells nothing.
    float above = 0.0f;
    if (const float box = getDetail(); box > 0.0f && box < unmeasuredDistance) {
        const glm::vec2 extent = glm::vec2(size) * cell;
        const glm::vec2 across = eye - glm::clamp(eye, glm::vec2(0.0f), extent);
        above = std::max(std::sqrt(std::max(box * box - glm::dot(across, across), 0.0f)) - slack, 0.0f);
    }
    const bool moved = std::abs(eye.x - keptEye.x) > slack * 0.5f || std::abs(eye.y - keptEye.y) > slack * 0.5f ||
                       std::abs(above - keptAbove) > slack * 0.5f;
    if (!orderChanged && !moved && fadeEnd == keptFadeEnd && resolution == keptResolution &&
        thinning == keptThinning)
        return;
    const int32_t points = size.x * size.y;
    if (order.size() != size_t(points))
        order = sequentialIndices(size);
    kept.clear();
    latticeOrderStale = latticeOrderStale || orderChanged;
    if (fadeEnd < 0.0f && thinning.from <= 0.0f) {
        kept = order;
    } else {
        const std::vector<uint16_t>& candidates = latticePoints(eye, above);
        // A point stands somewhere in its cell (the biomes' offset moves it
        // at most to the cell's edges), and its fade counts the distance in
        // three dimensions: across the ground and up to the eye. The slack
        // keeps the list good while the eye moves less than half of it on
        // every axis. A point that thinning leaves out as near as its cell
        // may come is left out here too.
        const float reach = fadeEnd < 0.0f ? std::numeric_limits<float>::max() : fadeEnd + slack;
        const float reachAcross = fadeEnd < 0.0f ? reach : reach * reach - above * above;
        if (reachAcross > 0.0f)
            for (const uint16_t index : candidates) {
                const glm::ivec2 grid(index % size.x, index / size.x);
                const glm::vec2 low = glm::vec2(grid) * cell;
                const glm::vec2 d = eye - glm::clamp(eye, low, low + cell);
                const float across = glm::dot(d, d);
                if (across >= reachAcross)
                    continue;
                if (thinning.from > 0.0f) {
                    const float nearest = std::max(std::sqrt(across + above * above) - slack, 0.0f);
                    const int lattice = (grid.x | grid.y) == 0 ? thinning.levels
                                                              : std::min(std::countr_zero(unsigned(grid.x | grid.y)),
                                                                         thinning.levels);
                    if (lattice < thinningLevel(thinning, nearest))
                        continue;
                }
                kept.push_back(index);
            }
    }
    keptThinning = thinning;
    keptEye = eye;
    keptFadeEnd = fadeEnd;
    keptAbove = above;
    keptResolution = resolution;
    orderChanged = false;
    if (!kept.empty())
        geometry->bufferIndices(kept.size() * sizeof(uint16_t), kept.data());
    drawnCount = int32_t(kept.size());
}

const std::vector<uint16_t>& Biome::latticePoints(glm::vec2 eye, float above) {
    if (thinning.from <= 0.0f)
        return order;
    // The nearest the chunk's ground may come, with the slack the list keeps.
    const glm::vec2 extent = glm::vec2(size) * fractionalResolution(resolution);
    const glm::vec2 across = eye - glm::clamp(eye, glm::vec2(0.0f), extent);
    const float nearest = std::max(std::sqrt(glm::dot(across, across) + above * above) - slack, 0.0f);
    const int32_t level = thinningLevel(thinning, nearest);
    if (level == 0)
        return order;
    if (latticeOrderStale || level < latticeLevel) {
        latticeOrder = order;
        latticeLevel = 0;
        latticeOrderStale = false;
    }
    if (level != latticeLevel) {
        // Only points of the level's lattice can stand there: both of their
        // grid positions multiples of 2^level.
        const unsigned mask = (1u << unsigned(level)) - 1u;
        std::erase_if(latticeOrder, [&](uint16_t index) {
            return ((unsigned(index % size.x) | unsigned(index / size.x)) & mask) != 0;
        });
        latticeLevel = level;
    }
    return latticeOrder;
}

int32_t Biome::thinningLevel(const Thinning& thinning, float distance) {
    if (thinning.from <= 0.0f || distance < thinning.from)
        return 0;
    const float level = 1.0f + std::log2(distance / thinning.from);
    return std::min(int32_t(std::floor(level)), thinning.levels);
}

void Biome::draw(const Lighting& lighting) {
    if (!geometry || !ready || !program)
        return;
    const glm::vec3 cameraOffset = glm::vec3(chunkPosition - lighting.cameraGlobalOffset);
    keepPointsInReach(lighting.eyePoint - cameraOffset, billboardTransition().start);
    lighting.setUniforms(program);
    setChunkUniforms(lighting);
    setSettingUniforms();
    // A chunk wholly beyond the fade has nothing to hand the GPU.
    if (drawnCount == 0)
        return;
    program->uniform("step", int(step++));
    const auto bound = bindTextures();
    if (auto* biomes = BiomeTextures::current())
        biomes->bindBuffers();
    {
        Kit::gl::ScopedBlend blend(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        Kit::gl::ScopedGlslProg scopedProgram(program);
        Kit::gl::ScopedDepthTest scopedDepthTest(depthTest);
        Kit::gl::ScopedDepthWrite scopedDepthWrite(depthWrite);
        GLfloat pointSize = 1.0f;
        glGetFloatv(GL_POINT_SIZE, &pointSize);
        glPointSize(1.0f);
        if (!batch)
            batch = Kit::gl::Batch::create(geometry, program);
        batch->draw(0, drawnCount);
        glPointSize(pointSize);
    }
    for (const auto& [texture, unit] : bound)
        texture->unbind(unit);
}

int Biome::squareCountsUnit() const { return int(dataTextures.size()) + 5; }

bool Biome::prepareSquareCounts() {
    // The plant row is the second data texture, "data2" of the programs.
    constexpr std::size_t plantRow = 1;
    if (thinning.from <= 0.0f || dataTextures.size() <= plantRow)
        return false;
    return squares.update(dataTextures[plantRow], size, chunkPosition, fractionalResolution(resolution));
}

void Biome::setChunkUniforms(const Lighting& lighting) { setChunkPlacement(*program, *this, lighting); }

void Biome::setSettingUniforms() {
    const auto& p = *program;
    p.uniform("usingTextureAtlas", usingTextureAtlas);
    p.uniform("centreOnGround", centreOnGround);
    p.uniform("usingTransitionOpacity", transitionEnabled);
    const auto& fade = billboardTransition();
    p.uniform("transitionInStart", fade.start);
    p.uniform("transitionInLength", fade.length);
    p.uniform("transitionOutStart", -1.0f);
    p.uniform("transitionOutLength", 1.0f);
    p.uniform("thinFrom", thinning.from);
    p.uniform("thinBand", thinning.band);
    p.uniform("thinLevels", int(thinning.levels));

    const auto& tuning = plantTuning();
    const auto& instanced = Models::instancedDrawingSettings();
    p.uniform("DEBUG_BILLBOARDS", tuning.debugBillboards);
    p.uniform("GLOBAL_SCALE", globalPlantScale);
    p.uniform("DISPLAY_MODE", tuning.displayMode);
    p.uniform("WIDTH_SCALE", tuning.widthScale);
    p.uniform("INTERPOLATED_VIEWS", int(performanceSettings().billboardNumberOfViews));
    p.uniform("VIEW_INTERPOLATION", tuning.viewInterpolation);
    p.uniform("ambientOcclusionEnabled", instanced.ambientOcclusionEnabled);
    p.uniform("AMBIENT_OCCLUSION_AMOUNT", instanced.ambientOcclusionAmount);
    p.uniform("USE_CUSTOM_VERTICES", tuning.useCustomVertices);
}

std::vector<std::pair<std::shared_ptr<Kit::gl::TextureBase>, uint8_t>> Biome::bindTextures() {
    // Counted before any unit is bound: the count's pass binds its own.
    const bool counted = prepareSquareCounts();
    const auto& p = *program;
    std::vector<std::pair<std::shared_ptr<Kit::gl::TextureBase>, uint8_t>> bound;
    auto bind = [&](std::shared_ptr<Kit::gl::TextureBase> texture, int unit) {
        if (!texture)
            return;
        texture->bind(uint8_t(unit));
        bound.emplace_back(std::move(texture), uint8_t(unit));
    };
    const int n = int(dataTextures.size());
    for (int unit = 0; unit < n; ++unit) {
        const auto& data = dataTextures[size_t(unit)];
        const int number = unit + 1;
        p.uniform(fmt::format("data{}", number), unit);
        p.uniform(fmt::format("data{}_size", number), data.size);
        p.uniform(fmt::format("data{}_resolution", number), int(data.resolution));
        p.uniform(fmt::format("data{}_offset", number), data.offset);
        if (data.texture)
            bind(data.texture, unit);
        else
            bind(data.alternativeTexture, unit);
    }

    auto* atlases = PlantAtlases::current();
    p.uniform("coloursTexture", n);
    p.uniform("normalsTexture", n + 1);
    p.uniform("atlasTexture", n + 2);
    p.uniform("coordinatesTexture", n + 3);
    if (atlases) {
        bind(atlases->plantColours(), n);
        bind(atlases->plantNormals(), n + 1);
    }
    bind(atlasTexture, n + 2);
    bind(coordinatesTexture, n + 3);

    const bool coordinated = drawCoordinator && Models::instancedDrawingSettings().useDrawCoordinator;
    p.uniform("useDrawCoordinator", coordinated);
    // Given its own unit even unused: left on unit 0 beside the rectangle
    // "data1", the driver refuses the draw once the program has one more
    // 2-D sampler (the square counts).
    p.uniform("drawCoordinatorTexture", n + 4);
    if (coordinated) {
        p.uniform("drawCoordinatorOffset", drawCoordinator->getMinimum());
        bind(drawCoordinator->getTexture(), n + 4);
    }
    p.uniform("squareCounts", squareCountsUnit());
    if (counted)
        bind(squares.texture(), squareCountsUnit());
    return bound;
}

} // namespace Graphics::Terrain::Biomes
