#pragma once

#include <cstdint>

namespace Display::Layers {

// How a layer orders its drawList each frame. Transparent layers need
// FarthestFirst, which also sorts the inside of every chunk by depth.
enum class ChunkRenderOrder : std::int32_t { NearestFirst = 0, FarthestFirst = 1, CoarsestFirst = 2, FinestFirst = 3 };

} // namespace Display::Layers
