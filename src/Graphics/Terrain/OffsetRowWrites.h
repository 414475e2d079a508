#pragma once

#include <cstdint>

namespace Graphics::Terrain {

// How many times the "waterOffset" row has been written in this process (by
// the water offset pass, or whole when a world is made or loaded), as the
// layer counts it (RowWrites.h). The cells' index lists, worked out from the
// diagonal marks in that row, are written again only when this has moved on.
std::uint64_t offsetRowWrites();

} // namespace Graphics::Terrain
