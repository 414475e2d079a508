#pragma once
// Where the play frame's views stand, chosen from the world's own data and
// never from a picture: a picture of the woods depends on how far the far
// canopy and the cards have filled when it is taken, so two runs of the same
// map would pick different points. A candidate view's share of trees and of
// lake is worked out over the ground its window shows: a grid of rays from
// the camera to the land, each ground point counting its square's share of
// cells where the "trees" store stands a tree, and whether the lake covers it.
#include "GrownWorld.h"

#include "Controls/Camera.h"
#include "Simulation/Data/Layers/Layout.h"
#include "Simulation/Data/Stores/Trees.h"

#include <epoxy/gl.h>
#include <glm/common.hpp>

#include <iostream>
#include <map>
#include <utility>
#include <vector>

namespace PlayFrameWoods {

// Cells a side of the squares a ground point counts the trees of: wide enough
// that a point between the trees of a wood still counts the wood.
constexpr int cellsPerSquare = 8;
// Rays across and up the window.
constexpr glm::ivec2 rays{48, 27};
// Frames a store chunk is asked for before it counts as bare.
constexpr int chunkFrames = 300;

// A store texel's first cell along one axis, for the store's signed scale.
inline int cellOf(int texel, int scale) { return scale > 0 ? texel * scale : texel / std::max(-scale, 1); }

// The "trees" store's chunks as shares of tree-standing cells per square,
// read back once each.
class StoreWoods {
public:
    static constexpr int chunkSide = Simulation::Data::Stores::Trees::chunkSide;
    static constexpr int squaresASide = chunkSide / cellsPerSquare;

    // Reads the chunk (in chunks from the map's corner), asking the store for it each frame
    // (the world paused by the caller) until it is given.
    void read(glm::ivec2 chunk) {
        if (shares.count({chunk.x, chunk.y}))
            return;
        namespace Layout = Simulation::Data::Layers::Layout;
        Graphics::Terrain::DataTexture placed;
        for (int frame = 0; frame < chunkFrames && !placed.texture; ++frame) {
            placed = GrownWorld::display().getDataTexture({"trees", chunk * chunkSide, 0, Layout::Plants::plant.row});
            if (!placed.texture)
                GrownWorld::wholeFrame();
        }
        auto& squares = shares[{chunk.x, chunk.y}];
        squares.assign(std::size_t(squaresASide) * squaresASide, 0.0f);
        if (!placed.texture) {
            std::cout << "the trees store gave no chunk at (" << chunk.x << ", " << chunk.y
                      << "): its woods count as bare\n";
            return;
        }
        count(placed, chunk, squares);
    }

    // The share of cells where a tree stands in the square about `point`
    // (world units, which are cells); 0 where no chunk was read.
    double shareAt(glm::vec2 point) const {
        const glm::ivec2 cell = glm::ivec2(glm::floor(point));
        const glm::ivec2 chunk = chunkOf(point);
        const auto found = shares.find({chunk.x, chunk.y});
        if (found == shares.end())
            return 0.0;
        const glm::ivec2 square = (cell - chunk * chunkSide) / cellsPerSquare;
        return found->second[std::size_t(square.y) * squaresASide + square.x];
    }

    static glm::ivec2 chunkOf(glm::vec2 point) { return glm::ivec2(glm::floor(point / float(chunkSide))); }

private:
    // Each texel's plant counted into the square of the cell it stands on,
    // over the texels of that square.
    static void count(const Graphics::Terrain::DataTexture& placed, glm::ivec2 chunk, std::vector<float>& squares) {
        namespace Layout = Simulation::Data::Layers::Layout;
        const int width = placed.texture->getWidth(), height = placed.texture->getHeight();
        std::vector<glm::vec4> texels(std::size_t(width) * height);
        glGetTextureImage(placed.texture->getId(), 0, GL_RGBA, GL_FLOAT, GLsizei(texels.size() * sizeof(glm::vec4)),
                          texels.data());
        std::vector<float> all(squares.size(), 0.0f);
        for (int y = 0; y < std::min(height, placed.size.y); ++y)
            for (int x = 0; x < std::min(width, placed.size.x); ++x) {
                const glm::ivec2 cell{cellOf(placed.offset.x + x, placed.resolution),
                                      cellOf(placed.offset.y + y, placed.resolution)};
                const glm::ivec2 square = (cell - chunk * chunkSide) / cellsPerSquare;
                if (glm::any(glm::lessThan(square, glm::ivec2(0))) || glm::any(glm::greaterThanEqual(square, glm::ivec2(squaresASide))))
                    continue;
                const std::size_t at = std::size_t(square.y) * squaresASide + square.x;
                all[at] += 1.0f;
                squares[at] += texels[std::size_t(y) * width + x][Layout::Plants::plant.channel] > 0.0f ? 1.0f : 0.0f;
            }
        for (std::size_t at = 0; at < squares.size(); ++at)
            squares[at] = all[at] > 0.0f ? squares[at] / all[at] : 0.0f;
    }

    std::map<std::pair<int, int>, std::vector<float>> shares;
};

// The ground points a grid of rays through the window meets, from the
// camera as it stands.
inline std::vector<glm::vec2> groundInWindow() {
    std::vector<glm::vec2> points;
    auto* camera = GrownWorld::play().getCamera();
    for (int y = 0; y < rays.y; ++y)
        for (int x = 0; x < rays.x; ++x) {
            const glm::vec3 land = camera->landPosition((glm::vec2(x, y) + 0.5f) / glm::vec2(rays));
            points.emplace_back(land.x, land.z);
        }
    return points;
}

// A candidate view's woods and lake over the ground its window shows.
struct Cover {
    // Over all the rays, those that meet the land off the map counting as
    // bare dry land: the mean share of tree-standing cells about the points,
    // and the share of the points under the lake.
    double trees = 0.0;
    double lake = 0.0;
};

inline Cover coverOf(const StoreWoods& woods, const std::vector<glm::vec2>& ground, glm::vec2 extent, float lakeDepth) {
    Cover cover;
    for (const glm::vec2 p : ground) {
        if (glm::any(glm::lessThan(p, glm::vec2(0.0f))) || glm::any(glm::greaterThanEqual(p, extent)))
            continue;
        cover.trees += woods.shareAt(p);
        cover.lake += GrownWorld::play().height(p, 1) - GrownWorld::play().height(p, 0) >= lakeDepth ? 1.0 : 0.0;
    }
    const double all = double(std::max<std::size_t>(ground.size(), 1));
    return {cover.trees / all, cover.lake / all};
}

} // namespace PlayFrameWoods
