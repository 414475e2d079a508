#include "Simulation/Data/Stores/Inputs.h"

#include "Simulation/Data/Stores/Manager.h"
#include "Util/Scale.h"

namespace Simulation::Data::Stores {

std::optional<InputLayers> fetchInputs(Manager& manager, const StoreChunk& entry, std::initializer_list<Input> inputs,
                                       LayerLookup& result) {
    const glm::ivec2 position = Util::Scale::multiply(entry.position, entry.resolution);
    InputLayers layers;
    std::vector<LayerKey> pending;
    bool missing = false;
    for (const Input& input : inputs) {
        LayerLookup found = manager.findLayer(input.name, input.resolution, position);
        missing = missing || !found.layer;
        pending.insert(pending.end(), found.pending.begin(), found.pending.end());
        layers.push_back(std::move(found.layer));
    }
    if (!missing)
        return layers;
    result.pending.insert(result.pending.end(), pending.begin(), pending.end());
    return std::nullopt;
}

} // namespace Simulation::Data::Stores
