/*
 * Reads the shared write count of "waterOffset", row 0.
 */
#include "Graphics/Terrain/OffsetRowWrites.h"

#include "Graphics/Terrain/RowWrites.h"

namespace Graphics::Terrain {

std::uint64_t offsetRowWrites() { return rowWrites("waterOffset", 0); }

} // namespace Graphics::Terrain
