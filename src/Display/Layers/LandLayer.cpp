#include "Display/Layers/LandLayer.h"

#include "Display/Layers/Billboards.h"
#include "Graphics/Terrain/Biomes/TreeCanopy.h"

#include "Graphics/Lighting.h"
#include "Graphics/Terrain/LandMesh.h"
#include "Platform/Kit/Rect.h"
#include "Platform/Kit/gl/Context.h"
#include "Platform/Kit/gl/Draw.h"
#include "Platform/Kit/gl/Scoped.h"
#include "Simulation/Tools/DisplaySettings.h"
#include "Util/Performance/TimestampRing.h"

#include <epoxy/gl.h>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/mat4x4.hpp>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace Display::Layers {

namespace {

// A rectangle over the whole viewport that reaches the program only where
// the frame holds something drawn: at the depth the frame was cleared to,
// passing where the depth differs. The software rasteriser skips the blocks
// that fail before their program runs, so the sky costs next to nothing;
// what else the frame holds, the program leaves out.
void coverViewport() {
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLfloat cleared = 0.0f;
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &cleared);
    GLfloat range[2] = {0.0f, 1.0f};
    glGetFloatv(GL_DEPTH_RANGE, range);
    Kit::gl::ScopedDepthTest depth(true, GL_NOTEQUAL);
    Kit::gl::ScopedDepthWrite write(false);
    Kit::gl::ScopedState offset(GL_POLYGON_OFFSET_FILL, false);
    Kit::gl::ScopedFaceCulling culling(false);
    Kit::gl::ScopedBlend blend(false);
    glDepthRangef(cleared, cleared);
    Kit::gl::pushMatrices();
    Kit::gl::setModelMatrix(glm::mat4(1.0f));
    Kit::gl::setViewMatrix(glm::mat4(1.0f));
    const float width = float(viewport[2]), height = float(viewport[3]);
    Kit::gl::setProjectionMatrix(glm::ortho(0.0f, width, 0.0f, height, -2.0f, 1.0f));
    Kit::gl::drawSolidRect(Kit::Rectf(0.0f, 0.0f, width, height));
    Kit::gl::popMatrices();
    glDepthRangef(range[0], range[1]);
}

} // namespace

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

void LandLayer::drawChunks(const Graphics::Lighting& lighting) {
    const Graphics::Terrain::Biomes::TreeCanopy* forests =
        updateTreeCanopy({lighting.eyePoint.x, lighting.eyePoint.z});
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
    if (Graphics::Terrain::LandMesh* shading = drawPoints(lighting, direct))
        shading->shadeSurfacePoints(lighting, 1.0f, *points.texture(), coverViewport);
    // The two passes' own record, ended as the display ends a layer's (see
    // Manager::drawLayer); the layer's record then holds the near ground.
    Util::Performance::TimestampRing::instance().record(distantGroundScope, Util::Performance::Tag::renderScope);
    glFlush();
    // The near ground's triangles are large on screen and waste little of
    // the blocks they touch: drawn directly, over the distant ground's depth.
    for (Chunk* chunk : direct)
        chunk->draw(lighting);
}

Graphics::Terrain::LandMesh* LandLayer::drawPoints(const Graphics::Lighting& lighting, std::vector<Chunk*>& direct) {
    Graphics::Terrain::LandMesh* shading = nullptr;
    std::vector<std::int64_t> key;
    Kit::gl::ScopedFramebuffer bound(points.framebuffer());
    points.clear();
    for (const ChunkNode& node : drawList) {
        Chunk* chunk = findChunk(node);
        if (!chunk)
            continue;
        prepareChunk(*chunk, lighting);
        auto* land = dynamic_cast<Graphics::Terrain::LandMesh*>(chunk->mesh.get());
        // Only the distant ground is shaded from the points, and only the
        // chunks that read what the first of them reads (one draw shades
        // them all).
        const bool fromPointsNow = land && chunk->visible && land->drawable() && land->drawsDistant() &&
                            (!shading || land->shadingKey() == key);
        if (!fromPointsNow) {
            direct.push_back(chunk);
            continue;
        }
        if (!shading) {
            shading = land;
            key = land->shadingKey();
        }
        glPolygonOffset(0.0f, float(chunk->depthOffset));
        land->drawSurfacePoints(lighting, 1.0f);
        ++fromPoints;
    }
    return shading;
}

} // namespace Display::Layers
