#pragma once

#include "Simulation/Data/Operations/MapReduce/Base.h"

namespace Simulation::Data::Operations::MapReduce {

// The sum of one channel of each input row over the layer or a rectangle.
class Sum : public Base {
public:
    Sum(std::vector<Input> inputs, std::shared_ptr<Layers::Layer> target, unsigned attributeOffset, bool usingSubset,
        glm::ivec2 subsetStart, glm::ivec2 subsetEnd);

    void setUniforms() override;

    // The map and reduce fragment files for a number of inputs.
    static std::pair<std::string, std::string> programNames(std::size_t inputCount);

    unsigned attributeOffset;
};

} // namespace Simulation::Data::Operations::MapReduce
