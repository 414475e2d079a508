#pragma once

// The least a see-through surface over part of the window can cost: one
// flat-coloured rectangle across the window's width, as tall as the share of
// the window it is to cover, blended over a frame of the display's format
// (eight-bit colour, a float depth) at the display's sample count.
#include "Platform/Kit/gl/Fbo.h"
#include "Platform/Kit/gl/GlslProg.h"
#include "Platform/Kit/gl/Scoped.h"

#include <epoxy/gl.h>
#include <glm/vec2.hpp>

namespace BlendedPlane {

inline const char* vertex = R"(#version 450
uniform float share;
void main() {
    vec2 corner = vec2(gl_VertexID & 1, gl_VertexID >> 1);
    gl_Position = vec4(corner.x * 2.0 - 1.0, corner.y * share * 2.0 - 1.0, 0.0, 1.0);
})";

inline const char* fragment = R"(#version 450
out vec4 colour;
void main() {
    colour = vec4(0.2, 0.35, 0.5, 0.6);
})";

class Plane {
public:
    Plane(glm::ivec2 size, int samples)
        : size(size), program(Kit::gl::GlslProg::create(vertex, fragment)),
          frame(Kit::gl::Fbo::create(size.x, size.y, format(samples))),
          copy(Kit::gl::Fbo::create(size.x, size.y, format(samples))) {
        glGenVertexArrays(1, &vertexArray);
    }
    ~Plane() { glDeleteVertexArrays(1, &vertexArray); }
    Plane(const Plane&) = delete;
    Plane& operator=(const Plane&) = delete;

    // Clears the frame to an opaque colour, as a drawn scene leaves it.
    void clear() {
        Kit::gl::ScopedFramebuffer bound(frame);
        Kit::gl::ScopedViewport viewport(0, 0, size.x, size.y);
        glClearColor(0.4f, 0.5f, 0.3f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // The rectangle over `share` of the window, blended.
    void draw(float share) {
        Kit::gl::ScopedFramebuffer bound(frame);
        Kit::gl::ScopedViewport viewport(0, 0, size.x, size.y);
        Kit::gl::ScopedGlslProg use(program);
        Kit::gl::ScopedDepth depth(false);
        Kit::gl::ScopedBlend blend(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        program->uniform("share", share);
        glBindVertexArray(vertexArray);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glBindVertexArray(0);
    }

    // The frame copied whole, colour and depth, as the display copies its
    // opaque frame for the water to read.
    void copyFrame() {
        frame->blitTo(copy, frame->getBounds(), copy->getBounds(), GL_NEAREST,
                      GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

private:
    static Kit::gl::Fbo::Format format(int samples) {
        Kit::gl::Texture2d::Format depth;
        depth.internalFormat(GL_DEPTH_COMPONENT32F).minFilter(GL_NEAREST).magFilter(GL_NEAREST);
        return Kit::gl::Fbo::Format().colorTexture().depthTexture(depth).samples(samples);
    }

    glm::ivec2 size;
    Kit::gl::GlslProgRef program;
    Kit::gl::FboRef frame;
    Kit::gl::FboRef copy;
    GLuint vertexArray = 0;
};

} // namespace BlendedPlane
