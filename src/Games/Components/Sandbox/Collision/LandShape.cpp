#include "Games/Components/Sandbox/Collision/LandShape.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Games::Components::Sandbox::Collision {

namespace {

constexpr int boxPasses = 3;
constexpr float diagonal = 1.41421356f;

// One running-sum box pass along a line of `count` values `stride` apart.
void boxLine(float* first, int count, int stride, int radius, std::vector<float>& line) {
    line.clear();
    for (int i = 0; i < count; ++i)
        line.push_back(first[i * stride]);
    const auto at = [&](int i) { return line[size_t(std::clamp(i, 0, count - 1))]; };
    double sum = 0.0;
    for (int i = -radius; i <= radius; ++i)
        sum += at(i);
    const double width = 2.0 * radius + 1.0;
    for (int i = 0; i < count; ++i) {
        first[i * stride] = float(sum / width);
        sum += at(i + radius + 1) - at(i - radius);
    }
}

// One raster sweep of the lift: each cell rises to what the neighbours
// already swept allow. Forward then backward reaches every cell from all
// eight sides.
void sweep(HeightGrid& heights, float rise, bool forward) {
    const glm::ivec2 size = heights.size;
    const int step = forward ? 1 : -1;
    const glm::ivec2 behind[4] = {{-step, 0}, {-step, -step}, {0, -step}, {step, -step}};
    const float reach[4] = {rise, rise * diagonal, rise, rise * diagonal};
    for (int j = 0; j < size.y; ++j) {
        const int y = forward ? j : size.y - 1 - j;
        for (int i = 0; i < size.x; ++i) {
            const int x = forward ? i : size.x - 1 - i;
            float& h = heights.at({x, y});
            for (int k = 0; k < 4; ++k) {
                const glm::ivec2 n = glm::ivec2(x, y) + behind[k];
                if (n.x >= 0 && n.y >= 0 && n.x < size.x && n.y < size.y)
                    h = std::max(h, heights.at(n) - reach[k]);
            }
        }
    }
}

} // namespace

void smoothHeights(HeightGrid& heights, int radius) {
    if (radius <= 0)
        return;
    const glm::ivec2 size = heights.size;
    std::vector<float> line;
    for (int pass = 0; pass < boxPasses; ++pass) {
        for (int y = 0; y < size.y; ++y)
            boxLine(&heights.at({0, y}), size.x, 1, radius, line);
        for (int x = 0; x < size.x; ++x)
            boxLine(&heights.at({x, 0}), size.y, size.x, radius, line);
    }
}

void limitSlope(HeightGrid& heights, float rise) {
    // A lift can open a new steep step only further along its own sweep, so
    // the pair settles; a second pair makes sure of it.
    for (int round = 0; round < 2; ++round) {
        sweep(heights, rise, true);
        sweep(heights, rise, false);
    }
}

float steepestStep(const HeightGrid& heights) {
    float steepest = 0.0f;
    for (int y = 0; y < heights.size.y; ++y)
        for (int x = 0; x < heights.size.x; ++x) {
            const float h = heights.at({x, y});
            if (x + 1 < heights.size.x)
                steepest = std::max(steepest, std::fabs(heights.at({x + 1, y}) - h));
            if (y + 1 < heights.size.y)
                steepest = std::max(steepest, std::fabs(heights.at({x, y + 1}) - h));
        }
    return steepest;
}

} // namespace Games::Components::Sandbox::Collision
