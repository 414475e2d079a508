/*
 * Hands one subscription id from holder to holder, so that exactly one of them unsubscribes. The
 * cache is held by plain pointer and must outlive a live subscription.
 */
#include "Simulation/Objects/DataSubscription.h"

#include "Simulation/Objects/DataCache.h"

#include <utility>

namespace Simulation::Objects {

DataSubscription::DataSubscription(DataSubscription&& other) noexcept
    : id(std::exchange(other.id, 0)), cache(other.cache), key(std::move(other.key)) {}

DataSubscription& DataSubscription::operator=(DataSubscription&& other) noexcept {
    if (this != &other) {
        // The old subscription ends before the new id overwrites it, or it could never be
        // unsubscribed.
        release();
        id = std::exchange(other.id, 0);
        cache = other.cache;
        key = std::move(other.key);
    }
    return *this;
}

DataSubscription::~DataSubscription() { release(); }

void DataSubscription::release() {
    if (id != 0 && cache)
        cache->unsubscribe(std::exchange(id, 0), key);
}

} // namespace Simulation::Objects
