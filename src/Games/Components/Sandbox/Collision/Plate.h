#pragma once

#include "Simulation/Data/Array2D.h"
#include "Simulation/Data/Layers/Formats.h"

#include <glm/vec2.hpp>

#include <array>
#include <cstdint>

namespace Games::Components::Sandbox::Collision {

// One block of crust in the sandbox. Cells are those of the collision layer;
// the centre is on the sandbox plane, one unit per cell.
struct Plate {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int width = 0, height = 0;
    float vx = 0.0f, vy = 0.0f, vz = 0.0f;
    float cx = 0.0f, cy = 0.0f, cz = 0.0f;
};

using Plates = std::array<Plate, 2>;

// Edge codes of a plate's border cells; -1 marks a cell on no edge.
enum EdgeCode : int {
    bottomEdge = 0,
    leftEdge = 1,
    topEdge = 2,
    rightEdge = 3,
    bottomLeftCorner = 4,
    topLeftCorner = 5,
    topRightCorner = 6,
    bottomRightCorner = 7,
};

// Two plates across the grid's width, a two-cell gap between them, each
// moving towards the other.
Plates initialPlates(glm::ivec2 gridSize);

// The jitter that keeps the plates from lying perfectly flat. Values 0 to
// 32767, the same sequence on every machine, so a rebuild always makes the
// same layer.
class Jitter {
public:
    static constexpr int maximum = 32767;

    explicit Jitter(uint32_t seed) : state(seed) {}
    int next();

private:
    uint32_t state;
};

using CellGrid = Simulation::Data::Array2D<Simulation::Data::Layers::CollisionFormat>;

// The layer's cells for the plates: background everywhere, the plates'
// cells moving with their plate, their rim cells marked with edge codes and
// held inactive. Cells outside the grid land on its nearest cell.
CellGrid plateCells(const Plates& plates, glm::ivec2 gridSize, float accelerationScale);

// The empty cell around the plates.
Simulation::Data::Layers::CollisionFormat backgroundCell();

} // namespace Games::Components::Sandbox::Collision
