#pragma once

#include "Simulation/Objects/DataSubscription.h"

#include <glm/vec2.hpp>

#include <vector>

namespace Simulation::Objects::Systems {

// A building that produces currency. Both members are caches of the currency
// system, rebuilt when empty; a copy of the record starts with neither, as a
// subscription has one owner.
struct GeneratesCurrency {
    GeneratesCurrency() = default;
    GeneratesCurrency(const GeneratesCurrency&) {}
    GeneratesCurrency& operator=(const GeneratesCurrency& other) {
        if (this != &other) {
            subscriptions.clear();
            cells.clear();
        }
        return *this;
    }
    GeneratesCurrency(GeneratesCurrency&&) = default;
    GeneratesCurrency& operator=(GeneratesCurrency&&) = default;

    std::vector<DataSubscription> subscriptions;
    std::vector<glm::ivec2> cells; // inside the production radius
};

} // namespace Simulation::Objects::Systems
