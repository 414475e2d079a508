/*
 * Keeps produced layers in a map keyed by resolution and aligned position, and decides when one is
 * made, refreshed or dropped. Lookups pass through entryKey first, so positions inside one chunk
 * meet in the same entry. getLayer only reports staleness, while the public update creates or
 * refreshes the entry through the concrete store's own update, which dependencies also calls, with
 * run false. getLayer and update stamp lastUsed, the time evict compares once a limited store is
 * full.
 */
#include "Simulation/Data/Stores/Store.h"

#include "Simulation/Data/Layers/Layer.h"
#include "Util/Assert.h"
#include "Util/Exception.h"
#include "Util/Scale.h"

#include <epoxy/gl.h>
#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <limits>

namespace Simulation::Data::Stores {

namespace {

// An entry unused for longer than this may make room for a new one; one read
// every frame keeps an entry well inside it.
constexpr double evictAfterMilliseconds = 500.0;

// fetch_add returns the value before the addition, so the first caller gets 1 and two stores
// cannot draw the same mark, even from different threads.
std::uint64_t nextGeneration() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1);
}

} // namespace

Store::Store(Manager* manager, int minResolution, int maxResolution, glm::ivec2 size, std::string name,
             int componentCount, int maxEntries, GLenum internalFormat)
    : manager(manager), size(size), name(std::move(name)), maxEntries(maxEntries), components(componentCount),
      internalFormat(internalFormat), textureTarget(GL_TEXTURE_RECTANGLE), generationMark(nextGeneration()) {
    // Integer halving ends at zero: a minimum of -8 adds -8, -4, -2 and -1. Zero itself is not
    // inserted, which leaves it free for UpdateService::resolve to mean the highest code.
    for (int code = minResolution; code < 0; code /= 2)
        resolutions.insert(code);
    // Doubling stops before it could overflow, whatever the maximum.
    for (int code = std::max(minResolution, 1); code <= maxResolution; code *= 2) {
        resolutions.insert(code);
        if (code > std::numeric_limits<int>::max() / 2)
            break;
    }
}

Store::~Store() = default;

Util::DebugInfo Store::debugInfo() const { return Util::DebugInfo::group("Layer Information"); }

// A null handle with an empty error means the read is not finished, and the caller has to ask
// again; an error is final.
FetchedRow Store::readRow(Layers::Layer& layer, int row) {
    FetchedRow result;
    if (row < 0 || std::size_t(row) >= layer.rowCount()) {
        result.error = fmt::format("Layer {} has no row {}", layer.name, row);
        return result;
    }
    try {
        result.readHandle = layer.readRowAsync(unsigned(row));
    } catch (const Exception& error) {
        // A row whose format cannot be read back never will be.
        result.error = error.what();
    }
    return result;
}

Store::EntryKey Store::entryKey(int resolution, glm::ivec2 position, int line) const {
    Util::require(resolutions.count(resolution) != 0, "Resolution not supported", __FILE__, line);
    // With a size of 32 by 32, position (37, 5) belongs to the entry at (32, 0). Raising each side
    // to at least 1 keeps a zero size from becoming the alignment step.
    const glm::ivec2 aligned = Util::Scale::alignDown(position, {std::max(size.x, 1), std::max(size.y, 1)});
    return {resolution, aligned.x, aligned.y};
}

LayerKey Store::keyOf(const EntryKey& key) const {
    const auto [resolution, x, y] = key;
    return {name, resolution, Util::Scale::multiply({x, y}, resolution)};
}

LayerLookup Store::getLayer(int resolution, glm::ivec2 position) {
    const EntryKey key = entryKey(resolution, position, __LINE__);
    LayerLookup result;
    auto found = entries.find(key);
    if (found == entries.end()) {
        result.pending.push_back(keyOf(key));
        return result;
    }
    StoreChunk& entry = found->second;
    entry.lastUsed = now();
    if (entry.level != 0)
        result.pending.push_back(keyOf(key));
    result.layer = entry.layer;
    return result;
}

LayerLookup Store::dependencies(int resolution, glm::ivec2 position) {
    const auto [code, x, y] = entryKey(resolution, position, __LINE__);
    // A throwaway entry stands in for the real one, so asking for inputs adds nothing to the map.
    // Its layer is null, hence a concrete update must not dereference entry.layer when run is
    // false.
    StoreChunk entry;
    entry.resolution = code;
    entry.position = {x, y};
    entry.lastUsed = now();
    LayerLookup result;
    update(result, entry, false);
    return result;
}

LayerLookup Store::update(int resolution, glm::ivec2 position) {
    const EntryKey key = entryKey(resolution, position, __LINE__);
    LayerLookup result;
    auto found = entries.find(key);
    if (found != entries.end()) {
        StoreChunk& entry = found->second;
        entry.lastUsed = now();
        if (entry.level == 0) {
            result.layer = entry.layer;
            return result;
        }
        update(result, entry, true);
        ++entry.updateCount;
        // The level is cleared only when a layer came back; an entry whose inputs were missing
        // stays stale and is tried again on the next call.
        if (result.layer) {
            updated = true;
            entry.level = 0;
        }
        return result;
    }

    const auto [code, x, y] = key;
    auto layer = createLayer(code, {x, y}, extraCell ? size + glm::ivec2(1) : size);
    if (!layer)
        return result;
    // Room is made after createLayer succeeded, so a refused position evicts nothing, and before
    // the insertion, so the new entry cannot be the one dropped. The limit is soft: evict removes
    // at most one entry, and none while all were used recently.
    if (maxEntries != -1 && entries.size() >= std::size_t(std::max(maxEntries, 0)))
        evict();
    StoreChunk& entry = entries[key];
    entry.position = {x, y};
    entry.resolution = code;
    entry.layer = std::move(layer);
    entry.lastUsed = now();
    try {
        update(result, entry, true);
    } catch (...) {
        // An entry whose first update failed would be taken for current.
        entries.erase(key);
        throw;
    }
    ++entry.updateCount;
    updated = true;
    return result;
}

void Store::evict() {
    auto oldest = std::min_element(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return a.second.lastUsed < b.second.lastUsed;
    });
    if (oldest == entries.end())
        return;
    if ((now() - oldest->second.lastUsed).milliseconds > evictAfterMilliseconds)
        entries.erase(oldest);
}

void Store::setLevel(int level) {
    if (level > 0)
        generationMark = nextGeneration();
    for (auto& [key, entry] : entries)
        entry.level = level;
}

int Store::maxLevel() const {
    int highest = 0;
    bool any = false;
    for (const auto& [key, entry] : entries) {
        // The first entry replaces the initial 0 instead of competing with it, so levels -2 and -1
        // give -1, not 0.
        highest = any ? std::max(highest, entry.level) : entry.level;
        any = true;
    }
    return highest;
}

std::size_t Store::memoryUsage() const {
    std::size_t total = 0;
    for (const auto& [key, entry] : entries)
        if (entry.layer)
            total += entry.layer->memoryUsage();
    return total;
}

std::uint64_t Store::layerMemoryUsage() const {
    const Layers::Shape* shape = layerShape();
    if (!shape)
        return 0;
    const std::uint64_t readBack = readStale ? AsyncReader::bufferCount * shape->rowsBytesAt(size) : 0;
    return shape->bytesAt(size) + readBack;
}

// Leaves lastUsed alone, so looking at an entry does not protect it from eviction. The pointer
// holds only until that entry is erased.
const StoreChunk* Store::findEntry(int resolution, glm::ivec2 position) const {
    auto found = entries.find(entryKey(resolution, position, __LINE__));
    return found == entries.end() ? nullptr : &found->second;
}

} // namespace Simulation::Data::Stores
