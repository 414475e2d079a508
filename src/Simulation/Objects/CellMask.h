#pragma once

#include <glm/vec2.hpp>

#include <cstdint>
#include <memory>

namespace Simulation::Objects {

// One bit per cell of a grid: which cells a pass has already counted or
// walked. Cells outside the grid read as unset and are never stored.
class CellMask {
public:
    explicit CellMask(glm::ivec2 size);

    void clearAll();
    bool isSet(glm::ivec2 cell) const;
    void set(glm::ivec2 cell);
    // True when the cell was set already; sets it otherwise.
    bool testAndSet(glm::ivec2 cell);

    std::int32_t width;
    std::int32_t height;
    std::int32_t cellCount;
    std::int32_t wordCount;

private:
    bool inside(glm::ivec2 cell) const { return cell.x >= 0 && cell.y >= 0 && cell.x < width && cell.y < height; }
    std::int64_t indexOf(glm::ivec2 cell) const { return cell.x + std::int64_t(width) * cell.y; }

    std::unique_ptr<std::uint64_t[]> bits;
};

} // namespace Simulation::Objects
