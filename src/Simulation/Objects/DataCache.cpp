/*
 * Keeps layer copies in one map and tracks who needs them in two others, reference counts and
 * subscriptions, all under the same key. Fetch responses fill the copies, and world steps only
 * mark subscriptions stale. The periodic refresh turns stale marks into new requests, then drops
 * copies that have neither a reference nor a subscriber. No lock guards the maps, so calls must
 * not overlap between threads.
 */
#include "Simulation/Objects/DataCache.h"

#include "Simulation/Data/Array2D.h"
#include "Simulation/Data/LayerMessages.h"
#include "Simulation/Data/Layers/Biomes/Formats.h"
#include "Util/Assert.h"
#include "Util/Services/Manager.h"
#include "Util/Services/MessageKind.h"

#include <algorithm>

namespace Simulation::Objects {

namespace Kind = Util::Services::MessageKind;

DataCache::DataCache(std::int64_t fetchTarget) : Service(serviceName), fetchTarget(fetchTarget) {}

// Storing under a held key frees the earlier array, so pointers obtained from get for that key
// must not be kept across a store.
void DataCache::store(const std::string& name, std::int32_t resolution, std::int32_t level, glm::ivec2 offset,
                      std::unique_ptr<Data::Array2DGeneric> array) {
    if (name == "biome" && array)
        array = std::make_unique<Data::Array2D<Data::Layers::Biomes::BiomePoint>>(
            Data::Layers::Biomes::BiomeFormat::convertRow(*array));
    data[DataKey{name, resolution, level, offset}] = std::move(array);
}

// Tests for the key alone: a key stored with a null array counts as present, though get returns
// null for it.
bool DataCache::has(const std::string& name, std::int32_t resolution, std::int32_t level, glm::ivec2 offset) const {
    return data.contains(DataKey{name, resolution, level, offset});
}

Data::Array2DGeneric* DataCache::get(const std::string& name, std::int32_t resolution, std::int32_t level,
                                     glm::ivec2 offset) const {
    const auto found = data.find(DataKey{name, resolution, level, offset});
    return found == data.end() ? nullptr : found->second.get();
}

// Works before the data has arrived, since a missing count starts at zero. Taking the reference
// early keeps the copy from being collected by the next refresh.
void DataCache::addReference(const DataKey& key) { ++references[key]; }

void DataCache::releaseReference(const DataKey& key) {
    const auto found = references.find(key);
    if (found == references.end())
        return;
    // Compares the count before the decrement: 2 becomes 1 and keeps the data, 1 becomes 0 and
    // drops it.
    if (found->second-- == 1)
        data.erase(key);
}

void DataCache::dropAll(const std::string& name) {
    for (auto it = data.begin(); it != data.end();) {
        if (it->first.name != name) {
            ++it;
            continue;
        }
        // The count goes first because the key is read from the data entry that the next line
        // destroys.
        references.erase(it->first);
        it = data.erase(it);
    }
}

DataSubscription DataCache::subscribe(const std::string& name, std::int32_t level, glm::ivec2 offset) {
    // Resolution is fixed at 0, so only copies at that scale code can be watched.
    DataKey key{name, 0, level, offset};
    const std::uint64_t id = nextSubscriptionId++;
    subscriptions[key].push_back(Subscription{id});
    return DataSubscription(id, *this, std::move(key));
}

void DataCache::unsubscribe(std::uint64_t id, const DataKey& key) {
    const auto found = subscriptions.find(key);
    if (found == subscriptions.end()) {
        DH_ASSERT(false, "do not have subscription");
        return;
    }
    auto& records = found->second;
    // If the front record leaves, the next one takes over driving the refresh with its own
    // countdown and flags.
    const auto record = std::find_if(records.begin(), records.end(), [&](const auto& r) { return r.id == id; });
    if (record != records.end())
        records.erase(record);
    if (records.empty())
        subscriptions.erase(found);
}

void DataCache::handleMessage(std::unique_ptr<Util::Services::MessageWrapper> message) {
    if (message->kind == Kind::FetchResponse) {
        auto* response = dynamic_cast<Data::FetchResponse*>(message->message.get());
        if (!response || response->failed())
            return;
        // The response's row is the level of the key, mirroring how refresh passes the level when
        // it asks.
        DataKey key{response->key.name, response->key.resolution, response->row, response->key.offset};
        store(key.name, key.resolution, key.level, key.offset, std::move(response->array));
        if (const auto found = subscriptions.find(key); found != subscriptions.end())
            for (auto& record : found->second)
                record.pending = false;
    } else if (message->kind == Kind::WorldStepped) {
        for (auto& [key, records] : subscriptions)
            for (auto& record : records)
                record.stale = true;
    }
}

// A new subscription starts stale with countdown 0, so its first refresh sends at once. After that
// the countdown restarts at 60 and falls only while the record is stale and not pending, so the
// 60th such call sends again.
void DataCache::refresh() {
    for (auto& [key, records] : subscriptions) {
        if (records.empty())
            continue;
        Subscription& first = records.front(); // only the first subscriber drives the refresh
        if (!first.stale || first.pending)
            continue;
        if (--first.countdown > 0)
            continue;
        Util::Services::Manager::instance().send(
            Data::makeFetchRequest(*this, fetchTarget, Data::LayerKey{key.name, key.resolution, key.offset}, key.level, 0));
        // Cleared on sending, not on arrival, so a world step during the fetch marks the record
        // stale again and leads to another refresh.
        first.stale = false;
        first.lastRequested = clock.elapsed();
        first.pending = true;
        first.countdown = first.period;
    }
    collectGarbage();
}

void DataCache::collectGarbage() {
    for (auto it = data.begin(); it != data.end();) {
        // Indexing creates a zero count or an empty list for unknown keys, which is why refresh
        // skips empty lists.
        if (references[it->first] == 0 && subscriptions[it->first].empty())
            it = data.erase(it);
        else
            ++it;
    }
}

} // namespace Simulation::Objects
