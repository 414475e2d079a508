#pragma once

#include "Simulation/Data/Array2D.h"

namespace Games::Components::Sandbox::Collision {

using HeightGrid = Simulation::Data::Array2D<float>;

// Softens the heights over about `radius` cells (three box passes each way,
// close to a Gaussian), the edge cells standing in for what lies beyond.
void smoothHeights(HeightGrid& heights, int radius);

// Raises the land wherever it falls away more steeply than `rise` per cell
// towards any of its eight neighbours (the diagonal ones a cell's diagonal
// away), so no neighbouring pair differs by more afterwards. Only lifts:
// the ridges keep their crests and spread into the land around them.
void limitSlope(HeightGrid& heights, float rise);

// The greatest height difference between two cells side by side or one
// above the other.
float steepestStep(const HeightGrid& heights);

} // namespace Games::Components::Sandbox::Collision
