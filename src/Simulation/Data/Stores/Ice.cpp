/*
 * Advances or refreshes the ice layer with two dispatched passes, the setup first and then the
 * flow, which share the activation and sentinals layers. An update looks up eight input layers at
 * the entry's own resolution and ends without a layer if one is absent. The rest tracker brackets
 * the flow pass, so its calls must keep the order check, dispatch, passed.
 */
#include "Simulation/Data/Stores/Ice.h"

#include "Simulation/Data/DebugMethod.h"
#include "Simulation/Data/Layers/Ice.h"
#include "Simulation/Data/Operations/IceFlow.h"
#include "Simulation/Data/Operations/IceFlowSetup.h"
#include "Simulation/Data/Stores/Manager.h"
#include "Simulation/Data/Stores/SingleChunk.h"

#include <epoxy/gl.h>

namespace Simulation::Data::Stores {

Ice::Ice(Manager* manager, const Worlds::Config::Root& config, int minResolution, int maxResolution, glm::ivec2 size)
    : Store(manager, minResolution, maxResolution, size, "ice", 3, -1, GL_RGBA32F), config(&config) {
    readStale = true;
}

const Layers::Shape* Ice::layerShape() const { return &Layers::Ice::shape(); }

std::shared_ptr<Layers::Layer> Ice::createLayer(int resolution, glm::ivec2 position, glm::ivec2 size) {
    return createSingleChunk<Layers::Ice>(size, position, resolution, "Should only be one ice chunk");
}

void Ice::update(LayerLookup& result, StoreChunk& entry, bool run) {
    // Not asked to run, the update looks nothing up and leaves the result without a layer.
    if (!run)
        return;
    std::array<std::shared_ptr<Layers::Layer>, inputNames.size()> inputs;
    for (std::size_t i = 0; i < inputNames.size(); ++i) {
        LayerLookup found = manager->findLayer(inputNames[i], entry.resolution, {0, 0});
        // Only the water's wait is reported; without another input the ice
        // simply stays as it is this time.
        if (i == 0 && !found.layer) {
            result.pending = std::move(found.pending);
            return;
        }
        if (!found.layer)
            return;
        inputs[i] = std::move(found.layer);
    }
    // Names bind by position, so this list must follow the order of inputNames; all eight are
    // plain Layer pointers, and a swapped pair would still compile.
    auto& [water, debugOutput, temperature, rainfall, iceActivation, sentinals, rockProperties, lava] = inputs;
    Operations::IceFlowSetup setup(*iceActivation, *sentinals);
    Operations::IceFlow flow(*entry.layer, *iceActivation, *sentinals, *water, *temperature, *rainfall,
                             *rockProperties, *debugOutput, *lava, *config, entry.level == 1);
    setup.dispatch();
    // The debug rows are written only by a pass that runs, so with them
    // asked for the pass always runs.
    const bool checked = restChecks && debugMethod() != DebugMethod::ICE && rest.wanted();
    if (checked)
        rest.check(*entry.layer, *sentinals, *temperature, flow);
    else
        rest.unchecked();
    flow.dispatch();
    // Only a pass that went through check is reported here; the other case was already told
    // through unchecked.
    if (checked)
        rest.passed(*entry.layer, *sentinals);
    result.layer = entry.layer;
}

} // namespace Simulation::Data::Stores
