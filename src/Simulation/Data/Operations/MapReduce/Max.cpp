/*
 * Specialises the map-reduce chain to a maximum by naming its two programs and sending them the
 * channel to look at. The running of the passes is left to Base.
 */
#include "Simulation/Data/Operations/MapReduce/Max.h"

#include "Util/Assert.h"

namespace Simulation::Data::Operations::MapReduce {

Max::Max(std::vector<Input> inputs, std::shared_ptr<Layers::Layer> target, unsigned attributeOffset, bool usingSubset,
         glm::ivec2 subsetStart, glm::ivec2 subsetEnd)
    : Base(inputs, std::move(target), getProgram("map_reduce/map.vert", mapName),
           getProgram("map_reduce/reduce.vert", reduceName), usingSubset, subsetStart, subsetEnd),
      attributeOffset(attributeOffset) {
    // Only the first row is reduced; the others would come back undefined.
    DH_ASSERT(this->inputs.size() <= 1, "not implemented");
}

// Base calls this through the virtual on each run, before any pass is drawn, so both programs work
// on the same channel.
void Max::setUniforms() {
    Base::setUniforms();
    mapProgram->uniform("attributeOffset", attributeOffset);
    reduceProgram->uniform("attributeOffset", attributeOffset);
}

} // namespace Simulation::Data::Operations::MapReduce
