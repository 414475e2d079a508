#pragma once

#include "Platform/Kit/gl/Fbo.h"

#include <glm/vec4.hpp>
#include <glm/gtc/type_precision.hpp>

#include <functional>
#include <string>
#include <vector>

// An offscreen picture to draw into and read back, pixels counted from the
// bottom left as GL counts them. Colour is RGBA8, depth a 24-bit buffer.
class Canvas {
public:
    Canvas(int width, int height);

    // Binds the framebuffer and viewport, clears to `background` (depth to 1),
    // runs `draw` and reads colour and depth back.
    void paint(const std::function<void()>& draw, glm::vec4 background = glm::vec4(0, 0, 0, 1));

    glm::u8vec4 at(int x, int y) const { return colours[size_t(y) * size_t(width) + size_t(x)]; }
    float depthAt(int x, int y) const { return depths[size_t(y) * size_t(width) + size_t(x)]; }
    // Runs of consecutive pixels along row y, from x0 up to x1 (excluded), that `inside` accepts.
    int runs(int y, int x0, int x1, const std::function<bool(glm::u8vec4)>& inside) const;
    int columnRuns(int x, int y0, int y1, const std::function<bool(glm::u8vec4)>& inside) const;
    // Pixels whose colour differs from the background.
    int painted() const;
    // Writes the picture to build/screenshots/<name>.png, for looking at.
    void save(const std::string& name) const;

    const int width, height;
    Kit::gl::FboRef framebuffer;

private:
    glm::u8vec4 background{0};
    std::vector<glm::u8vec4> colours;
    std::vector<float> depths;
};

inline bool near(glm::u8vec4 a, glm::u8vec4 b, int tolerance = 2) {
    for (int i = 0; i < 4; ++i)
        if (std::abs(int(a[i]) - int(b[i])) > tolerance)
            return false;
    return true;
}
