/*
 * Packs one bit per grid cell into 64-bit words, row after row. Reads and writes of a cell test
 * its bounds before they compute an index.
 */
#include "Simulation/Objects/CellMask.h"

#include "Util/Assert.h"

#include <algorithm>

namespace Simulation::Objects {

CellMask::CellMask(glm::ivec2 size)
    : width(std::max(size.x, 0)), height(std::max(size.y, 0)),
      cellCount(0), wordCount(0) {
    // A grid whose cell count does not fit the counts is a caller's error, not a short mask.
    const std::int64_t cells = std::int64_t(width) * height;
    // The margin of 63 keeps the rounding below from overflowing a 32-bit count.
    Util::require(cells <= INT32_MAX - 63, "cell mask too large", __FILE__, __LINE__);
    cellCount = std::int32_t(cells);
    // Rounds up: 64 cells take one word, 65 take two.
    wordCount = (cellCount + 63) / 64;
    bits = std::make_unique<std::uint64_t[]>(std::size_t(wordCount)); // zeroed
}

void CellMask::clearAll() { std::fill_n(bits.get(), wordCount, 0); }

bool CellMask::isSet(glm::ivec2 cell) const {
    if (!inside(cell))
        return false;
    const std::int64_t index = indexOf(cell);
    // In a grid 50 wide, cell (3, 2) has index 103: word 1, bit 39.
    return (bits[std::size_t(index / 64)] >> (index % 64)) & 1u;
}

void CellMask::set(glm::ivec2 cell) {
    if (!inside(cell))
        return;
    const std::int64_t index = indexOf(cell);
    bits[std::size_t(index / 64)] |= std::uint64_t(1) << (index % 64);
}

bool CellMask::testAndSet(glm::ivec2 cell) {
    if (isSet(cell))
        return true;
    set(cell);
    return false;
}

} // namespace Simulation::Objects
