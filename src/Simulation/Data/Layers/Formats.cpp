/*
 * Converts ice and rainfall texels read back from their packed storage into cells of floats.
 */
#include "Simulation/Data/Layers/Formats.h"

namespace Simulation::Data::Layers {

Array2D<IceFormat> IceFormat::convert(const Array2DGeneric& source) {
    return Array2D<IceFormat>::converted<IceFormatGPU>(source, [](const IceFormatGPU& texel) {
        IceFormat cell;
        // Row 0 fills values 0 to 3.
        for (int i = 0; i < 4; ++i)
            cell.values[i] = texel.row0[i];
        // One pass serves both two-channel rows: row 1 goes to values 4 and 5, row 2 to 6 and 7.
        // Only row 2 is bytes and needs scaling.
        for (int i = 0; i < 2; ++i) {
            cell.values[4 + i] = texel.row1[i];
            cell.values[6 + i] = texel.row2[i] / 255.0f;
        }
        return cell;
    });
}

Array2D<std::array<float, 4>> RainfallFormat::convertSeasonRow(const Array2DGeneric& source) {
    return Array2D<std::array<float, 4>>::converted<std::array<unsigned short, 4>>(
        source, [](const std::array<unsigned short, 4>& texel) {
            std::array<float, 4> values;
            // Full scale, 65535, becomes 1.0, and 13107 becomes 0.2.
            for (int i = 0; i < 4; ++i)
                values[i] = texel[i] / 65535.0f;
            return values;
        });
}

} // namespace Simulation::Data::Layers
