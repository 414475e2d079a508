#include "Display/Layers/LandLayer.h"

#include "Graphics/Lighting.h"
#include "Graphics/Terrain/LandMesh.h"
#include "Platform/Kit/Rect.h"
#include "Platform/Kit/gl/Context.h"
#include "Platform/Kit/gl/Draw.h"
#include "Platform/Kit/gl/Scoped.h"
#include "Simulation/Tools/DisplaySettings.h"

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
// that fail before their program runs, so the sky costs next to nothing.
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

void LandLayer::drawChunks(const Graphics::Lighting& lighting) {
    const bool wireframe = Simulation::Tools::DisplaySettings::instance().wireframe.load();
    if (shadedOnceAPixel && !wireframe && renderOrder != ChunkRenderOrder::FarthestFirst && points.follow())
        drawInTwoPasses(lighting);
    else
        Layer::drawChunks(lighting);
}

void LandLayer::drawInTwoPasses(const Graphics::Lighting& lighting) {
    // Group n + 1 is shaded by the draw of the group's first chunk.
    std::vector<std::vector<std::int64_t>> keys;
    std::vector<Graphics::Terrain::LandMesh*> shaders;
    {
        Kit::gl::ScopedFramebuffer bound(points.framebuffer());
        points.clear();
        for (const ChunkNode& node : drawList) {
            Chunk* chunk = findChunk(node);
            if (!chunk)
                continue;
            prepareChunk(*chunk, lighting);
            auto* land = dynamic_cast<Graphics::Terrain::LandMesh*>(chunk->mesh.get());
            if (!chunk->visible || !land || !land->drawable())
                continue;
            auto key = land->shadingKey();
            const auto found = std::find(keys.begin(), keys.end(), key);
            const auto group = std::size_t(found - keys.begin());
            if (found == keys.end()) {
                keys.push_back(std::move(key));
                shaders.push_back(land);
            }
            glPolygonOffset(0.0f, float(chunk->depthOffset));
            land->drawSurfacePoints(lighting, float(group + 1));
        }
    }
    for (std::size_t group = 0; group < shaders.size(); ++group)
        shaders[group]->shadeSurfacePoints(lighting, float(group + 1), *points.texture(), coverViewport);
}

} // namespace Display::Layers
