#pragma once

#include "Simulation/Data/Array2DGeneric.h"
#include "Simulation/Data/AsyncReader.h"
#include "Simulation/Data/LayerLookup.h"
#include "Simulation/Data/Stores/StoreChunk.h"
#include "Util/DebugInfo.h"
#include "Util/Time.h"

#include "Platform/Kit/gl/GlTypes.h"

#include <glm/vec2.hpp>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace Simulation::Data::Layers {
struct Shape;
}

namespace Simulation::Data::Stores {

class Manager;

// What a fetch gets of one row of a layer: the pinned read-back once it has
// finished, an array where the data is had without one, or why it never
// will be.
struct FetchedRow {
    std::unique_ptr<AsyncReader::ReadHandle> readHandle;
    std::unique_ptr<Array2DGeneric> array;
    std::string error;

    bool ready() const { return readHandle || array || !error.empty(); }
};

// The updater of one simulated quantity. It owns the layers it has produced,
// one entry per (resolution, position), each with a staleness level, and
// brings an entry up to date on demand by running its passes. Concrete stores
// say how to make a layer and how to update it from the layers of other
// stores, which they fetch by name through the manager. Main thread only.
class Store {
public:
    Store(Manager* manager, int minResolution, int maxResolution, glm::ivec2 size, std::string name,
          int componentCount, int maxEntries, GLenum internalFormat);

    // A new layer for the entry, or null for a position the store cannot hold.
    virtual std::shared_ptr<Layers::Layer> createLayer(int resolution, glm::ivec2 position, glm::ivec2 size) = 0;
    // The kind of layer createLayer makes, or none for a store whose layers
    // do not grow with the world.
    virtual const Layers::Shape* layerShape() const { return nullptr; }
    // With run false, only lists in result.pending the input layers an update
    // reads. With run true, updates the entry's layer and returns it, or
    // returns no layer and the inputs it still lacks.
    virtual void update(LayerLookup& result, StoreChunk& entry, bool run) = 0;
    virtual ~Store();
    // What the developer windows show of the store; the tree names it after the store.
    virtual Util::DebugInfo debugInfo() const;
    virtual int componentCount() const { return components; }
    // Starts or continues the read-back of one row for a fetch; not ready
    // until a finished read is there.
    virtual FetchedRow readRow(Layers::Layer& layer, int row);

    // The entry's layer as it is, with its own key pending when it is stale.
    LayerLookup getLayer(int resolution, glm::ivec2 position);
    // Brings the entry up to date, creating it on first use.
    LayerLookup update(int resolution, glm::ivec2 position);
    // The inputs an update of the entry would read.
    LayerLookup dependencies(int resolution, glm::ivec2 position);

    // Overwrites every entry's level, lowering it too.
    void setLevel(int level);
    // Moves each time the layers are marked stale: while it stays, a layer
    // made from the store (kept or made again) holds what it held. Drawn
    // from one count for every store of the process, so a store made anew
    // (another world, a store replaced) never repeats an older one's.
    std::uint64_t generation() const { return generationMark; }
    // The highest level of the entries, 0 without any.
    int maxLevel() const;

    bool isReadStale() const { return readStale; }
    bool hasExtraCell() const { return extraCell; }
    std::int32_t getMaxEntries() const { return maxEntries; }
    GLenum getInternalFormat() const { return internalFormat; }
    bool isUpdated() const { return updated; }
    void clearUpdated() { updated = false; }
    std::size_t memoryUsage() const;
    // What one of its layers takes on the GPU, known before any is made: a
    // world's layers are made at its side, a plant store's at its chunk's;
    // a layer read back while stale also keeps its rows' read-back buffers.
    std::uint64_t layerMemoryUsage() const;

    const std::string& getName() const { return name; }
    glm::ivec2 getSize() const { return size; }
    const std::set<std::int32_t>& getResolutions() const { return resolutions; }
    std::size_t entryCount() const { return entries.size(); }
    const StoreChunk* findEntry(int resolution, glm::ivec2 position) const;

protected:
    using EntryKey = std::tuple<std::int32_t, std::int32_t, std::int32_t>;

    // The clock of the entries' last use, which eviction reads.
    virtual Util::Time now() const { return Util::Time::sinceStart(); }

    Manager* manager;
    std::set<std::int32_t> resolutions;
    std::map<EntryKey, StoreChunk> entries;
    glm::ivec2 size;
    std::string name;
    std::int32_t maxEntries;
    std::int32_t components;
    GLenum internalFormat;
    GLenum textureTarget;
    bool readStale = false;
    bool updated = false;
    bool extraCell = false;

private:
    // Checks the resolution (throws "Resolution not supported") and aligns the
    // position to the entry that holds it.
    EntryKey entryKey(int resolution, glm::ivec2 position, int line) const;
    LayerKey keyOf(const EntryKey& key) const;
    void evict();

    std::uint64_t generationMark;
};

} // namespace Simulation::Data::Stores
