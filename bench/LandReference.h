#pragma once

// This machine's limit for a play picture: the display's drawn land chunks
// (their grids and heights) as bare lit grids at the window's size, with one
// light and no textures, into a multisampled framebuffer (4 samples unless
// told otherwise, as many as the display's frame takes) resolved as the
// display's is, or into a single-sampled one, and copied to the window.
#include "Controls/Camera.h"
#include "Display/Layers/Chunk.h"
#include "Display/Manager.h"
#include "Graphics/GLState.h"
#include "Graphics/Terrain/Mesh.h"
#include "Graphics/Terrain/MeshPool.h"
#include "Platform/Kit/gl/Batch.h"
#include "Platform/Kit/gl/Context.h"
#include "Platform/Kit/gl/Fbo.h"
#include "Platform/Kit/gl/Scoped.h"

#include <epoxy/gl.h>

#include <functional>
#include <map>

namespace LandReference {

inline const char* vertex = R"(#version 450
uniform mat4 kitModelViewProjection;
uniform sampler2DRect landHeight1;
uniform ivec3 worldOffset;
uniform ivec3 cameraOffset;
uniform float fResolution;
uniform int landHeightResolution;
uniform ivec2 landHeightOffset;
in vec4 kitPosition;
out vec3 normal;
float heightAt(vec2 local) {
    vec2 texel = (vec2(worldOffset.xz) + local) / float(landHeightResolution) - vec2(landHeightOffset);
    return texelFetch(landHeight1, ivec2(texel)).r;
}
void main() {
    vec2 local = kitPosition.xz * fResolution;
    float h = heightAt(local);
    normal = vec3(h - heightAt(local + vec2(fResolution, 0.0)), fResolution, h - heightAt(local + vec2(0.0, fResolution)));
    gl_Position = kitModelViewProjection * vec4(vec3(cameraOffset) + vec3(local.x, h, local.y), 1.0);
})";

inline const char* fragment = R"(#version 450
in vec3 normal;
out vec4 colour;
void main() {
    float light = 0.3 + 0.7 * max(dot(normalize(normal), normalize(vec3(0.4, 0.8, 0.3))), 0.0);
    colour = vec4(vec3(0.4, 0.5, 0.3) * light, 1.0);
})";

class Reference {
public:
    // With `samples` of 1 or less there is no multisampled frame to draw.
    Reference(Display::Manager& display, glm::ivec2 size, int samples = 4)
        : display(display), size(size),
          multisampled(samples > 1 ? Kit::gl::Fbo::create(size.x, size.y, Kit::gl::Fbo::Format().samples(samples))
                                   : nullptr),
          single(Kit::gl::Fbo::create(size.x, size.y)), program(Kit::gl::GlslProg::create(vertex, fragment)) {}

    // `over` draws into the same target after the land, if given.
    void frame(bool multisample, const std::function<void()>& over = {}) {
        multisample = multisample && multisampled;
        const Kit::gl::FboRef& target = multisample ? multisampled : single;
        {
            Kit::gl::ScopedFramebuffer bound(target);
            Kit::gl::ScopedViewport viewport(0, 0, size.x, size.y);
            Kit::gl::ScopedDepth depth(true);
            Graphics::setReversedDepth(true);
            glClearColor(0.5f, 0.6f, 0.8f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            drawChunks();
            if (over)
                over();
            Graphics::setReversedDepth(false);
        }
        if (multisample)
            multisampled->blitTo(single, multisampled->getBounds(), single->getBounds());
        // The picture ends on the screen, as the display's scene does.
        single->blitToScreen(single->getBounds(), single->getBounds());
        glFinish();
    }

    // Triangles of the last frame's drawn land chunks.
    long triangles() const {
        long count = 0;
        const auto land = display.findLayer("land");
        for (const auto& node : land->drawList)
            if (const auto& chunk = *land->chunks.at(node); chunk.visible)
                count += 2L * (chunk.gridSize.x - 1) * (chunk.gridSize.y - 1);
        return count;
    }

private:
    void drawChunks() {
        const Controls::Camera& camera = *display.getCamera();
        Kit::gl::setMatrices(camera.getCinderCamera());
        const glm::ivec3 origin = camera.getCameraOffset();
        const auto land = display.findLayer("land");
        Kit::gl::ScopedGlslProg use(program);
        for (const auto& node : land->drawList) {
            const auto& chunk = *land->chunks.at(node);
            if (!chunk.visible)
                continue;
            const auto heights =
                display.getDataTexture({"landHeight", node.position, chunk.mesh->heightDataResolution(), 0});
            if (!heights.texture)
                continue;
            auto& batch = batches[chunk.pool];
            if (!batch)
                batch = Kit::gl::Batch::create(chunk.pool->geometry, program);
            heights.texture->bind(5);
            program->uniform("landHeight1", 5);
            program->uniform("landHeightResolution", heights.resolution);
            program->uniform("landHeightOffset", heights.offset);
            program->uniform("worldOffset", glm::ivec3(node.position.x, 0, node.position.y));
            program->uniform("cameraOffset", glm::ivec3(node.position.x, 0, node.position.y) - origin);
            program->uniform("fResolution", float(chunk.resolution));
            batch->draw();
        }
    }

    Display::Manager& display;
    glm::ivec2 size;
    Kit::gl::FboRef multisampled;
    Kit::gl::FboRef single;
    Kit::gl::GlslProgRef program;
    std::map<const Graphics::Terrain::MeshPool*, Kit::gl::BatchRef> batches;
};

} // namespace LandReference
