#pragma once

#include "Simulation/Data/Array2D.h"
#include "Util/Serialisation/NBT/Tags.h"

#include <memory>
#include <cstdint>
#include <string>
#include <vector>

namespace Simulation::Worlds::Serialisation {

class SaveData;

// One saved layer quantity: a byte array of the cell bytes' length (4 bytes,
// least significant first) and then their zlib stream at the default level.
std::vector<std::uint8_t> packCells(const Data::Array2DGeneric& array);
std::unique_ptr<Util::Serialisation::NBT::TagByteArray> writeLayerArray(const Data::Array2DGeneric& array,
                                                                         const std::string& name);

// The grid a byte array holds, of the record's dimensions. Nothing larger than
// that grid is ever allocated, whatever the array's own length says. Errors
// name the layer: `layer` when given (list entries keep no name in the file),
// the tag's name otherwise.
Data::Array2D<float> readLayerArray(const Util::Serialisation::NBT::TagByteArray& tag, const SaveData& data,
                                    const std::string& layer = {});
Data::Array2D<unsigned int> readUnsignedLayerArray(const Util::Serialisation::NBT::TagByteArray& tag,
                                                   const SaveData& data, const std::string& layer = {});

} // namespace Simulation::Worlds::Serialisation
