#include "Display/Layers/EdgeSpans.h"

#include <algorithm>

namespace Display::Layers {

namespace {

// The step of the coarsest chunk in `shown` whose side lies on the line
// `across` = `at` (0 for x, 1 for y) and overlaps [low, high) along it.
int stepAlong(const std::vector<SteppedChunk>& shown, int across, int at, int low, int high, bool lowSide) {
    const int along = 1 - across;
    int step = 0;
    for (const SteppedChunk& other : shown) {
        const int side = lowSide ? other.position[across] + other.size[across] : other.position[across];
        const bool overlaps = other.position[along] < high && low < other.position[along] + other.size[along];
        if (side == at && overlaps)
            step = std::max(step, other.step);
    }
    return step;
}

int spanBeside(int own, int neighbour) {
    if (neighbour <= 0)
        return 2;
    const int kept = std::max(2 * std::min(own, neighbour), std::max(own, neighbour));
    return std::max(kept / own, 1);
}

} // namespace

glm::ivec4 edgeSpans(const SteppedChunk& chunk, const std::vector<SteppedChunk>& shown) {
    const glm::ivec2 low = chunk.position, high = chunk.position + chunk.size;
    const int own = std::max(chunk.step, 1);
    return {spanBeside(own, stepAlong(shown, 0, low.x, low.y, high.y, true)),
            spanBeside(own, stepAlong(shown, 0, high.x, low.y, high.y, false)),
            spanBeside(own, stepAlong(shown, 1, low.y, low.x, high.x, true)),
            spanBeside(own, stepAlong(shown, 1, high.y, low.x, high.x, false))};
}

} // namespace Display::Layers
