/*
 * Advances a single world-wide water layer by one step per update. The update gathers six input
 * layers through the manager, gives up with their pending keys if one does not exist, and
 * otherwise dispatches two or three passes in order on the same layer, all carrying the same step
 * number.
 */
#include "Simulation/Data/Stores/Water.h"

#include "Simulation/Data/Layers/Water.h"
#include "Simulation/Data/Operations/WaterFlowStep1.h"
#include "Simulation/Data/Operations/WaterFlowStep2.h"
#include "Simulation/Data/Operations/WaterFlowStep3.h"
#include "Simulation/Data/Stores/Manager.h"
#include "Util/Assert.h"

#include <epoxy/gl.h>

namespace Simulation::Data::Stores {

Water::Water(Manager* manager, const Worlds::Config::Root& config, int minResolution, int maxResolution,
             glm::ivec2 size)
    : Store(manager, minResolution, maxResolution, size, "water", Layers::Water::rows, -1, GL_RGBA32F),
      config(&config) {
    // Water and temperature read each other; because both allow stale reads, neither store's jobs
    // queue or wait for the other.
    readStale = true;
}

const Layers::Shape* Water::layerShape() const { return &Layers::Water::shape(); }

std::shared_ptr<Layers::Layer> Water::createLayer(int resolution, glm::ivec2 position, glm::ivec2 size) {
    const bool single = position == glm::ivec2(0, 0);
    DH_ASSERT(single, "Should only be one water chunk");
    if (!single)
        return nullptr;
    return std::make_shared<Layers::Water>(size, position, resolution);
}

void Water::update(LayerLookup& result, StoreChunk& entry, bool run) {
    if (!run)
        return;
    std::array<std::shared_ptr<Layers::Layer>, inputNames.size()> inputs;
    std::vector<LayerKey> pending;
    bool missing = false;
    for (std::size_t i = 0; i < inputNames.size(); ++i) {
        LayerLookup found = manager->findLayer(inputNames[i], entry.resolution, {0, 0});
        inputs[i] = found.layer;
        missing = missing || !found.layer;
        // Existing but stale inputs add their keys here too, yet the list is used only if some
        // input has no layer at all.
        pending.insert(pending.end(), found.pending.begin(), found.pending.end());
    }
    if (missing) {
        result.pending = std::move(pending);
        return;
    }
    // Bound by position, so these names must follow the order of inputNames.
    auto& [lava, rockProperties, temperature, ice, debugOutput, flood] = inputs;
    Layers::Layer& water = *entry.layer;

    Operations::WaterFlowStep1 step1(water, *flood);
    Operations::WaterFlowStep2 step2(*config, water, *lava, *rockProperties, *temperature, *ice, *debugOutput,
                                     *flood, rainScale);
    // Counted only once the inputs are there: an abandoned update uses up no step number, and the
    // first real step is number 1.
    ++runCount;
    step1.stepCount = runCount;
    step2.stepCount = runCount;
    step1.dispatch();
    step2.dispatch();
    if (entry.level == 2) {
        Operations::WaterFlowStep3 step3(*config, water, *lava, *rockProperties, *ice);
        step3.stepCount = runCount;
        step3.dispatch();
    }
    result.layer = entry.layer;
}

} // namespace Simulation::Data::Stores
