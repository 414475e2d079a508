/*
 * Draws into an offscreen framebuffer and copies the pixels to main memory, where they can be
 * counted, compared or saved. paint has to run first: it sizes and fills the arrays the other
 * methods read, and each call replaces the last picture. Rows stay bottom first, and only save
 * turns them over.
 */
#include "Graphics/Support/Canvas.h"

#include "Platform/Kit/ImageIo.h"
#include "Platform/Kit/gl/Scoped.h"

#include <epoxy/gl.h>

#include <cmath>
#include <cstring>
#include <filesystem>

Canvas::Canvas(int width, int height)
    : width(width), height(height), framebuffer(Kit::gl::Fbo::create(width, height, Kit::gl::Fbo::Format())) {}

void Canvas::paint(const std::function<void()>& draw, glm::vec4 clear) {
    Kit::gl::ScopedFramebuffer bound(framebuffer);
    Kit::gl::ScopedViewport viewport(width, height);
    // glClear obeys the depth mask, so a mask left off by earlier drawing would keep the old
    // depths.
    glDepthMask(GL_TRUE);
    glClearColor(clear.r, clear.g, clear.b, clear.a);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    draw();
    glFinish();
    // Kept as rounded bytes, 0.2 becoming 51, because painted compares it exactly with the pixels
    // read back.
    background = glm::u8vec4(glm::round(clear * 255.0f));
    colours.assign(size_t(width) * size_t(height), glm::u8vec4(0));
    depths.assign(size_t(width) * size_t(height), 0.0f);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, colours.data());
    glReadPixels(0, 0, width, height, GL_DEPTH_COMPONENT, GL_FLOAT, depths.data());
}

// Counts the steps from rejected to accepted: no, yes, yes, no, yes gives 2. A run already under
// way at x0 counts, and an empty range gives 0. The range must lie inside the picture, as at does
// not check.
int Canvas::runs(int y, int x0, int x1, const std::function<bool(glm::u8vec4)>& inside) const {
    int count = 0;
    bool previous = false;
    for (int x = x0; x < x1; ++x) {
        const bool now = inside(at(x, y));
        count += now && !previous;
        previous = now;
    }
    return count;
}

int Canvas::columnRuns(int x, int y0, int y1, const std::function<bool(glm::u8vec4)>& inside) const {
    int count = 0;
    bool previous = false;
    for (int y = y0; y < y1; ++y) {
        const bool now = inside(at(x, y));
        count += now && !previous;
        previous = now;
    }
    return count;
}

int Canvas::painted() const {
    int count = 0;
    for (const auto& colour : colours)
        count += colour != background;
    return count;
}

void Canvas::save(const std::string& name) const {
    const auto folder = std::filesystem::path(DURNHOLT_GAME_BINARY).parent_path() / "screenshots";
    std::filesystem::create_directories(folder);
    Kit::Surface8u image(width, height, true);
    // Images run from the top row down.
    for (int y = 0; y < height; ++y)
        std::memcpy(image.getRow(height - 1 - y), &colours[size_t(y) * size_t(width)], size_t(width) * 4);
    Kit::writeImage(folder / (name + ".png"), image);
}
