#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace Graphics::Terrain::Biomes {

// The texture units of the plant card programs, each a sampler of its own:
// the chunk sets every sampler from this one table and binds each texture
// to its named unit, so no two samplers meet on a unit (on one unit a
// rectangle and a 2-D sampler make the driver refuse the draw).
enum class CardUnit : uint8_t {
    // The chunk's four data textures, in the order it asks for them.
    data1,
    data2,
    data3,
    data4,
    colours,
    normals,
    coordinates,
    drawCoordinator,
    squareCounts,
    count
};

// The programs' sampler of each unit, in the units' order.
inline constexpr std::array<const char*, std::size_t(CardUnit::count)> cardSamplers{
    "data1",          "data2",          "data3",        "data4",
    "coloursTexture", "normalsTexture", "coordinatesTexture",
    "drawCoordinatorTexture",           "squareCounts"};

constexpr uint8_t unitOf(CardUnit unit) { return uint8_t(unit); }

// The unit of the chunk's data texture `index` (from 0).
constexpr uint8_t dataUnit(std::size_t index) { return uint8_t(unitOf(CardUnit::data1) + index); }

inline constexpr std::size_t cardDataTextures = std::size_t(CardUnit::data4) - std::size_t(CardUnit::data1) + 1;

} // namespace Graphics::Terrain::Biomes
