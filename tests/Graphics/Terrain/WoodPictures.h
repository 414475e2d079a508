#pragma once
// What the far-forest picture tests make of a drawn wood: the canvas as a
// picture, the picture as the eye averages it, the share the trees cover,
// and the hash that places and sizes the wood's trees.
#include "Graphics/Support/Canvas.h"
#include "PlantWorld.h"

#include "Graphics/Lighting.h"
#include "Platform/Kit/Surface.h"
#include "Platform/Kit/gl/Context.h"
#include "Platform/Kit/gl/Scoped.h"

#include <epoxy/gl.h>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <glm/vec2.hpp>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace WoodPictures {

// A picture of the canvas, top row first.
inline Kit::Surface8u surfaceOf(const Canvas& canvas) {
    Kit::Surface8u picture(canvas.width, canvas.height, false);
    for (int y = 0; y < canvas.height; ++y)
        for (int x = 0; x < canvas.width; ++x) {
            const glm::u8vec4 c = canvas.at(x, canvas.height - 1 - y);
            std::uint8_t* p = picture.getData(x, y);
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
        }
    return picture;
}

// What `draw` draws from `eye` through the view and projection at ten in
// the morning, depth-tested and blended over the sky, as a picture.
template <typename Draw>
Kit::Surface8u paintWood(glm::ivec2 size, const glm::mat4& view, const glm::mat4& projection,
                         Graphics::Lighting& lighting, const glm::vec3& eye, const glm::vec3& sky, Draw&& draw) {
    Canvas canvas(size.x, size.y);
    canvas.paint(
        [&] {
            Kit::gl::ScopedDepthTest depth(true, GL_LESS);
            Kit::gl::ScopedBlendAlpha blend;
            Kit::gl::ScopedMatrices matrices;
            Kit::gl::setViewMatrix(view);
            Kit::gl::setProjectionMatrix(projection);
            Kit::gl::setModelMatrix(glm::mat4(1.0f));
            lighting.setHourOfDay(10.0f);
            lighting.eyePoint = eye;
            draw();
        },
        glm::vec4(sky, 1.0f));
    return surfaceOf(canvas);
}

// The picture averaged over squares of `side` pixels: what the eye makes of
// a canopy it cannot count, or of a screen door.
inline Kit::Surface8u blurred(const Kit::Surface8u& picture, int side) {
    Kit::Surface8u out(picture.getWidth() / side, picture.getHeight() / side, false);
    for (int y = 0; y < out.getHeight(); ++y)
        for (int x = 0; x < out.getWidth(); ++x) {
            int sum[3] = {0, 0, 0};
            for (int j = 0; j < side; ++j)
                for (int i = 0; i < side; ++i)
                    for (int c = 0; c < 3; ++c)
                        sum[c] += picture.getData(x * side + i, y * side + j)[c];
            for (int c = 0; c < 3; ++c)
                out.getData(x, y)[c] = std::uint8_t(sum[c] / (side * side));
        }
    return out;
}

// The share of pixels the trees change, against the picture without them.
inline double treeCover(const Kit::Surface8u& withTrees, const Kit::Surface8u& bare) {
    std::size_t changed = 0;
    for (int y = 0; y < bare.getHeight(); ++y)
        for (int x = 0; x < bare.getWidth(); ++x) {
            const std::uint8_t* p = withTrees.getData(x, y);
            const std::uint8_t* q = bare.getData(x, y);
            changed += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 24;
        }
    return double(changed) / (double(bare.getWidth()) * bare.getHeight());
}

// A hash of the cell, 0 to 1, a different one for each purpose.
inline float noise(glm::ivec2 cell, int purpose) {
    const float v = std::sin(float(cell.x) * 12.9898f + float(cell.y) * 78.233f + float(purpose) * 37.719f) * 43758.5453f;
    return v - std::floor(v);
}

// Gently rolling ground, a height a grid point of a map `side` cells wide.
inline std::vector<float> rollingGround(int side) {
    std::vector<float> heights;
    for (int z = 0; z <= side; ++z)
        for (int x = 0; x <= side; ++x)
            heights.push_back(10.0f + 3.0f * std::sin(float(x) / 11.0f) * std::cos(float(z) / 17.0f));
    return heights;
}

// A dense wood: a tree in seven places of ten, of varied size and turn,
// with a clearing in the middle distance.
inline std::vector<PlantTest::Placed> woodWithAClearing(int side) {
    std::vector<PlantTest::Placed> wood;
    for (int z = 0; z < side; ++z)
        for (int x = 0; x < side; ++x) {
            const glm::ivec2 cell{x, z};
            const bool clearing = glm::length(glm::vec2(cell) - glm::vec2(150.0f, 110.0f)) < 22.0f;
            if (clearing || noise(cell, 0) > 0.7f)
                continue;
            wood.push_back({cell, 1.0f, 6.283f * noise(cell, 1), 8.0f + 4.0f * noise(cell, 2),
                            glm::vec3(0.3f, 0.45f, 0.25f) + 0.2f * noise(cell, 3)});
        }
    return wood;
}

} // namespace WoodPictures
