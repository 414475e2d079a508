#include "Graphics/Terrain/OffsetRowWrites.h"

#include <atomic>

namespace Graphics::Terrain {

namespace {
std::atomic<std::uint64_t> writes{0};
} // namespace

std::uint64_t offsetRowWrites() { return writes.load(std::memory_order_relaxed); }

void countOffsetRowWrite() { writes.fetch_add(1, std::memory_order_relaxed); }

} // namespace Graphics::Terrain
