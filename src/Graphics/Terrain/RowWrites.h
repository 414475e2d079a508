#pragma once

#include <cstdint>
#include <string_view>

namespace Graphics::Terrain {

// How many times each row of the world's layers, by layer name and row, has
// been written in this process. The layers count every write of theirs
// here: a pass's swap of the rows it wrote, a whole-layer swap, a write or
// fill from the processor. What the display works out from a row once and
// keeps (the cells' index lists, the blocks a layer has something to show
// in) is worked out again only when the count of the row it read has moved
// on. A name never counted reads 0. Any thread.
std::uint64_t rowWrites(std::string_view layer, int row);
void countRowWrite(std::string_view layer, int row);

} // namespace Graphics::Terrain
