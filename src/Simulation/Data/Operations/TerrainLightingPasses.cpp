/*
 * Runs the shadow and lighting passes only when their results could differ from what the layers
 * hold. Each call builds its pass, gathers what the output depends on into an Inputs record and
 * compares that with the record of the last run. A difference leads to a dispatch, after which the
 * new record is stored. Lighting also keeps a bit mask of finished quarters, which a change of
 * inputs resets, so unchanged inputs still get runs until the map is complete.
 */
#include "Simulation/Data/Operations/TerrainLightingPasses.h"

#include "Graphics/Lighting.h"
#include "Graphics/Terrain/RowWrites.h"
#include "Simulation/Data/DebugMethod.h"
#include "Simulation/Data/Layers/Layout.h"
#include "Simulation/Data/Layers/Lighting.h"
#include "Simulation/Data/Layers/Shadows.h"
#include "Simulation/Data/Operations/CalculateLighting.h"
#include "Simulation/Data/Operations/CalculateShadows.h"
#include "Util/Assert.h"

namespace Simulation::Data::Operations {

namespace {

using Inputs = TerrainLightingPasses::Inputs;

// One bit for each quarter: a count of 4 gives (1 << 4) - 1 = 15, binary 1111.
constexpr unsigned allQuarters = (1u << CalculateLighting::quarterCount) - 1u;

// The heights both passes read: the current buffer of the surface row.
void readHeights(Inputs& inputs, const Layers::Layer& base) {
    const int row = Layers::Layout::Water::surfaceHeight.row;
    inputs.heights = &base;
    // The texture id tells the layer's buffers apart after a swap, and the write count tells new
    // contents in the same texture; the comparison needs both.
    inputs.heightsTexture = base.getGPUData()->textures.at(std::size_t(row)).texture->getId();
    inputs.heightsWrites = Graphics::Terrain::rowWrites(base.name, row);
    inputs.size = base.size;
    inputs.resolution = base.resolution;
}

void countRows(std::vector<std::uint64_t>& counts, const Layers::Layer& layer, int rows) {
    for (int row = 0; row < rows; ++row)
        counts.push_back(Graphics::Terrain::rowWrites(layer.name, row));
}

} // namespace

std::unique_ptr<Graphics::LightingLayer> TerrainLightingPasses::createShadowLayer(glm::ivec2 size, glm::ivec2 offset,
                                                                                  int resolution) {
    return std::make_unique<Layers::Shadows>(size, offset, resolution);
}

std::unique_ptr<Graphics::LightingLayer> TerrainLightingPasses::createLightingLayer(glm::ivec2 size,
                                                                                    glm::ivec2 offset,
                                                                                    int resolution) {
    return std::make_unique<Layers::Lighting>(size, offset, resolution);
}

void TerrainLightingPasses::calculateShadows(Layer& base, Graphics::LightingLayer& shadows,
                                             Graphics::Lighting& lighting) {
    auto* layer = dynamic_cast<Layers::Shadows*>(&shadows);
    DH_ASSERT(layer != nullptr, "shadows layer of another kind");
    if (!layer)
        return;
    // Built before the comparison because its program is one of the inputs; building it dispatches
    // nothing.
    CalculateShadows pass(base, *layer, lighting);
    Inputs inputs;
    inputs.program = pass.program.get();
    readHeights(inputs, base);
    inputs.target = layer;
    inputs.direction1 = lighting.shadowLightDirection1;
    inputs.direction2 = lighting.shadowLightDirection2;
    // An empty optional equals no record, so the first call always goes on to dispatch.
    if (shadowInputs == inputs)
        return;
    pass.dispatch();
    ++shadowRuns;
    shadowInputs = std::move(inputs);
}

void TerrainLightingPasses::calculateLighting(Layer& base, Graphics::LightingLayer& target, Layer& second,
                                              Graphics::Lighting& lighting, bool flag, uint32_t stepCount) {
    auto* layer = dynamic_cast<Layers::Lighting*>(&target);
    DH_ASSERT(layer != nullptr, "lighting layer of another kind");
    if (!layer)
        return;
    CalculateLighting pass(base, *layer, second, lighting, flag, int(stepCount));
    const bool debugRows = debugMethod() == DebugMethod::LIGHTING;
    Inputs inputs;
    inputs.program = pass.program.get();
    readHeights(inputs, base);
    inputs.target = layer;
    inputs.occlusionRatio = CalculateLighting::occlusionLightingRatio();
    inputs.ambientOcclusion = lighting.ambientOcclusionEnabled;
    const auto countDebugRows = [&] {
        inputs.debugRowWrites.clear();
        if (debugRows)
            countRows(inputs.debugRowWrites, second, 2);
    };
    // Counted before the comparison to notice writes by others since the last run, and again after
    // the dispatch so that the stored record includes this pass's own writes.
    countDebugRows();
    // The reset must come before the test below, or a complete mask from the old inputs would
    // suppress the run.
    if (lightingInputs != inputs)
        quartersDone = 0;
    // A whole-map run is asked for after an edit or a new scene: it is run,
    // however the inputs compare.
    if (!flag && quartersDone == allQuarters)
        return;
    pass.dispatch();
    ++lightingRuns;
    // From an empty mask, quarter 2 gives binary 0100, and repeating it changes nothing; skipping
    // starts once the other quarters have set their bits or a whole-map run has set all.
    quartersDone |= flag ? allQuarters : 1u << CalculateLighting::quarterOf(int(stepCount));
    countDebugRows();
    lightingInputs = std::move(inputs);
}

} // namespace Simulation::Data::Operations
