#pragma once

#include "Simulation/Data/LayerKey.h"

#include <cstdint>
#include <tuple>

namespace Simulation::Data {

// One fetch as the update service knows it: who asked (the fetch service, for
// readers on other threads), for which layer and row, and the requester value.
// Equal keys are answered by one read.
struct FetchKey {
    std::int64_t service;
    LayerKey key;
    std::int32_t row;
    std::int32_t requesterValue;

    bool operator<(const FetchKey& other) const {
        return std::tie(service, key, row, requesterValue) <
               std::tie(other.service, other.key, other.row, other.requesterValue);
    }
    bool operator==(const FetchKey& other) const {
        return service == other.service && key == other.key && row == other.row &&
               requesterValue == other.requesterValue;
    }
};

} // namespace Simulation::Data
