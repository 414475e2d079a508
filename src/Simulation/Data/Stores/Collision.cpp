/*
 * Advances a particle layer by one step per running update. The pass is given only the entry's
 * layer, so that layer carries the state from step to step: two updates with run true make two
 * steps.
 */
#include "Simulation/Data/Stores/Collision.h"

#include "Simulation/Data/Layers/Collision.h"
#include "Simulation/Data/Operations/CalculateCollision.h"

#include <epoxy/gl.h>

namespace Simulation::Data::Stores {

Collision::Collision(Manager* manager, int minResolution, int maxResolution, glm::ivec2 size)
    : Store(manager, minResolution, maxResolution, size, "collision", 3, -1, GL_RGBA32F) {}

const Layers::Shape* Collision::layerShape() const { return &Layers::Collision::shape(); }

std::shared_ptr<Layers::Layer> Collision::createLayer(int resolution, glm::ivec2 position, glm::ivec2 size) {
    return std::make_shared<Layers::Collision>(size, position, resolution);
}

void Collision::update(LayerLookup& result, StoreChunk& entry, bool run) {
    // With run false no step is made and result is left as it was.
    if (!run)
        return;
    Operations::CalculateCollision step(*entry.layer);
    step.run();
    result.layer = entry.layer;
}

} // namespace Simulation::Data::Stores
