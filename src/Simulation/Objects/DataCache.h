#pragma once

#include "Simulation/Data/Array2DGeneric.h"
#include "Simulation/Objects/DataKey.h"
#include "Simulation/Objects/DataSubscription.h"
#include "Util/Clock.h"
#include "Util/Services/Service.h"
#include "Util/Time.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Simulation::Objects {

// CPU copies of terrain layers for the objects, by layer and area: fetched
// when a generate job needs them, kept while a job or a subscriber holds
// them, and refreshed for subscribers after the world steps. A service for
// messaging, without a thread: the object step drives it.
class DataCache : public Util::Services::Service {
public:
    static constexpr const char* serviceName = "data_cache";
    // Object steps between two refreshes of a watched layer.
    static constexpr std::int32_t refreshPeriod = 60;

    struct Subscription {
        std::uint64_t id;
        std::int32_t period = refreshPeriod;
        std::int32_t countdown = 0;
        Util::Time lastRequested;
        bool pending = false; // a refresh is on its way
        bool stale = true;    // the world has stepped since the last refresh
    };

    explicit DataCache(std::int64_t fetchTarget);

    // Replaces what the key held. "biome" rows are kept as biome points.
    void store(const std::string& name, std::int32_t resolution, std::int32_t level, glm::ivec2 offset,
               std::unique_ptr<Data::Array2DGeneric> array);
    bool has(const std::string& name, std::int32_t resolution, std::int32_t level, glm::ivec2 offset) const;
    // Owned by the cache, valid until the key is dropped; null when absent.
    Data::Array2DGeneric* get(const std::string& name, std::int32_t resolution, std::int32_t level,
                              glm::ivec2 offset) const;

    void addReference(const DataKey& key);
    // The last reference drops the data at once, watched or not.
    void releaseReference(const DataKey& key);
    void dropAll(const std::string& name);

    DataSubscription subscribe(const std::string& name, std::int32_t level, glm::ivec2 offset);
    void unsubscribe(std::uint64_t id, const DataKey& key);

    // Sends the refreshes that are due, then drops data nobody holds.
    void refresh();

    std::int64_t getFetchTarget() const { return fetchTarget; }
    const std::map<DataKey, std::vector<Subscription>>& getSubscriptions() const { return subscriptions; }
    std::size_t size() const { return data.size(); }

protected:
    void handleMessage(std::unique_ptr<Util::Services::MessageWrapper> message) override;
    void afterJobs() override { refresh(); }

private:
    void collectGarbage();

    std::map<DataKey, std::unique_ptr<Data::Array2DGeneric>> data;
    std::map<DataKey, std::int32_t> references;
    std::map<DataKey, std::vector<Subscription>> subscriptions;
    std::int64_t fetchTarget;
    std::uint64_t nextSubscriptionId = 1;
    Util::Clock clock;
};

} // namespace Simulation::Objects
