#pragma once

#include "Simulation/Objects/Components/EfficiencyLine.h"

#include <algorithm>

namespace Simulation::Objects::Components {

// The factors of a building's output.
struct Efficiency {
    EfficiencyLine labour;
    EfficiencyLine upkeepEfficiency;
    EfficiencyLine technology;
    EfficiencyLine special;
    EfficiencyLine level;
    EfficiencyLine mill;
    EfficiencyLine production;
    EfficiencyLine distance;
    EfficiencyLine upkeepCost1;
    EfficiencyLine upkeepCost2;

    // The product of the valid lines among labour to mill; the rest are costs
    // and figures shown, not factors of the output.
    double multiplier() const {
        double product = 1.0;
        for (const EfficiencyLine* line : {&labour, &upkeepEfficiency, &technology, &special, &level, &mill})
            if (line->valid)
                product *= line->efficiency;
        return product;
    }
    // 1 / multiplier, but never above 1.
    float inverseMultiplier() const { return float(1.0 / std::max(1.0, multiplier())); }
};

} // namespace Simulation::Objects::Components
