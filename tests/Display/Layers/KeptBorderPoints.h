#pragma once

#include "Display/Layers/EdgeSpans.h"

#include <set>

namespace KeptBorderPoints {

// The sides of a chunk as the edge spans (and edge_match.glsl) number them.
enum Side { lowX = 0, highX = 1, lowY = 2, highY = 3 };

// The positions along `side` of `chunk`, in its own units, of the border
// points the side keeps with `span` grid steps between them, within
// [from, to].
inline std::set<int> keptAlong(const Display::Layers::SteppedChunk& chunk, int side, int span, int from, int to) {
    const int along = side == lowX || side == highX ? 1 : 0;
    std::set<int> kept;
    for (int point = 0; point * chunk.step <= chunk.size[along]; point += span) {
        const int at = chunk.position[along] + point * chunk.step;
        if (at >= from && at <= to)
            kept.insert(at);
    }
    return kept;
}

} // namespace KeptBorderPoints
