/*
 * Draws two sets of parallel lines at height 0, one along each ground axis, with depth off.
 */
#include "Graphics/Tools/Grid.h"

#include "Platform/Kit/gl/Draw.h"
#include "Platform/Kit/gl/Scoped.h"

namespace Graphics::Tools {

// width and depth are in world units: 10 cells of 16 make 160.
Grid::Grid(glm::ivec2 cells, int cellSize) : width(cells.x * cellSize), depth(cells.y * cellSize), cellSize(cellSize) {}

void Grid::draw() {
    Kit::gl::ScopedDepth noDepth(false);
    Kit::gl::ScopedColor lines(colour.r, colour.g, colour.b, 1.0f);
    const float x0 = float(origin.x), z0 = float(origin.y);
    // The one past the end keeps the last line on the far edge.
    for (int x = origin.x; float(x) < x0 + float(width) + 1.0f; x += cellSize)
        Kit::gl::drawLine(glm::vec3(float(x), 0, z0), glm::vec3(float(x), 0, z0 + float(depth)));
    // With origin 0, depth 32 and cells of 16, lines fall at 0, 16 and 32.
    for (int z = origin.y; float(z) < z0 + float(depth) + 1.0f; z += cellSize)
        Kit::gl::drawLine(glm::vec3(x0, 0, float(z)), glm::vec3(x0 + float(width), 0, float(z)));
}

} // namespace Graphics::Tools
