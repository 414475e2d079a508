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
    // A square's four corners in the order p00, p10, p01, p11.
    template <typename T>
    using Corners = std::array<T, 4>;

    // The chosen triangle: which of its square's corners it takes and where they lie.
    struct Triangle {
        glm::ivec2 square;
        std::array<int, 3> corners;
        std::array<glm::vec2, 3> positions;
    };

    bool inside(glm::ivec2 point) const;
    // Whether a square's corners all lie below the reach, so they are read
    // without a check apiece.
    static bool within(glm::ivec2 square, glm::ivec2 reach);
    // The offset of a point of the grid, switches aside.
    glm::vec2 offsetOf(glm::ivec2 point) const;
    // The offsets of a square's corners; zero when offsets are not used.
    Corners<glm::vec2> cornerOffsets(glm::ivec2 square, bool useOffsets) const;
    // The same for a square at or past the grid's edges, corner by corner.
    Corners<glm::vec2> cornerOffsetsAtEdge(glm::ivec2 square) const;
    Corners<float> cornerHeights(glm::ivec2 square, std::int32_t kind) const;
    // Copies each point's land height into the unused last channel of its
    // offsets, so the commonest query reads one array instead of two.
    void packLandHeights();
    glm::ivec2 findCell(glm::vec2 position, bool useOffsets, Corners<glm::vec2>& offsetsOut) const;
    // Whether the square's outline, moved by its corner offsets, holds the
    // position; the offsets come back when it does.
    bool outlineHolds(glm::ivec2 square, glm::vec2 position, bool useOffsets, float reach,
                      Corners<glm::vec2>& offsetsOut) const;
    // The squares around the truncated one, for positions its outline does not hold.
    glm::ivec2 searchAround(glm::ivec2 truncated, glm::vec2 position, bool useOffsets, float reach,
                            Corners<glm::vec2>& offsetsOut) const;
    glm::vec2 gridPosition(glm::vec2 worldPosition) const;
    glm::vec2 clampToGrid(glm::vec2 position) const;
    // The shifts are the square's corner offsets as the switches have them.
    Triangle triangleAt(glm::ivec2 square, const Corners<glm::vec2>& shifts, glm::vec2 position) const;
    // The triangle under a world position, clamped into the grid.
    Triangle triangleUnder(glm::vec2 worldPosition, std::int32_t kind, glm::vec2& gridPositionOut) const;

    Data::Array2D<Data::Layers::WaterRow0> heights;
    Data::Array2D<Data::Layers::WaterOffsetFormat> offsets;
    std::int32_t resolution;
    glm::ivec2 size;
    // The resolution's scale, inverted once.
    float gridPerWorld;
    // The grid points each array answers unclamped: the smaller of the
    // grid and the array.
    glm::ivec2 heightsReach{0};
    glm::ivec2 offsetsReach{0};
    // No point of the grid moves further than this along either axis
    // (infinite when an offset is not finite), so a square whose outline
    // cannot reach a position is passed over without reading its corners.
    float offsetSpread = 0.0f;
    // The grid points whose offsets carry their land height.
    glm::ivec2 packedReach{0};
    bool heightsSet = false;
    bool offsetsSet = false;
};

} // namespace Simulation::Tools
