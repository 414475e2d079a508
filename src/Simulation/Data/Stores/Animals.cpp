/*
 * Rebuilds the animals layer from water and lava. An update fetches both inputs, checks their
 * types and runs the pass on the entry's own layer; assigning result.layer is its last step, so an
 * early return never gets that far.
 */
#include "Simulation/Data/Stores/Animals.h"

#include "Simulation/Data/Layers/Animals.h"
#include "Simulation/Data/Layers/Lava.h"
#include "Simulation/Data/Layers/Water.h"
#include "Simulation/Data/Operations/GenerateAnimals.h"
#include "Simulation/Data/Stores/Inputs.h"

#include <epoxy/gl.h>

namespace Simulation::Data::Stores {

Animals::Animals(Manager* manager, int minResolution, int maxResolution, glm::ivec2 size)
    : Store(manager, minResolution, maxResolution, size, "animals", 1, -1, GL_RGBA32UI) {
    readStale = true;
}

const Layers::Shape* Animals::layerShape() const { return &Layers::Animals::shape(); }

std::shared_ptr<Layers::Layer> Animals::createLayer(int resolution, glm::ivec2 position, glm::ivec2 size) {
    return std::make_shared<Layers::Animals>(size, position, resolution);
}

void Animals::update(LayerLookup& result, StoreChunk& entry, bool run) {
    // Fetched before run is checked, so a call with run false still makes the lookups. The indexes
    // below follow the order of this list.
    const auto inputs = fetchInputs(*manager, entry, {{"water", 0}, {"lava", 0}}, result);
    if (!inputs || !run)
        return;
    auto* water = layerAs<Layers::Water>((*inputs)[0], name, "water");
    auto* lava = layerAs<Layers::Lava>((*inputs)[1], name, "lava");
    if (!water || !lava)
        return;
    Operations::GenerateAnimals animals(*entry.layer, *water, *lava);
    animals.run();
    result.layer = entry.layer;
}

} // namespace Simulation::Data::Stores
