#pragma once

#include "Simulation/Data/LayerLookup.h"

#include <glm/vec2.hpp>

#include <memory>
#include <string>
#include <vector>

namespace Simulation::Data::Stores {

class Manager;

// One layer an update reads: store name, resolution code and the position
// as the manager takes it.
struct Input {
    std::string name;
    int resolution;
    glm::ivec2 position;
};

// Looks the inputs up in order. When any of them has no layer, the result
// gets every input's pending keys, in input order (a present but stale input
// is listed too), and this returns false; otherwise the layers, stale or not,
// are in `layers` in input order.
bool fetchInputs(Manager& manager, const std::vector<Input>& inputs, LayerLookup& result,
                 std::vector<std::shared_ptr<Layers::Layer>>& layers);

} // namespace Simulation::Data::Stores
