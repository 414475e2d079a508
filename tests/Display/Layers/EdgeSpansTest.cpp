// Chunks of different steps beside each other keep the same border points
// along the edge they share, so the water drawn across it has no gap; the
// points between are on the straight line through the kept ones on both
// sides.
#include "Display/Layers/EdgeSpans.h"
#include "Display/Layers/KeptBorderPoints.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Display::Layers::SteppedChunk;

using KeptBorderPoints::keptAlong;
using enum KeptBorderPoints::Side;
using Side = KeptBorderPoints::Side;

TEST(EdgeSpans, BothChunksBesideAnEdgeKeepTheSamePointsAlongIt) {
    // Steps of chunks of one grid size: the larger the chunk, the coarser.
    const SteppedChunk fine{{0, 0}, {64, 64}, 2};
    struct Case {
        const char* name;
        SteppedChunk other;
        Side fineSide, otherSide;
        // The span the finer side keeps, where the rule is pinned.
        int fineSpan;
    };
    const Case cases[] = {
        {"same step to the right", {{64, 0}, {64, 64}, 2}, highX, lowX, 2},
        {"twice as coarse to the right", {{64, 0}, {128, 128}, 4}, highX, lowX, 2},
        {"twice as coarse below", {{0, 64}, {128, 128}, 4}, highY, lowY, 2},
        {"four times as coarse to the left", {{-128, -64}, {128, 128}, 8}, lowX, highX, 4},
        {"four times as coarse above", {{0, -256}, {256, 256}, 8}, lowY, highY, 4},
        {"four times as coarse below, half a grid", {{0, 64}, {128, 128}, 8}, highY, lowY, 4},
    };
    for (const Case& c : cases) {
        const std::vector<SteppedChunk> shown{fine, c.other};
        const glm::ivec4 fineSpans = Display::Layers::edgeSpans(fine, shown);
        const glm::ivec4 otherSpans = Display::Layers::edgeSpans(c.other, shown);
        const int along = c.fineSide == lowX || c.fineSide == highX ? 1 : 0;
        const int from = std::max(fine.position[along], c.other.position[along]);
        const int to = std::min(fine.position[along] + fine.size[along], c.other.position[along] + c.other.size[along]);
        EXPECT_EQ(keptAlong(fine, c.fineSide, fineSpans[c.fineSide], from, to),
                  keptAlong(c.other, c.otherSide, otherSpans[c.otherSide], from, to))
            << c.name;
        EXPECT_EQ(fineSpans[c.fineSide], c.fineSpan) << c.name;
        // The sides away from the other chunk keep every second point.
        for (int side = 0; side < 4; ++side)
            if (side != c.fineSide)
                EXPECT_EQ(fineSpans[side], 2) << c.name << ", side " << side;
    }
}

TEST(EdgeSpans, ASideAlongTwoFinerChunksKeepsThePointsBothKeep) {
    const SteppedChunk coarse{{0, 0}, {128, 128}, 8};
    const SteppedChunk upper{{128, 0}, {64, 64}, 2}, lower{{128, 64}, {64, 64}, 2};
    const std::vector<SteppedChunk> shown{coarse, upper, lower};
    const int span = Display::Layers::edgeSpans(coarse, shown)[highX];
    for (const SteppedChunk& fine : {upper, lower}) {
        const int fineSpan = Display::Layers::edgeSpans(fine, shown)[lowX];
        const int from = fine.position.y, to = fine.position.y + fine.size.y;
        EXPECT_EQ(keptAlong(coarse, highX, span, from, to), keptAlong(fine, lowX, fineSpan, from, to))
            << fine.position.y;
    }
}

} // namespace
