#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <vector>

namespace Display::Layers {

// A chunk as drawn: where it lies and its grid step, in the same units.
struct SteppedChunk {
    glm::ivec2 position{0};
    glm::ivec2 size{0};
    int step = 1;
};

// The border points each side of a chunk keeps, so that it meets the chunks
// beside it without a gap: for the sides at its low x, high x, low y and
// high y, the grid steps of its own between the points kept (the points
// between take the straight line through the two beside them). Two chunks
// that share an edge keep the same points along it: twice the finer step,
// or the coarser step where that is larger. A side with no chunk beside it
// keeps every second point, as one beside a chunk of its own step does.
glm::ivec4 edgeSpans(const SteppedChunk& chunk, const std::vector<SteppedChunk>& shown);

} // namespace Display::Layers
