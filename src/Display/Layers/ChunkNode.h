#pragma once

#include <glm/vec2.hpp>

#include <map>
#include <set>
#include <vector>

namespace Display::Layers {

// One square of the display's level-of-detail quadtree, in world units on the
// map plane (x, and the world's z as y). Nodes order by size, largest first,
// then by position; size and position alone make a node's identity, so a
// layer finds its chunk for a node whatever the node's other fields say.
struct ChunkNode {
    static constexpr float unmeasured = 99999.0f;

    std::vector<ChunkNode> children;
    // A split keeps the existing children instead of rebuilding them.
    bool keepChildren = false;
    glm::ivec2 position{0};
    glm::ivec2 size{0};
    // From the camera's eye to the node's bounding box.
    float distance = unmeasured;
    // Refined into its four children this frame.
    bool split = false;
    // Visible, with a child inside the view that was not taken.
    mutable bool partial = false; // marked on a node already filed, not part of its order
    glm::ivec2 parentPosition{0};

    bool operator<(const ChunkNode& other) const {
        if (size.x != other.size.x)
            return size.x > other.size.x;
        if (size.y != other.size.y)
            return size.y > other.size.y;
        if (position.x != other.position.x)
            return position.x < other.position.x;
        return position.y < other.position.y;
    }
    bool operator==(const ChunkNode& other) const { return size == other.size && position == other.position; }
};

// Chunk sizes order by x, then y.
struct SizeLess {
    bool operator()(const glm::ivec2& a, const glm::ivec2& b) const { return a.x != b.x ? a.x < b.x : a.y < b.y; }
};

// The chunks a pass chose, largest first.
using ChunkSet = std::set<ChunkNode>;
// The switch distance of each chunk size.
using DistanceTable = std::map<glm::ivec2, float, SizeLess>;

} // namespace Display::Layers
