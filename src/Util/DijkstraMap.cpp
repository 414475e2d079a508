#include "Util/DijkstraMap.h"

#include "Util/Assert.h"

#include <cmath>
#include <limits>
#include <queue>

namespace Util {

const glm::ivec2 DijkstraMap::steps[9] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1},
                                          {0, 1},   {-1, 1}, {-1, 0}, {0, 0}};

namespace {

constexpr float infinity = std::numeric_limits<float>::infinity();

// Neighbours in expansion order, with the code of the step from each back to the cell expanded.
constexpr int neighbourX[8] = {-1, 0, 1, 1, 1, 0, -1, -1};
constexpr int neighbourY[8] = {1, 1, 1, 0, -1, -1, -1, 0};
constexpr uint8_t backCodes[8] = {2, 1, 0, 7, 6, 5, 4, 3};

// The cell is kept as x * height + y, which orders like (x, y).
struct Entry {
    float distance;
    uint32_t cell;
};

// The heap's top is the smallest distance, then the smallest x, then y.
struct Later {
    bool operator()(const Entry& a, const Entry& b) const {
        return a.distance > b.distance || (a.distance == b.distance && a.cell > b.cell);
    }
};

struct Search {
    std::vector<float> distances;
    std::vector<uint8_t> directions;
};

// Outward from the target; weight(c, n, k, ci, ni) is the cost of relaxing n
// (index ni) from the expanded cell c (index ci) through neighbour k.
template <typename Weight>
Search search(glm::ivec2 size, glm::ivec2 target, Weight&& weight) {
    const size_t cells = size_t(size.x) * size_t(size.y);
    Search result{std::vector<float>(cells, infinity), std::vector<uint8_t>(cells, DijkstraMap::noDirection)};
    float* const distances = result.distances.data();
    uint8_t* const directions = result.directions.data();
    std::vector<Entry> storage;
    storage.reserve(cells);
    std::priority_queue<Entry, std::vector<Entry>, Later> queue(Later{}, std::move(storage));
    if (target.x >= 0 && target.y >= 0 && target.x < size.x && target.y < size.y) {
        distances[size_t(target.x) + size_t(size.x) * size_t(target.y)] = 0.0f;
        queue.push({0.0f, uint32_t(target.x * size.y + target.y)});
    }
    const ptrdiff_t width = size.x;
    ptrdiff_t offsets[8];
    for (int k = 0; k < 8; ++k)
        offsets[k] = neighbourX[k] + width * neighbourY[k];
    while (!queue.empty()) {
        const Entry top = queue.top();
        queue.pop();
        const glm::ivec2 c(int32_t(top.cell) / size.y, int32_t(top.cell) % size.y);
        const ptrdiff_t ci = c.x + width * c.y;
        if (top.distance > distances[ci])
            continue;
        const bool interior = c.x > 0 && c.y > 0 && c.x + 1 < size.x && c.y + 1 < size.y;
        for (int k = 0; k < 8; ++k) {
            const glm::ivec2 n(c.x + neighbourX[k], c.y + neighbourY[k]);
            if (!interior && (n.x < 0 || n.y < 0 || n.x >= size.x || n.y >= size.y))
                continue;
            const ptrdiff_t i = ci + offsets[k];
            const float t = top.distance + weight(c, n, k, ci, i);
            if (distances[i] > t) {
                distances[i] = t;
                directions[i] = backCodes[k];
                queue.push({t, uint32_t(n.x * size.y + n.y)});
            }
        }
    }
    return result;
}

} // namespace

DijkstraMap::DijkstraMap(glm::ivec2 size, glm::ivec2 target, const Cost& cost) : size(size), target(target) {
    if (!cost)
        throw std::bad_function_call();
    const Search forward =
        search(size, target, [&](glm::ivec2 c, glm::ivec2 n, int, ptrdiff_t, ptrdiff_t) { return cost(c, n); });
    const Search backward =
        search(size, target, [&](glm::ivec2 c, glm::ivec2 n, int, ptrdiff_t, ptrdiff_t) { return cost(n, c); });

    // Only steps on either tree count, each weighed by the tree it lies on
    // (the larger distance where both hold it). A tree holds the step when
    // its direction at n leads back to c.
    Search combined = search(size, target, [&](glm::ivec2, glm::ivec2, int k, ptrdiff_t ci, ptrdiff_t ni) {
        const bool in1 = forward.directions[size_t(ni)] == backCodes[k];
        const bool in2 = backward.directions[size_t(ni)] == backCodes[k];
        if (!in1 && !in2)
            return infinity;
        const float* d = forward.distances.data();
        if (!in1 || (in2 && !(forward.distances[size_t(ni)] > backward.distances[size_t(ni)])))
            d = backward.distances.data();
        return d[ni] - d[ci];
    });
    distances = std::move(combined.distances);
    directions = std::move(combined.directions);

    bool allReachable = true;
    for (float distance : distances)
        allReachable = allReachable && std::isfinite(distance);
    DH_ASSERT(allReachable, "invalid map");
}

float DijkstraMap::distanceAt(glm::ivec2 cell) const { return inside(cell) ? distances[index(cell)] : infinity; }

uint8_t DijkstraMap::directionAt(glm::ivec2 cell) const { return inside(cell) ? directions[index(cell)] : noDirection; }

std::list<DijkstraMap::PathSegment> DijkstraMap::path(glm::ivec2 start) const {
    std::list<PathSegment> segments;
    if (!inside(start))
        return segments;
    segments.push_back({start, 0.0f, 0});
    const size_t limit = size_t(size.x) * size_t(size.y);
    glm::ivec2 c = start;
    while (c != target) {
        const uint8_t code = directions[index(c)];
        const glm::ivec2 n = c + steps[code];
        // A cycle can only come from a cost that changes its mind; give up rather than loop.
        if (code == noDirection || !inside(n) || segments.size() + 1 > limit)
            return {};
        segments.push_back({n, distances[index(c)] - distances[index(n)], 0});
        c = n;
    }
    return segments;
}

} // namespace Util
