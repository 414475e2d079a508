#pragma once

#include "Simulation/Data/Array2DGeneric.h"
#include "Util/Serialisation/NBT/Tags.h"

#include <memory>
#include <string>
#include <vector>

namespace Simulation::Worlds::Serialisation {

// Compresses a save's layer arrays on a few threads. The record is built
// first with empty byte arrays in their places; run() then fills every one
// of them. Each array is compressed on its own exactly as writeLayerArray
// does, so the file is the same byte for byte whichever thread did the work.
class LayerArrayPacker {
public:
    // An empty byte array that run() fills from the array, which must
    // outlive the run.
    std::unique_ptr<Util::Serialisation::NBT::TagByteArray> add(const Data::Array2DGeneric& array,
                                                                const std::string& name);
    // Fills every array added so far; a failure is thrown once all have
    // finished, the first one in the order they were added, as one thread
    // working through them would have met it.
    void run();

private:
    struct Pending {
        const Data::Array2DGeneric* array;
        Util::Serialisation::NBT::TagByteArray* tag;
    };
    std::vector<Pending> pending;
};

} // namespace Simulation::Worlds::Serialisation
