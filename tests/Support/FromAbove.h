#pragma once

#include "Platform/Kit/ImageIo.h"
#include "Platform/Kit/Surface.h"
#include "Platform/Kit/gl/Context.h"
#include "Platform/Kit/gl/Fbo.h"
#include "Platform/Kit/gl/Scoped.h"

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_precision.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// The ground from (0, 0) to `extent` seen from straight above, filling a
// picture: x to the right, z down the picture. The eye stands `eyeHeight`
// over height 0, the near plane 1 under it and the far plane as far under
// height 0 as the eye is over it: what lies between the two shows.
struct GroundView {
    glm::vec2 extent;
    float eyeHeight = 100.0f;

    // Sets the kit's view, projection and model matrices to look through it.
    void look() const {
        Kit::gl::setViewMatrix(glm::lookAt(glm::vec3(0, eyeHeight, 0), glm::vec3(0), glm::vec3(0, 0, -1)));
        Kit::gl::setProjectionMatrix(glm::ortho(0.0f, extent.x, -extent.y, 0.0f, nearPlane(), farPlane()));
        Kit::gl::setModelMatrix(glm::mat4(1.0f));
    }

    float nearPlane() const { return 1.0f; }
    float farPlane() const { return 2.0f * eyeHeight; }
    // The height drawn at a pixel, from its depth as read back (clip depth
    // -1..1, the default 0..1 depth range).
    float heightAt(float depth) const { return eyeHeight - (nearPlane() + depth * (farPlane() - nearPlane())); }
};

// While it lives, what is drawn goes into the target through the view: the
// target bound at its own size, its colour cleared to `clear` and its depth
// to the clear depth already set; the caller's matrices are put back at its
// end. What it read back has rows from the bottom, as GL counts them.
class FromAbove {
public:
    FromAbove(const Kit::gl::FboRef& target, const GroundView& view, glm::vec4 clear = glm::vec4(0.0f))
        : framebuffer(target), viewport(target->getWidth(), target->getHeight()), width(target->getWidth()),
          height(target->getHeight()) {
        glClearColor(clear.r, clear.g, clear.b, clear.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        view.look();
    }

    std::vector<glm::u8vec4> colours() const {
        std::vector<glm::u8vec4> pixels(std::size_t(width) * std::size_t(height));
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }
    std::vector<float> depths() const {
        std::vector<float> pixels(std::size_t(width) * std::size_t(height));
        glReadPixels(0, 0, width, height, GL_DEPTH_COMPONENT, GL_FLOAT, pixels.data());
        return pixels;
    }

private:
    Kit::gl::ScopedFramebuffer framebuffer;
    Kit::gl::ScopedViewport viewport;
    Kit::gl::ScopedMatrices matrices;
    int width, height;
};

// The colours `draw` leaves in the target, seen through the view.
inline std::vector<glm::u8vec4> coloursFromAbove(const Kit::gl::FboRef& target, const GroundView& view,
                                                 const std::function<void()>& draw,
                                                 glm::vec4 clear = glm::vec4(0.0f)) {
    FromAbove look(target, view, clear);
    draw();
    return look.colours();
}

// The height of the nearest surface `draw` puts at each pixel, tested by
// depth in the -1..1 clip range; where nothing was drawn, the far plane's.
inline std::vector<float> heightsFromAbove(const Kit::gl::FboRef& target, const GroundView& view,
                                           const std::function<void()>& draw) {
    glClipControl(GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
    glClearDepth(1.0);
    FromAbove look(target, view);
    Kit::gl::ScopedDepth depth(true);
    draw();
    std::vector<float> heights = look.depths();
    for (float& height : heights)
        height = view.heightAt(height);
    return heights;
}

// Writes colours read back (rows from the bottom) to screenshots/, for
// looking at.
inline void saveScreenshot(const std::vector<glm::u8vec4>& pixels, int width, int height, const std::string& name) {
    Kit::Surface8u shot(width, height, false);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const auto p = pixels[std::size_t((height - 1 - y) * width + x)];
            uint8_t* out = shot.getData(x, y);
            out[0] = p.r, out[1] = p.g, out[2] = p.b;
        }
    std::filesystem::create_directories("screenshots");
    Kit::writeImage("screenshots/" + name, shot);
}
