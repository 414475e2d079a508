#pragma once

#include "Simulation/Data/LayerLookup.h"
#include "Simulation/Data/Layers/Layer.h"
#include "Simulation/Data/Stores/StoreChunk.h"
#include "Util/Assert.h"

#include <fmt/format.h>

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Simulation::Data::Stores {

class Manager;

// One input of a store's update: the store it comes from and the resolution
// code it is read at (0 for that store's largest).
struct Input {
    const char* name;
    int resolution;
};

using InputLayers = std::vector<std::shared_ptr<Layers::Layer>>;

// Fetches the inputs in order at the entry's place, as they are, stale or
// not. When any has no layer yet, nothing comes back and the result lists
// what every input waits for, in input order (a present but stale one too),
// so the update service brings them up to date and tries again.
std::optional<InputLayers> fetchInputs(Manager& manager, const StoreChunk& entry, std::initializer_list<Input> inputs,
                                       LayerLookup& result);

// A fetched layer as the class its store makes, or null with a report naming
// the reading store and the input: a store registered under another's name
// must not be read as something it is not.
template <typename LayerClass>
LayerClass* layerAs(const std::shared_ptr<Layers::Layer>& layer, const std::string& store, const char* input) {
    auto* cast = dynamic_cast<LayerClass*>(layer.get());
    if (!cast && layer)
        DH_ASSERT(false, fmt::format("store \"{}\": its input \"{}\" holds a layer of another class (\"{}\")", store,
                                     input, layer->name));
    return cast;
}

} // namespace Simulation::Data::Stores
