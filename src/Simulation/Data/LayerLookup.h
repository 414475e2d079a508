#pragma once

#include "Simulation/Data/LayerKey.h"

#include <memory>
#include <vector>

namespace Simulation::Data {

namespace Layers {
class Layer;
}

// The answer of every store lookup and update: the layer, when there is one
// (possibly stale), and the layers that must be brought up to date first.
struct LayerLookup {
    std::shared_ptr<Layers::Layer> layer;
    std::vector<LayerKey> pending;
};

} // namespace Simulation::Data
