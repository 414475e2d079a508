/*
 * Keeps each measure as a pair: a reduction in `operations` and the layer it fills in `entries`,
 * linked by the number in the position's x. addMeasure creates both halves, and update later uses
 * that number to find the reduction to run. Operations are only ever appended here, which keeps
 * earlier positions valid.
 */
#include "Simulation/Data/Stores/Measures.h"

#include "Simulation/Data/Layers/Generic.h"
#include "Simulation/Data/Operations/MapReduce/CreateMeasureOperation.h"
#include "Util/Assert.h"

#include <epoxy/gl.h>

namespace Simulation::Data::Stores {

namespace {

constexpr int resolution = 1;

} // namespace

Measures::Measures(Manager* manager)
    : Store(manager, resolution, resolution, {1, 1}, "measures", 1, -1, GL_RGBA32F) {}

std::shared_ptr<Layers::Layer> Measures::makeLayer(glm::ivec2 position, glm::ivec2 size, int rows) {
    auto layer = std::make_shared<Layers::Generic>(rows, "measures", size, position, resolution);
    // One buffer: the copy pass writes where readers look, with no swap.
    layer->doubleBuffered = false;
    return layer;
}

// One row is all that can be assumed here; addMeasure builds its layer through makeLayer because
// only the definition knows the row count.
std::shared_ptr<Layers::Layer> Measures::createLayer(int, glm::ivec2 position, glm::ivec2 size) {
    return makeLayer(position, size, 1);
}

void Measures::update(LayerLookup& result, StoreChunk& entry, bool run) {
    if (run) {
        const int index = entry.position.x;
        // The sign is tested before the cast, as -1 would turn into a huge unsigned index.
        const bool known = index >= 0 && std::size_t(index) < operations.size();
        DH_ASSERT(known, "invalid offset");
        if (!known)
            return;
        operations[std::size_t(index)]->run();
    }
    // The source was bound when the measure was added: nothing to wait for.
    result.layer = entry.layer;
}

std::pair<glm::ivec2, bool> Measures::addMeasure(const MeasureDefinition& definition) {
    // The next free index becomes x: with two measures held, the new one gets (2, 0).
    const glm::ivec2 position(int(operations.size()), 0);
    // A row count outside 1 to 4 falls back to 1 instead of being clamped, so 0 and 5 both give
    // one row.
    const int rows = definition.rowCount >= 1 && definition.rowCount <= 4 ? definition.rowCount : 1;
    auto layer = makeLayer(position, size, rows);
    auto operation = Operations::MapReduce::createMeasureOperation(*manager, layer, definition);
    DH_ASSERT(operation != nullptr, "could not create operation");
    // Nothing has been stored yet, so a failure leaves the position free for the next measure. (0,
    // 0) is also the first measure's position, so callers must look at the flag.
    if (!operation)
        return {{0, 0}, false};
    operations.push_back(std::move(operation));
    StoreChunk& entry = entries[{resolution, position.x, position.y}];
    entry.position = position;
    entry.resolution = resolution;
    entry.layer = std::move(layer);
    // Never computed yet: its first read runs it.
    entry.level = 1;
    return {position, true};
}

} // namespace Simulation::Data::Stores
