/*
 * Clears a 128 by 128 offscreen colour framebuffer, unbinds it and compares the red, green and
 * blue bytes of its pixels with the clear colour; alpha is not compared.
 */
#include "Tests/Graphics/FrameBuffer.h"

#include "Platform/Kit/gl/Fbo.h"

#include <epoxy/gl.h>

namespace Tests::Graphics {

std::unique_ptr<Result> FrameBuffer::run() {
    auto result = std::make_unique<Result>("graphics_framebuffer");
    constexpr int side = 128;
    Kit::gl::FboRef framebuffer = Kit::gl::Fbo::create(side, side, Kit::gl::Fbo::Format().colorTexture());
    framebuffer->bind();
    glViewport(0, 0, side, side);
    // In an 8-bit channel these store as 0, 127 and 255, which lets the comparison below be exact.
    glClearColor(0.0f, 127.0f / 255.0f, 1.0f, 1.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Kit::gl::Fbo::unbindFramebuffer();
    const Kit::Surface8u pixels = framebuffer->readPixels8u({0, 0, side, side});
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const std::uint8_t* pixel = pixels.getData(x, y);
            // The loop goes on after a wrong pixel; a further one only records the same failure
            // again.
            if (pixel[0] != 0 || pixel[1] != 127 || pixel[2] != 255) result->mismatch("read pixels are the wrong colour");
        }
    return result;
}

} // namespace Tests::Graphics
