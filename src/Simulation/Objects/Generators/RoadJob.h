#pragma once

#include "Simulation/Objects/ObjectGenerateJob.h"

#include <memory>

namespace Simulation::Objects::Generators {

// Places one road object; the road system fills in its path. A road starts as
// a preview and keeps out of the spatial index.
class RoadJob : public ObjectGenerateJob {
public:
    using ObjectGenerateJob::ObjectGenerateJob;

    // The ROAD generator: one group of the given size covers the map.
    static std::unique_ptr<Generator> createGenerator(Registry& registry, glm::ivec2 groupSize, glm::ivec2 worldSize);

    void prepare() override {}
    Entity generateAt(const glm::vec3& position) override;
    void generateAll() override {}
};

} // namespace Simulation::Objects::Generators
