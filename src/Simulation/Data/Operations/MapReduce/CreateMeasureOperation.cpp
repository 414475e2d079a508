/*
 * Turns a measure definition into a ready Sum or Max operation, or into null when it cannot be
 * served. The kind is tested first, then the source layer is looked up, then the rows and channel
 * are checked against that layer. Once these pass, consecutive rows of the one layer become the
 * operation's inputs.
 */
#include "Simulation/Data/Operations/MapReduce/CreateMeasureOperation.h"

#include "Simulation/Data/Layers/Layer.h"
#include "Simulation/Data/Operations/MapReduce/Max.h"
#include "Simulation/Data/Operations/MapReduce/Sum.h"
#include "Simulation/Data/Stores/Manager.h"
#include "Util/Exception.h"

namespace Simulation::Data::Operations::MapReduce {

namespace {

// Base names four input textures, and the Sum and copy programs have variants for up to four
// inputs.
constexpr int maxRows = 4;
constexpr int channels = 4;

// A definition comes from another service; rows past the layer would bind
// textures that are not there.
bool fits(const MeasureDefinition& measure, const Layers::Layer& source) {
    // The sign of firstRow is tested before the casts, as a negative value would turn into a huge
    // unsigned one. Adding as size_t also keeps large values from overflowing int. On a four-row
    // layer, firstRow 2 with rowCount 2 ends at 4 and fits; rowCount 3 ends at 5 and is refused.
    return measure.rowCount >= 1 && measure.rowCount <= maxRows && measure.firstRow >= 0 &&
           std::size_t(measure.firstRow) + std::size_t(measure.rowCount) <= source.rowCount() &&
           measure.attributeOffset >= 0 && measure.attributeOffset < channels;
}

std::shared_ptr<Layers::Layer> findSource(Stores::Manager& manager, const MeasureDefinition& measure) {
    try {
        return manager.findLayer(measure.sourceStore, measure.resolution, {0, 0}).layer;
    } catch (const Exception&) {
        // No such store, or not at that resolution: no measure of it.
        return nullptr;
    }
}

} // namespace

std::unique_ptr<Base> createMeasureOperation(Stores::Manager& manager, std::shared_ptr<Layers::Layer> output,
                                             const MeasureDefinition& measure) {
    const bool sum = measure.kind == "sum";
    if (!sum && measure.kind != "max")
        return nullptr;
    const auto source = findSource(manager, measure);
    if (!source || !fits(measure, *source))
        return nullptr;
    std::vector<Base::Input> inputs;
    for (int row = measure.firstRow; row < measure.firstRow + measure.rowCount; ++row)
        inputs.emplace_back(source, row);
    // The cast cannot wrap, since `fits` has refused negative offsets.
    const auto offset = unsigned(measure.attributeOffset);
    if (sum)
        return std::make_unique<Sum>(std::move(inputs), std::move(output), offset, measure.usingSubset,
                                     measure.subsetStart, measure.subsetEnd);
    return std::make_unique<Max>(std::move(inputs), std::move(output), offset, measure.usingSubset,
                                 measure.subsetStart, measure.subsetEnd);
}

} // namespace Simulation::Data::Operations::MapReduce
