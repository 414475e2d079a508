#pragma once

#include "Simulation/Objects/DataKey.h"

#include <cstdint>

namespace Simulation::Objects {

class DataCache;

// A subscriber's hold on a watched layer: while it lives, the data cache keeps
// the layer and refreshes it after the world steps. Move-only; a copy of the
// record holding it starts without one.
class DataSubscription {
public:
    DataSubscription() = default;
    DataSubscription(std::uint64_t id, DataCache& cache, DataKey key) : id(id), cache(&cache), key(std::move(key)) {}
    DataSubscription(DataSubscription&& other) noexcept;
    DataSubscription& operator=(DataSubscription&& other) noexcept;
    DataSubscription(const DataSubscription&) = delete;
    DataSubscription& operator=(const DataSubscription&) = delete;
    ~DataSubscription();

    std::uint64_t getId() const { return id; }
    const DataKey& getKey() const { return key; }

private:
    void release();

    std::uint64_t id = 0; // 0 once moved from
    DataCache* cache = nullptr;
    DataKey key;
};

} // namespace Simulation::Objects
