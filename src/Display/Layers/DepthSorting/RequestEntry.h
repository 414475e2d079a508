#pragma once

#include "Util/Services/MessageWrapper.h"
#include "Util/Time.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Display::Layers::DepthSorting {

// One layer chunk's sorting state: its newest request and the list the next
// sort starts from, which is nearly in order already.
struct RequestEntry {
    std::unique_ptr<Util::Services::MessageWrapper> request;
    std::vector<std::uint16_t> indices;
    Util::Time lastRequest;
    bool jobQueued = false;
};

} // namespace Display::Layers::DepthSorting
