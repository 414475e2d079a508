/*
 * Recomputes the rock layer from the water with one dispatched pass, which also takes the debug
 * output layer. New layers are filled on the CPU and uploaded at creation, so they are readable
 * before a world is written into them. Both inputs come from the fixed inputResolution.
 */
#include "Simulation/Data/Stores/RockProperties.h"

#include "Simulation/Data/Array2D.h"
#include "Simulation/Data/Layers/DebugOutput.h"
#include "Simulation/Data/Layers/Formats.h"
#include "Simulation/Data/Layers/Layout.h"
#include "Simulation/Data/Layers/RockProperties.h"
#include "Simulation/Data/Layers/Water.h"
#include "Simulation/Data/Operations/CalculateRockProperties.h"
#include "Simulation/Data/Stores/Inputs.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <bit>

namespace Simulation::Data::Stores {

RockProperties::RockProperties(Manager* manager, int minResolution, int maxResolution, glm::ivec2 size,
                               int inputResolution)
    : Store(manager, minResolution, maxResolution, size, "rockProperties", 1, -1, GL_RGBA32F),
      inputResolution(inputResolution) {
    readStale = true;
}

const Layers::Shape* RockProperties::layerShape() const { return &Layers::RockProperties::shape(); }

std::shared_ptr<Layers::Layer> RockProperties::createLayer(int resolution, glm::ivec2 position, glm::ivec2 size) {
    auto layer = std::make_shared<Layers::RockProperties>(size, position, resolution);
    // A fresh layer holds no deeper rock until a world is written into it;
    // its packed words say so rather than hold codes no reader accepts.
    Array2D<Layers::RockPropertiesFormat> cells(layer->size, resolution);
    Layers::RockPropertiesFormat empty;
    // The packed words are four consecutive floats starting at packedLayers.element. bit_cast
    // keeps the exact bits of noLayers, where an ordinary conversion to float would store its
    // numeric value and so change the bits.
    for (int i = 0; i < 4; ++i)
        empty.values[std::size_t(Layers::Layout::Rock::packedLayers.element + i)] =
            std::bit_cast<float>(Layers::Layout::Rock::noLayers);
    std::fill(cells.data(), cells.data() + cells.elementCount(), empty);
    layer->write(cells);
    return layer;
}

void RockProperties::update(LayerLookup& result, StoreChunk& entry, bool run) {
    const auto inputs =
        fetchInputs(*manager, entry, {{"water", inputResolution}, {"debugOutput", inputResolution}}, result);
    // The fetch has already run by now, so missing inputs can be reported even if no run was
    // asked.
    if (!inputs || !run)
        return;
    auto* water = layerAs<Layers::Water>((*inputs)[0], name, "water");
    auto* debugOutput = layerAs<Layers::DebugOutput>((*inputs)[1], name, "debugOutput");
    // Both layers must have their concrete types; if either conversion gives null, the pass is
    // skipped and the result gets no layer.
    if (!water || !debugOutput)
        return;
    Operations::CalculateRockProperties rock(*water, *entry.layer, *debugOutput);
    rock.dispatch();
    result.layer = entry.layer;
}

} // namespace Simulation::Data::Stores
