/*
 * Gathers a list of input layers, all or nothing. On failure `layers` keeps its old contents, and
 * the pending keys are appended to those already in the result.
 */
#include "Simulation/Data/Stores/Inputs.h"

#include "Simulation/Data/Stores/Manager.h"

namespace Simulation::Data::Stores {

bool fetchInputs(Manager& manager, const std::vector<Input>& inputs, LayerLookup& result,
                 std::vector<std::shared_ptr<Layers::Layer>>& layers) {
    std::vector<LayerLookup> found;
    bool complete = true;
    // A missing layer does not end the loop, since the pending keys of the later inputs are wanted
    // too.
    for (const Input& input : inputs) {
        found.push_back(manager.findLayer(input.name, input.resolution, input.position));
        complete = complete && found.back().layer;
    }
    if (!complete) {
        for (const LayerLookup& lookup : found)
            result.pending.insert(result.pending.end(), lookup.pending.begin(), lookup.pending.end());
        return false;
    }
    layers.clear();
    for (LayerLookup& lookup : found)
        layers.push_back(std::move(lookup.layer));
    return true;
}

} // namespace Simulation::Data::Stores
