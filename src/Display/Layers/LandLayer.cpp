#include "Display/Layers/LandLayer.h"

#include "Display/Layers/Billboards.h"
#include "Graphics/Terrain/Biomes/TreeCanopy.h"

#include "Graphics/Lighting.h"
#include "Graphics/Terrain/LandMesh.h"
#include "Platform/Kit/gl/Scoped.h"
#include "Simulation/Tools/DisplaySettings.h"
#include "Util/Performance/TimestampRing.h"

#include <epoxy/gl.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace Display::Layers {

LandLayer::LandLayer(std::string name, glm::ivec2 chunkSize, Graphics::Terrain::DataTextureProvider* provider)
    : Layer(std::move(name), chunkSize, provider) {}

LandLayer::~LandLayer() = default;

const Graphics::Terrain::Biomes::TreeCanopy* LandLayer::updateTreeCanopy(glm::vec2 eye) {
    if (mapCells.x <= 0 || mapCells.y <= 0 || !provider || (treesShown && !treesShown()))
        return nullptr;
    if (!canopy) {
        canopy = std::make_unique<Graphics::Terrain::Biomes::TreeCanopy>(mapCells);
        canopy->cardThinning = Billboards::distantThinning;
    }
    canopy->update(*provider, eye);
    return canopy.get();
}

namespace {

// Ends the scene drawn so far on a record of the frame's, as the display
// ends a layer's (see Manager::drawLayer): the record then reads the time
// every pixel drawn before it was shaded.
void endScene(const char* scope) {
    Util::Performance::TimestampRing::instance().record(scope, Util::Performance::Tag::renderScope);
    glFlush();
}

} // namespace

void LandLayer::drawChunks(const Graphics::Lighting& lighting) {
    const Graphics::Terrain::Biomes::TreeCanopy* forests =
        updateTreeCanopy({lighting.eyePoint.x, lighting.eyePoint.z});
    if (forests)
        endScene(canopyScope);
    for (const ChunkNode& node : drawList)
        if (Chunk* chunk = findChunk(node))
            if (auto* land = dynamic_cast<Graphics::Terrain::LandMesh*>(chunk->mesh.get()))
                land->treeCanopy = forests;
    fromPoints = 0;
    const bool wireframe = Simulation::Tools::DisplaySettings::instance().wireframe.load();
    if (wireframe || renderOrder == ChunkRenderOrder::FarthestFirst || !points.follow()) {
        Layer::drawChunks(lighting);
        return;
    }
    std::vector<Chunk*> direct;
    const auto shading = drawPoints(lighting, direct);
    // With one group the frame's own depth tells its ground from the sky:
    // marking the groups would cost a pass over the window for nothing.
    if (shading[nearGroup] && shading[distantGroup])
        points.markGroups();
    endScene(pointsScope);
    for (std::size_t group = 0; group < shading.size(); ++group)
        if (shading[group]) {
            const float drawn = groupOf(group);
            shading[group]->shadeSurfacePoints(lighting, drawn, *points.texture(), [&] { points.cover(drawn); });
            endScene(group == nearGroup ? nearGroundScope : distantGroundScope);
        }
    // The rest (not ready for the points, or reading other data than the
    // first chunk of their group) drawn over the depth the points left.
    for (Chunk* chunk : direct)
        chunk->draw(lighting);
}

std::array<Graphics::Terrain::LandMesh*, 2> LandLayer::drawPoints(const Graphics::Lighting& lighting,
                                                                  std::vector<Chunk*>& direct) {
    std::array<Graphics::Terrain::LandMesh*, 2> shading{nullptr, nullptr};
    std::array<std::vector<std::int64_t>, 2> keys;
    Kit::gl::ScopedFramebuffer bound(points.framebuffer());
    points.clear();
    for (const ChunkNode& node : drawList) {
        Chunk* chunk = findChunk(node);
        if (!chunk)
            continue;
        prepareChunk(*chunk, lighting);
        auto* land = dynamic_cast<Graphics::Terrain::LandMesh*>(chunk->mesh.get());
        if (!land || !chunk->visible || !land->drawable()) {
            direct.push_back(chunk);
            continue;
        }
        // One group for the near ground and one for the distant, each of the
        // chunks that read what the first of them reads (one draw shades
        // them all).
        const std::size_t group = land->drawsDistant() ? distantGroup : nearGroup;
        if (shading[group] && land->shadingKey() != keys[group]) {
            direct.push_back(chunk);
            continue;
        }
        if (!shading[group]) {
            shading[group] = land;
            keys[group] = land->shadingKey();
        }
        glPolygonOffset(0.0f, float(chunk->depthOffset));
        land->drawSurfacePoints(lighting, groupOf(group));
        ++fromPoints;
    }
    return shading;
}

} // namespace Display::Layers
