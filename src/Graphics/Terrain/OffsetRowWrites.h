#pragma once

#include <cstdint>

namespace Graphics::Terrain {

// How many times the water offset pass has written the "waterOffset" row in
// this process. The pass counts each run here; what the display works out
// from the row once and keeps (the cells' index lists, from the diagonal
// marks) is worked out again only when this has moved on.
std::uint64_t offsetRowWrites();
void countOffsetRowWrite();

} // namespace Graphics::Terrain
