/*
 * Turns the animals layer into per-species counts held in a layer of its own. A running update
 * recomputes them in one pass and then publishes the entry's layer through result; without the
 * input, or with run false, it stops before the pass.
 */
#include "Simulation/Data/Stores/Biodiversity.h"

#include "Simulation/Data/Layers/Animals.h"
#include "Simulation/Data/Layers/Biodiversity.h"
#include "Simulation/Data/Operations/CalculateBiodiversity.h"
#include "Simulation/Data/Stores/Inputs.h"

#include <epoxy/gl.h>

namespace Simulation::Data::Stores {

Biodiversity::Biodiversity(Manager* manager, int minResolution, int maxResolution, glm::ivec2 size)
    : Store(manager, minResolution, maxResolution, size, "biodiversity", 4, -1, GL_RGBA32F) {
    readStale = true;
}

const Layers::Shape* Biodiversity::layerShape() const { return &Layers::Biodiversity::shape(); }

std::shared_ptr<Layers::Layer> Biodiversity::createLayer(int resolution, glm::ivec2 position, glm::ivec2 size) {
    return std::make_shared<Layers::Biodiversity>(size, position, resolution);
}

void Biodiversity::update(LayerLookup& result, StoreChunk& entry, bool run) {
    const auto inputs = fetchInputs(*manager, entry, {{"animals", 0}}, result);
    if (!inputs || !run)
        return;
    auto* animalsLayer = layerAs<Layers::Animals>((*inputs)[0], name, "animals");
    if (!animalsLayer)
        return;
    // The member animals is a configuration section, not the layer just fetched; it keeps its
    // defaults unless someone writes to it.
    Operations::CalculateBiodiversity counts(*animalsLayer, *entry.layer, animals);
    counts.run();
    result.layer = entry.layer;
}

} // namespace Simulation::Data::Stores
