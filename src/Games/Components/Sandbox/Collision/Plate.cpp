#include "Games/Components/Sandbox/Collision/Plate.h"

#include <glm/common.hpp>

namespace Games::Components::Sandbox::Collision {

namespace {

using Simulation::Data::Layers::CollisionFormat;

// A rand of the classic portable form: its range is fixed at 0 to 32767,
// where the C library's may be far wider.
constexpr uint32_t multiplier = 1103515245u;
constexpr uint32_t increment = 12345u;
constexpr float jitterAmplitude = 0.02f;

constexpr int edgeValue = 7;
constexpr float backgroundPosition = 100.0f;
constexpr int activeValue = 3;

CollisionFormat& cellAt(CellGrid& cells, glm::ivec2 gridSize, int i, int j) {
    const glm::ivec2 cell = glm::clamp(glm::ivec2(i, j), glm::ivec2(0), gridSize - 1);
    return cells.at(cell);
}

// A rim cell takes no part in the push and is not drawn: it sits where the
// background does, so the plate's mesh ends at its inner cells instead of
// trailing a rim left behind as the plate moves.
void markEdge(CellGrid& cells, glm::ivec2 gridSize, int i, int j, int code) {
    CollisionFormat& cell = cellAt(cells, gridSize, i, j);
    for (int k = 0; k < 3; ++k)
        cell.values[size_t(k)] = backgroundPosition;
    cell.values[edgeValue] = float(code);
    cell.values[activeValue] = 0.0f;
}

void fillPlate(CellGrid& cells, glm::ivec2 gridSize, const Plate& plate, Jitter& jitter, float accelerationScale) {
    for (int i = plate.x0; i <= plate.x1; ++i)
        for (int j = plate.y0; j <= plate.y1; ++j) {
            const float r = float(jitter.next()) / float(Jitter::maximum) * jitterAmplitude - jitterAmplitude / 2.0f;
            CollisionFormat cell;
            cell.values = {plate.cx - float(plate.width / 2 - (i - plate.x0)),
                           r,
                           plate.cz - float(plate.height / 2 - (j - plate.y0)),
                           1.0f,
                           plate.vx,
                           plate.vy,
                           plate.vz,
                           -1.0f,
                           plate.vx * accelerationScale,
                           plate.vy * accelerationScale,
                           plate.vz * accelerationScale,
                           0.0f};
            cellAt(cells, gridSize, i, j) = cell;
        }
}

// Top row, right column, bottom row, left column, then the corners.
void markRim(CellGrid& cells, glm::ivec2 gridSize, const Plate& p) {
    for (int i = p.x0 + 1; i < p.x1; ++i)
        markEdge(cells, gridSize, i, p.y0, topEdge);
    for (int j = p.y0 + 1; j < p.y1; ++j)
        markEdge(cells, gridSize, p.x1, j, rightEdge);
    for (int i = p.x0 + 1; i < p.x1; ++i)
        markEdge(cells, gridSize, i, p.y1, bottomEdge);
    for (int j = p.y0 + 1; j < p.y1; ++j)
        markEdge(cells, gridSize, p.x0, j, leftEdge);
    markEdge(cells, gridSize, p.x0, p.y0, topLeftCorner);
    markEdge(cells, gridSize, p.x1, p.y0, topRightCorner);
    markEdge(cells, gridSize, p.x1, p.y1, bottomRightCorner);
    markEdge(cells, gridSize, p.x0, p.y1, bottomLeftCorner);
}

} // namespace

int Jitter::next() {
    state = state * multiplier + increment;
    return int((state / 65536u) % 32768u);
}

Plates initialPlates(glm::ivec2 gridSize) {
    const int w = gridSize.x, d = gridSize.y, c = (d - 2) / 2;
    Plate first;
    first.x0 = 0, first.y0 = 0, first.x1 = w - 1, first.y1 = c - 1;
    first.width = w, first.height = c;
    first.vz = 4.0f;
    first.cz = -float(c / 2) - 1.0f;
    Plate second = first;
    second.y0 = c + 2, second.y1 = d - 1;
    second.vz = -4.0f;
    second.cz = float(c / 2) + 1.0f;
    return {first, second};
}

CollisionFormat backgroundCell() {
    CollisionFormat cell;
    cell.values = {backgroundPosition, backgroundPosition, backgroundPosition, 0.0f, 0.0f, 0.0f, 0.0f, -1.0f, 0.0f,
                   0.0f, 0.0f, 0.0f};
    return cell;
}

CellGrid plateCells(const Plates& plates, glm::ivec2 gridSize, float accelerationScale) {
    CellGrid cells(gridSize, 1);
    const CollisionFormat background = backgroundCell();
    for (size_t k = 0; k < cells.elementCount(); ++k)
        cells.data()[k] = background;
    // Seeded afresh each time, so every rebuild jitters the same way.
    Jitter jitter(7);
    for (const Plate& plate : plates)
        fillPlate(cells, gridSize, plate, jitter, accelerationScale);
    for (const Plate& plate : plates)
        markRim(cells, gridSize, plate);
    return cells;
}

} // namespace Games::Components::Sandbox::Collision
