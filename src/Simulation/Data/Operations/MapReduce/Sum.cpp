/*
 * Specialises the map-reduce chain to sums, with programs picked by the number of input rows. Base
 * runs the passes and calls setUniforms before them.
 */
#include "Simulation/Data/Operations/MapReduce/Sum.h"

#include <fmt/format.h>

namespace Simulation::Data::Operations::MapReduce {

std::pair<std::string, std::string> Sum::programNames(std::size_t inputCount) {
    // One input uses the plain names, as does any count outside 2 to 4; three inputs give
    // sum_mapx3.frag and sum_reducex3.frag.
    if (inputCount < 2 || inputCount > 4)
        return {"map_reduce/sum_map.frag", "map_reduce/sum_reduce.frag"};
    return {fmt::format("map_reduce/sum_mapx{}.frag", inputCount),
            fmt::format("map_reduce/sum_reducex{}.frag", inputCount)};
}

// `inputs` is copied into Base, not moved: the neighbouring arguments read its size, and the order
// in which arguments are evaluated is not fixed.
Sum::Sum(std::vector<Input> inputs, std::shared_ptr<Layers::Layer> target, unsigned attributeOffset, bool usingSubset,
         glm::ivec2 subsetStart, glm::ivec2 subsetEnd)
    : Base(inputs, std::move(target), getProgram("map_reduce/map.vert", programNames(inputs.size()).first),
           getProgram("map_reduce/reduce.vert", programNames(inputs.size()).second), usingSubset, subsetStart,
           subsetEnd),
      attributeOffset(attributeOffset) {}

void Sum::setUniforms() {
    Base::setUniforms();
    mapProgram->uniform("attributeOffset", attributeOffset);
    reduceProgram->uniform("attributeOffset", attributeOffset);
}

} // namespace Simulation::Data::Operations::MapReduce
