#pragma once

#include "Simulation/Data/Array2D.h"
#include "Util/Exception.h"

#include <fmt/format.h>

#include <cstring>
#include <vector>

namespace Simulation::Data {

// Joins grids of one size cell by cell: element (x, y) of the result is the
// elements (x, y) of the parts back to back, in list order (as a layer's rows
// make one cell). The parts' element sizes must add up to T's.
template <typename T>
Array2D<T> concatenate(const std::vector<const Array2DGeneric*>& parts) {
    std::size_t total = 0;
    for (const Array2DGeneric* part : parts)
        total += part->elementSize;
    if (total != sizeof(T))
        throw Exception(fmt::format("DataType size does not match total of components: {} to {}", total, sizeof(T)));
    if (parts.empty())
        return Array2D<T>({0, 0}, 0);
    Array2D<T> result(parts.front()->size, parts.front()->resolution);
    for (int x = 0; x < result.size.x; ++x)
        for (int y = 0; y < result.size.y; ++y) {
            std::byte* cell = result.getClamped({x, y});
            for (const Array2DGeneric* part : parts) {
                std::memcpy(cell, part->getClamped({x, y}), part->elementSize);
                cell += part->elementSize;
            }
        }
    return result;
}

// Lays equal tiles side by side, `across` to a row: tile k goes to column
// (k mod across) and row (k div across) of tiles.
template <typename T>
Array2D<T> merge(const std::vector<const Array2D<T>*>& tiles, int across) {
    if (tiles.empty() || across <= 0)
        return Array2D<T>({0, 0}, 0);
    const glm::ivec2 tile = tiles.front()->size;
    const int down = (int(tiles.size()) + across - 1) / across;
    Array2D<T> result({tile.x * across, tile.y * down}, tiles.front()->resolution);
    for (std::size_t k = 0; k < tiles.size(); ++k) {
        if (tiles[k]->size != tile)
            throw Exception(fmt::format("Cannot merge a tile of {}x{} among tiles of {}x{}", tiles[k]->size.x,
                                        tiles[k]->size.y, tile.x, tile.y));
        const glm::ivec2 origin{int(k) % across * tile.x, int(k) / across * tile.y};
        for (int x = 0; x < tile.x; ++x)
            for (int y = 0; y < tile.y; ++y)
                result.at(origin + glm::ivec2(x, y)) = tiles[k]->at({x, y});
    }
    return result;
}

} // namespace Simulation::Data
