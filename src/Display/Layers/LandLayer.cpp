#include "Display/Layers/LandLayer.h"

#include "Display/Layers/Billboards.h"
#include "Graphics/Terrain/Biomes/TreeCanopy.h"

#include "Graphics/Lighting.h"
#include "Graphics/Terrain/LandMesh.h"
#include "Platform/Kit/Frustum.h"
#include "Platform/Kit/gl/Scoped.h"
#include "Simulation/Tools/DisplaySettings.h"
#include "Util/Performance/TimestampRing.h"

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace Display::Layers {

LandLayer::LandLayer(std::string name, glm::ivec2 chunkSize, Graphics::Terrain::DataTextureProvider* provider)
    : Layer(std::move(name), chunkSize, provider) {}

LandLayer::~LandLayer() = default;

const Graphics::Terrain::Biomes::TreeCanopy* LandLayer::updateTreeCanopy(const Graphics::Lighting& lighting) {
    if (mapCells.x <= 0 || mapCells.y <= 0 || !provider || (treesShown && !treesShown()))
        return nullptr;
    if (!canopy) {
        canopy = std::make_unique<Graphics::Terrain::Biomes::TreeCanopy>(mapCells);
        canopy->cardThinning = Billboards::distantThinning;
    }
    // The eye and the camera stand about the render origin; the canopy's
    // chunks stand on the map.
    const glm::vec3 origin(lighting.cameraGlobalOffset);
    const glm::vec3 eye = lighting.eyePoint + origin;
    const glm::mat4 viewProjection = lighting.camera.getProjectionMatrix() * lighting.camera.getViewMatrix() *
                                     glm::translate(glm::mat4(1.0f), -origin);
    canopy->update(*provider, glm::vec2(eye.x, eye.z),
                   Kit::Frustum(viewProjection, lighting.camera.isZeroToOneDepth()));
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
    const Graphics::Terrain::Biomes::TreeCanopy* forests = updateTreeCanopy(lighting);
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
        if (drawCovers)
            drawCovers();
        return;
    }
    std::vector<Chunk*> direct;
    const auto shading = drawPoints(lighting, direct);
    Graphics::Terrain::LandMesh* nearLand = shading[nearGroup];
    const bool between = bool(drawCovers);
    if (between) {
        endScene(pointsScope);
        Kit::gl::ScopedFramebuffer bound(points.beginCovers());
        drawCovers();
    }
    // Only the distant ground and nothing drawn over it: the frame's own
    // depth tells it from the sky, and marking the groups would cost a pass
    // over the window for nothing.
    if (nearLand || between)
        points.markGroups(nearLand ? pastNearDetail(*nearLand, lighting) : SurfacePoints::Beyond{});
    endScene(between ? markingScope : pointsScope);
    const auto shade = [&](Graphics::Terrain::LandMesh* land, std::size_t group, bool distant, const char* scope) {
        if (!land)
            return;
        land->shadeSurfacePoints(lighting, distant, *points.texture(), [&] { points.cover(groupOf(group)); });
        endScene(scope);
    };
    shade(nearLand, nearGroup, false, nearGroundScope);
    shade(nearLand, fadedGroup, true, fadedGroundScope);
    shade(shading[distantGroup], distantGroup, true, distantGroundScope);
    // The rest (not ready for the points, or reading other data than the
    // first chunk of their group) drawn over the depth the points left.
    for (Chunk* chunk : direct)
        chunk->draw(lighting);
}

// The near chunks' pixels whose ground lies where the fine detail has faded
// out: the near ground's program adds nothing there that the distant one
// leaves out (it costs two to four times as much a block), so they take the
// distant one, with the near chunks' data.
SurfacePoints::Beyond LandLayer::pastNearDetail(const Graphics::Terrain::LandMesh& nearLand,
                                                const Graphics::Lighting& lighting) {
    // The eye in the points' terms: cells x, cells z, height.
    const glm::vec3 eye{lighting.eyePoint.x + float(lighting.cameraGlobalOffset.x),
                        lighting.eyePoint.z + float(lighting.cameraGlobalOffset.z), lighting.eyePoint.y};
    return {groupOf(nearGroup), groupOf(fadedGroup), eye,
            Graphics::Terrain::LandMesh::detailFadeEnd(*nearLand.performanceSettings)};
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
