#pragma once

#include "Simulation/Data/Array2D.h"
#include "Simulation/Data/Layers/Formats.h"
#include "Simulation/Tools/HeightProvider.h"

#include <array>

namespace Simulation::Tools {

// Heights, normals and squares of the drawn terrain answered on the CPU from
// copies of water row 0 and the water offset row. The surface is a grid whose
// points move sideways by their offsets, each square split along one
// diagonal, under the same display switches as the land mesh.
class HeightCache final : public HeightProvider {
public:
    // No square holds the position.
    static constexpr glm::ivec2 noCell{-25, -25};

    HeightCache(glm::ivec2 size, std::int32_t resolution);

    // Take over the array's block; the source is left without one.
    void setHeights(Data::Array2D<Data::Layers::WaterRow0>&& source);
    void setOffsets(Data::Array2D<Data::Layers::WaterOffsetFormat>&& source);

    float heightAt(glm::ivec2 point, std::int32_t kind) const;
    // Whether the square whose first corner is the point is split along its
    // other diagonal; ignores "Use Water Offset".
    bool flipAt(glm::ivec2 point) const;
    // The square holding a position in grid units, on the offset grid.
    glm::ivec2 findCell(glm::vec2 position);

    float height(glm::vec2 worldPosition, std::int32_t kind) override;
    glm::vec3 normal(glm::vec2 worldPosition) override;
    glm::ivec2 cell(glm::vec2 worldPosition) override;
    glm::vec2 waterOffset(glm::ivec2 gridPoint) override;

    // The heights as last set; read by the display's worker, which alone sets them.
    const Data::Array2D<Data::Layers::WaterRow0>& getHeights() const { return heights; }
    glm::ivec2 getSize() const { return size; }
    std::int32_t getResolution() const { return resolution; }

private:
    // The chosen triangle: its corners in grid points and where they lie.
    struct Triangle {
        std::array<glm::ivec2, 3> corners;
        std::array<glm::vec2, 3> positions;
    };

    bool inside(glm::ivec2 point) const;
    // The offset of a point of the grid, switches aside.
    glm::vec2 offsetOf(glm::ivec2 point) const;
    glm::ivec2 findCell(glm::vec2 position, bool useOffsets) const;
    glm::vec2 gridPosition(glm::vec2 worldPosition) const;
    glm::vec2 clampToGrid(glm::vec2 position) const;
    Triangle triangleAt(glm::ivec2 square, glm::vec2 position, bool useOffsets) const;
    // The triangle under a world position, clamped into the grid.
    Triangle triangleUnder(glm::vec2 worldPosition, glm::vec2& gridPositionOut) const;

    Data::Array2D<Data::Layers::WaterRow0> heights;
    Data::Array2D<Data::Layers::WaterOffsetFormat> offsets;
    std::int32_t resolution;
    glm::ivec2 size;
    // The resolution's scale, inverted once.
    float gridPerWorld;
    bool heightsSet = false;
    bool offsetsSet = false;
};

} // namespace Simulation::Tools
