/*
 * Derives the terrain grid from the water with one dispatched pass. The water is read at one fixed
 * resolution code while the output may be coarser, so the layer's size comes from the ratio
 * between the two codes.
 */
#include "Simulation/Data/Stores/LandHeight.h"

#include "Simulation/Data/Layers/LandHeight.h"
#include "Simulation/Data/Operations/CalculateLandHeight.h"
#include "Simulation/Data/Stores/Inputs.h"
#include "Simulation/Data/Stores/Manager.h"
#include "Util/Scale.h"

#include <epoxy/gl.h>

namespace Simulation::Data::Stores {

LandHeight::LandHeight(Manager* manager, int minResolution, int maxResolution, glm::ivec2 size, int inputResolution)
    : Store(manager, minResolution, maxResolution, size, "landHeight", 1, 8, GL_RGBA32F),
      inputResolution(inputResolution) {
    extraCell = true;
}

// The grid is the water's reduced by the ratio, plus the extra point.
const Layers::Shape* LandHeight::layerShape() const { return &Layers::LandHeight::shape(); }

std::shared_ptr<Layers::Layer> LandHeight::createLayer(int resolution, glm::ivec2 position, glm::ivec2 size) {
    const int ratio = Operations::CalculateLandHeight::ratioOf(inputResolution, resolution);
    // The extra point is taken off before the division and put back after it: 1025 points at a
    // ratio of 4 give 1024 / 4 + 1 = 257.
    const glm::ivec2 cells = size - glm::ivec2(extraCell ? 1 : 0);
    return std::make_shared<Layers::LandHeight>(cells / ratio + glm::ivec2(extraCell ? 1 : 0), position, resolution);
}

void LandHeight::update(LayerLookup& result, StoreChunk& entry, bool run) {
    const auto inputs = fetchInputs(*manager, entry, {{"water", inputResolution}}, result);
    // The run test comes after the fetch, so what the water waits for can reach the result even
    // when no run is asked.
    if (!inputs || !run)
        return;
    Operations::CalculateLandHeight landHeight(*entry.layer, *(*inputs)[0]);
    landHeight.dispatch();
    result.layer = entry.layer;
}

} // namespace Simulation::Data::Stores
