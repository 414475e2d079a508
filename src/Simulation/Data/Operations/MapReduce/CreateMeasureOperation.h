#pragma once

#include "Simulation/Data/MeasureDefinition.h"
#include "Simulation/Data/Operations/MapReduce/Base.h"

#include <memory>

namespace Simulation::Data::Stores {
class Manager;
}

namespace Simulation::Data::Operations::MapReduce {

// The reduction of one measure into its output layer: a Sum for "sum", a Max
// for "max", over the definition's rows of the source store's layer. Nothing
// for another kind, a store without that layer, or rows, a row count (1 to 4)
// or a channel (0 to 3) the layer cannot give.
std::unique_ptr<Base> createMeasureOperation(Stores::Manager& manager, std::shared_ptr<Layers::Layer> output,
                                             const MeasureDefinition& measure);

} // namespace Simulation::Data::Operations::MapReduce
