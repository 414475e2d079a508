#pragma once

#include <glm/vec2.hpp>

#include <cstdint>
#include <functional>
#include <list>
#include <vector>

namespace Util {

// For every cell of a grid, the cost of reaching one target cell and the
// direction of the next step toward it. Built once; paths are then read off
// by following the directions. Distances and directions follow only steps
// that lie on a shortest-path tree of the cost in one direction or the other,
// which keeps paths from wandering where the cost is not symmetric.
class DijkstraMap {
public:
    // The cost of a step from the first cell into its neighbour, the second.
    using Cost = std::function<float(glm::ivec2 from, glm::ivec2 to)>;

    struct PathSegment {
        glm::ivec2 position{0};
        // How much the remaining distance falls from the previous cell; 0 for the first.
        float distance = 0.0f;
        // What the step crosses, as its reader marks it (the path maps: a
        // road, water, steep ground); 0 from the map itself.
        uint32_t flags = 0;
    };

    // Codes 0..7 step to a neighbour; 8 is no step (the target, or unreachable).
    static constexpr uint8_t noDirection = 8;
    static const glm::ivec2 steps[9];

    // An empty cost throws std::bad_function_call. Cells left unreachable keep
    // +infinity and no direction, with an "invalid map" report.
    DijkstraMap(glm::ivec2 size, glm::ivec2 target, const Cost& cost);

    // +infinity outside the grid.
    float distanceAt(glm::ivec2 cell) const;
    // From start to the target, both included; empty when there is no such path.
    std::list<PathSegment> path(glm::ivec2 start) const;

    glm::ivec2 getSize() const { return size; }
    glm::ivec2 getTarget() const { return target; }
    uint8_t directionAt(glm::ivec2 cell) const;

private:
    bool inside(glm::ivec2 cell) const { return cell.x >= 0 && cell.y >= 0 && cell.x < size.x && cell.y < size.y; }
    size_t index(glm::ivec2 cell) const { return size_t(cell.x) + size_t(size.x) * size_t(cell.y); }

    glm::ivec2 size;
    std::vector<float> distances;
    std::vector<uint8_t> directions;
    glm::ivec2 target;
};

} // namespace Util
