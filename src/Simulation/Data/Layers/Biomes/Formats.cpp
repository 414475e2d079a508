/*
 * Converts biome texels read back as bytes into cells of floats, for a whole cell or a single row.
 */
#include "Simulation/Data/Layers/Biomes/Formats.h"

namespace Simulation::Data::Layers::Biomes {

namespace {

// The count must not exceed the size of the cell's values. Byte 255 becomes 1.0, and id 10 becomes
// 10 / 255, which BiomeIds::fromStored turns back into 10.
template <typename Cell, std::size_t count>
Cell unitFloats(const std::array<unsigned char, count>& bytes) {
    Cell cell;
    for (std::size_t i = 0; i < count; ++i)
        cell.values[i] = bytes[i] / 255.0f;
    return cell;
}

} // namespace

Array2D<BiomeFormat> BiomeFormat::convert(const Array2DGeneric& source) {
    return Array2D<BiomeFormat>::converted<std::array<unsigned char, 12>>(source, unitFloats<BiomeFormat, 12>);
}

Array2D<BiomePoint> BiomeFormat::convertRow(const Array2DGeneric& source) {
    return Array2D<BiomePoint>::converted<std::array<unsigned char, 4>>(source, unitFloats<BiomePoint, 4>);
}

} // namespace Simulation::Data::Layers::Biomes
