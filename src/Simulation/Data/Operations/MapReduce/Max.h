#pragma once

#include "Simulation/Data/Operations/MapReduce/Base.h"

namespace Simulation::Data::Operations::MapReduce {

// The maximum of one channel of a single input row over the layer or a
// rectangle. Its programs reduce one row only.
class Max : public Base {
public:
    static constexpr const char* mapName = "map_reduce/max_map.frag";
    static constexpr const char* reduceName = "map_reduce/max_reduce.frag";

    Max(std::vector<Input> inputs, std::shared_ptr<Layers::Layer> target, unsigned attributeOffset, bool usingSubset,
        glm::ivec2 subsetStart, glm::ivec2 subsetEnd);

    void setUniforms() override;

    unsigned attributeOffset;
};

} // namespace Simulation::Data::Operations::MapReduce
