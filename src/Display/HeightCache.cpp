/*
 * Carries height layers and roads from service answers to point queries, block ranges and path
 * maps. update() handles answers and sends requests; the setPending methods park what arrives in
 * one slot under dataMutex. Once heights and offsets are both there, processPending, run by the
 * worker or a direct caller, moves them into the live heights, rebuilds a grid for each block
 * size, raises the version and, with paths on, rebuilds the path maps. Point queries take
 * dataMutex, while range lookups hold gridMutex only long enough to copy a pointer to a finished
 * grid.
 */
#include "Display/HeightCache.h"

#include "Simulation/Data/LayerMessages.h"
#include "Simulation/Data/Layers/Layout.h"
#include "Simulation/Objects/ChunkSubscribe.h"
#include "Simulation/Objects/Components/Building.h"
#include "Simulation/Objects/Components/Efficiency.h"
#include "Simulation/Objects/Components/Meta.h"
#include "Simulation/Objects/Components/Road.h"
#include "Simulation/Objects/ObjectComponentsResponse.h"
#include "Simulation/Objects/Type.h"
#include "Util/Assert.h"
#include "Util/Exception.h"
#include "Util/Performance/ThreadRegistration.h"
#include "Util/Scale.h"
#include "Util/Services/Manager.h"
#include "Util/Services/MessageKind.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <limits>

namespace Display {

namespace {

namespace Kind = Util::Services::MessageKind;
using Simulation::Data::FetchResponse;

// Start values for the minimum and maximum searches. lowest() is the most negative float, whereas
// min() would be the smallest positive one and hide negative heights.
constexpr float lowest = std::numeric_limits<float>::lowest();
constexpr float highest = std::numeric_limits<float>::max();
constexpr auto pollInterval = std::chrono::milliseconds(8);

} // namespace

HeightCache::HeightCache(std::uint64_t fetchServiceId, std::uint64_t objectsServiceId, glm::ivec2 dimensions,
                         int resolution, bool startWorker)
    : Service("height_cache"), fetchServiceId(fetchServiceId), objectsServiceId(objectsServiceId),
      resolution(resolution), dimensions(dimensions), heights(dimensions, resolution) {
    // Started in the body, not the initialiser list: the worker uses the mutexes, path maps and
    // road cache, which are declared after the thread and would not exist yet.
    if (startWorker)
        thread = std::thread([this] { processData(); });
}

HeightCache::~HeightCache() {
    // The flag must be set before the join, or the worker's loop would never end. The wait lasts
    // until the current pass and sleep are over. Without a worker the thread is not joinable and
    // join() would throw.
    stopRequested.exchange(true);
    if (thread.joinable())
        thread.join();
}

void HeightCache::update() {
    process(999999.0f);
    if (frameCounter % requestInterval == 0)
        requestData();
    // Wraps on a multiple of the interval, long before it could overflow.
    frameCounter = frameCounter >= requestInterval * 100'000'000 ? 1 : frameCounter + 1;
}

void HeightCache::requestData() {
    auto& manager = Util::Services::Manager::instance();
    manager.send(Simulation::Data::makeFetchRequest(*this, std::int64_t(fetchServiceId), {"water", resolution, {0, 0}},
                                                    0, 0));
    manager.send(Simulation::Data::makeFetchRequest(*this, std::int64_t(fetchServiceId),
                                                    {"waterOffset", resolution, {0, 0}}, 0, 0));
    manager.send(Simulation::Objects::ChunkSubscribe::create(*this, std::int64_t(objectsServiceId), {},
                                                             {Simulation::Objects::ROAD}, {0, 0}, 1));
}

// An object answer falls through to the second test and returns there. A fetch answer with no
// array is dropped, so whatever is already parked stays.
void HeightCache::handleMessage(std::unique_ptr<Util::Services::MessageWrapper> message) {
    if (message->kind == Kind::ObjectComponentsResponse)
        takeObjectGroups(*message);
    if (message->kind != Kind::FetchResponse)
        return;
    auto* response = dynamic_cast<FetchResponse*>(message->message.get());
    if (!response || !response->array)
        return;
    // An answer of the wrong element size is dropped and the heights held
    // stay; ending the frame over it would stop the game.
    try {
        if (response->key.name == "water")
            setPendingHeights(Heights(std::move(response->array)));
        else if (response->key.name == "waterOffset")
            setPendingOffsets(Offsets(std::move(response->array)));
    } catch (const Exception& error) {
        Util::assertTrue(false, error.message, __FILE__, __LINE__);
    }
}

// Only road groups are asked for; anything else is a wrong answer and dropped.
void HeightCache::takeObjectGroups(Util::Services::MessageWrapper& message) {
    auto* response = dynamic_cast<Simulation::Objects::ObjectComponentsResponse*>(message.message.get());
    if (!response)
        return;
    for (auto& group : response->groups) {
        if (group.type == Simulation::Objects::ROAD)
            setPendingRoads(std::move(group));
        else
            DH_ASSERT(false, "invalid object type");
    }
}

// The caller must hold dataMutex. The slot is made on demand because processPending discards it
// with each pair it takes.
HeightCache::PendingData& HeightCache::pendingData() {
    if (!pending)
        pending = std::make_unique<PendingData>();
    return *pending;
}

// Replaces heights the worker has not taken yet, so a slow worker skips to the newest ones instead
// of queueing. The offsets beside them may therefore answer a different request.
void HeightCache::setPendingHeights(Heights&& value) {
    std::lock_guard lock(dataMutex);
    pendingData().heights = std::move(value);
    updatePendingFlag();
}

void HeightCache::setPendingOffsets(Offsets&& value) {
    std::lock_guard lock(dataMutex);
    pendingData().offsets = std::move(value);
    updatePendingFlag();
}

// Leaves the pending flag alone: roads by themselves start no pass and wait here for the next
// complete pair, replaced by any newer group meanwhile.
void HeightCache::setPendingRoads(Simulation::Objects::ComponentGroup&& roads) {
    std::lock_guard lock(dataMutex);
    pendingData().roads = std::move(roads);
}

// Needs dataMutex held. Recomputed from both halves each time, so an array without data arriving
// over a good one makes the pair incomplete again.
void HeightCache::updatePendingFlag() {
    dataPending = pending && pending->heights.hasData && pending->offsets.hasData;
}

void HeightCache::processData() {
    Util::Performance::ThreadRegistration registration("HeightCache::processData");
    while (!stopRequested.load()) {
        processPending();
        std::this_thread::sleep_for(pollInterval);
    }
}

bool HeightCache::processPending() {
    std::optional<Simulation::Objects::ComponentGroup> roads;
    {
        std::lock_guard lock(dataMutex);
        if (!dataPending || !pending)
            return false;
        // Both arrays go in under the lock the point queries take, so no query meets new heights
        // with old offsets inside one call.
        heights.setHeights(std::move(pending->heights));
        heights.setOffsets(std::move(pending->offsets));
        // Taken even when paths are off, in which case the group is dropped at the end of the pass
        // and the road cache stays as it was.
        roads = std::move(pending->roads);
        pending.reset();
        dataPending = false;
    }
    // Runs after dataMutex is released, so height queries and arriving answers need not wait for
    // the grids. Until the loop ends, queries can already see the new heights while some ranges
    // are still the old ones.
    for (int blockSize : blockSizes)
        rebuildGrid(blockSize);
    // Must follow the grids: the release here pairs with the acquire in version(), so a reader
    // that sees the new count also sees them. The path maps come later and are not covered by it.
    takenPairs.fetch_add(1, std::memory_order_acq_rel);
    if (pathsEnabled.load())
        rebuildPaths(std::move(roads));
    return true;
}

void HeightCache::rebuildPaths(std::optional<Simulation::Objects::ComponentGroup> roads) {
    // Without a newer group the roads built last still stand.
    std::shared_ptr<const RoadCache> cache = roads ? buildRoadCache(std::move(*roads)) : roadCache.load();
    // The lambda copies the shared pointer, so it keeps its own hold on the cache and the move
    // into roadCache below cannot empty it.
    pathMaps.rebuild(heights.getHeights(), pathTarget.load(),
                     [cache](glm::ivec2 cell) { return cache->factorAt(cell); });
    roadCache.store(std::move(cache));
}

void HeightCache::printRoads(glm::ivec2 start) const {
    // Holding this pointer keeps the cache alive through the loop even if the worker publishes
    // another meanwhile. The cells come out in no particular order.
    const std::shared_ptr<const RoadCache> cache = roadCache.load();
    std::cerr << "road positions: ";
    for (const auto& [cell, road] : cache->cells)
        std::cerr << fmt::format("({}, {}) ", cell.x, cell.y);
    std::cerr << std::endl << std::endl;
    std::cerr << "path segments: ";
    for (const auto& segment : pathMaps.roadPath(start))
        std::cerr << fmt::format("({}, {} - {}) ", segment.position.x, segment.position.y,
                                 (segment.flags & 1u) ? "x" : " ");
    std::cerr << std::endl;
}

std::shared_ptr<const HeightCache::RoadCache> HeightCache::buildRoadCache(Simulation::Objects::ComponentGroup group) {
    namespace Components = Simulation::Objects::Components;
    auto cache = std::make_shared<RoadCache>();
    for (const auto& member : group.entities) {
        const auto& road = group.get<Components::Road>(member.index);
        const auto& meta = group.get<Components::Meta>(member.index);
        const auto& building = group.get<Components::Building>(member.index);
        // The path test guards the dereference in the loop below, so it has to stay ahead of it.
        if (meta.removed || building.preview || !building.enabled || !road.path)
            continue;
        const RoadCell cell{group.get<Components::Efficiency>(member.index).inverseMultiplier(), member.entity};
        // emplace leaves a cell that is already present untouched, which is what lets the first
        // road keep it; assigning through operator[] would hand it to the last.
        for (const auto& segment : *road.path)
            cache->cells.emplace(segment.position, cell);
    }
    return cache;
}

HeightCache::HeightGrid HeightCache::buildGrid(const Heights& source, int blockSize) {
    const int width = source.size.x;
    const int height = source.size.y;
    HeightGrid grid;
    grid.blockSize = blockSize;
    grid.columns = width / blockSize;
    grid.rows = height / blockSize;
    // A 10 x 10 source with blocks of 4 gives 2 columns and 2 rows but a count of 100 / 16 = 6, so
    // entries 4 and 5 are never filled. Lookups must check column and row, not just the count.
    grid.count = std::size_t(width) * std::size_t(height) / (std::size_t(blockSize) * std::size_t(blockSize));
    grid.minimum = std::make_unique<float[]>(grid.count);
    grid.maximum = std::make_unique<float[]>(grid.count);
    std::fill_n(grid.minimum.get(), grid.count, highest);
    std::fill_n(grid.maximum.get(), grid.count, lowest);
    if (!source.hasData)
        return grid;
    for (int by = 0; by < grid.rows; ++by) {
        for (int bx = 0; bx < grid.columns; ++bx) {
            // Row by row, with the column count as stride; BlockRanges computes the same index and
            // must change together with this.
            const std::size_t index = std::size_t(by) * std::size_t(grid.columns) + std::size_t(bx);
            float minimum = highest;
            float maximum = lowest;
            // A block also covers the first row and column of its neighbours,
            // so the range holds the surface along its far edges too.
            const int yEnd = std::min(height, (by + 1) * blockSize + 1);
            // With a width of 512 and blocks of 128, block 0 reads cells 0 to 128, while block 3
            // would end at 513 and is cut to 512.
            const int xEnd = std::min(width, (bx + 1) * blockSize + 1);
            for (int y = by * blockSize; y < yEnd; ++y) {
                for (int x = bx * blockSize; x < xEnd; ++x) {
                    const auto& values = source.at({x, y}).values;
                    const float land = values[Simulation::Data::Layers::Layout::Water::landHeight.element];
                    const float surface = values[Simulation::Data::Layers::Layout::Water::surfaceHeight.element];
                    minimum = std::min(minimum, land);
                    // The clamp keeps the maximum from ending below 0: surfaces -3, -5 and 2 take
                    // it to 0, leave it there, then raise it to 2. A NaN surface fails the
                    // comparison and is skipped.
                    if (surface > maximum)
                        maximum = std::max(surface, 0.0f);
                }
            }
            grid.minimum[index] = minimum;
            grid.maximum[index] = maximum;
        }
    }
    return grid;
}

void HeightCache::rebuildGrid(int blockSize) {
    // Only this thread replaces the height grid's arrays, so it reads them unlocked.
    HeightGrid grid = buildGrid(heights.getHeights(), blockSize);
    {
        // Only the pointer swap is locked, not the slow build. Readers still holding the previous
        // grid keep it alive through their own shared pointer.
        std::lock_guard lock(gridMutex);
        grids[blockSize] = std::make_shared<const HeightGrid>(std::move(grid));
    }
    int largest = largestBlockSize.load();
    // Raises the maximum without ever lowering it. A failed exchange reloads the current value
    // into largest, so the condition is tested afresh.
    while (largest < blockSize && !largestBlockSize.compare_exchange_weak(largest, blockSize)) {
    }
}

int HeightCache::chunkResolution(int requested) {
    std::lock_guard lock(gridMutex);
    return chunkResolutionLocked(requested);
}

// The caller must hold gridMutex, which cannot be locked twice by one thread; hence this variant
// for blockRanges. With all grids built, 4 gives 8 and 64 gives 128, but 3 doubles past every grid
// to 384. Before the first pass 32 stops at 128, so the size returned need not have a grid.
int HeightCache::chunkResolutionLocked(int requested) const {
    // Doubling zero gives zero, so the loop below would never end.
    DH_REQUIRE(requested > 0, "chunk resolution 0");
    const int largest = largestBlockSize.load();
    int size = requested;
    while (!grids.count(size) && size < largest)
        size *= 2;
    return size;
}

// Size and grid are read under one lock, so they belong together. A size without a grid yields a
// null pointer, which the lookup answers with (0, 0).
HeightCache::BlockRanges HeightCache::blockRanges(int requested) {
    std::lock_guard lock(gridMutex);
    const int size = chunkResolutionLocked(requested);
    const auto found = grids.find(size);
    return {found == grids.end() ? nullptr : found->second, size, resolution};
}

// Positions are in world units, blocks in cells. For blocks of 32 at resolution 4 a step is 128,
// so position (300, 130) falls in block (2, 1).
glm::vec2 HeightCache::chunkMinMax(int requested, glm::ivec2 position) { return blockRanges(requested).at(position); }

glm::vec2 HeightCache::BlockRanges::outside(glm::ivec2 position) const {
    if (!grid || !grid->minimum || !grid->maximum)
        return {0.0f, 0.0f};
    const glm::ivec2 block = Util::Scale::divide(Util::Scale::alignDown(position, {step, step}), step);
    // Widened before multiplying so the product cannot overflow an int. With 4 columns, block (4,
    // 0) gives index 4, the same as block (0, 1).
    const long long index = (long long)block.x + (long long)grid->columns * (long long)block.y;
    // Column and row are checked on their own: past the right edge the linear
    // index would otherwise land in the next row's first block.
    const bool inside = block.x >= 0 && block.y >= 0 && block.x < grid->columns && block.y < grid->rows;
    if (!inside || index < 0 || std::size_t(index) >= grid->count) {
        Util::assertTrue(false,
                         fmt::format("invalid chunkAt={}, numChunks={} chunkResolution={}, position={},{}", index,
                                     grid->count, blockSize, position.x, position.y),
                         __FILE__, __LINE__);
        return {0.0f, 0.0f};
    }
    return {grid->minimum[index], grid->maximum[index]};
}

// Waits at most for arrays to be moved, not for a grid rebuild, since the worker builds grids
// without this lock.
float HeightCache::height(glm::vec2 position, std::int32_t kind) {
    std::lock_guard lock(dataMutex);
    return heights.height(position, kind);
}

// The other queries take the same lock, so none sees the worker halfway
// through swapping the arrays in.
glm::vec3 HeightCache::normal(glm::vec2 position) {
    std::lock_guard lock(dataMutex);
    return heights.normal(position);
}

glm::ivec2 HeightCache::cell(glm::vec2 position) {
    std::lock_guard lock(dataMutex);
    return heights.cell(position);
}

// Each query locks for itself, so an offset and a height read in two calls may come from different
// pairs.
glm::vec2 HeightCache::waterOffset(glm::ivec2 point) {
    std::lock_guard lock(dataMutex);
    return heights.waterOffset(point);
}

} // namespace Display
