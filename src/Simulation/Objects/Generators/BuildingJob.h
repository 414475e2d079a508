#pragma once

#include "Simulation/Objects/Components/Building.h"
#include "Simulation/Objects/ObjectGenerateJob.h"

#include <memory>

namespace Simulation::Objects::Generators {

// Places one settlement building where the scenario asks. Buildings are never
// made from terrain data: a whole-group job leaves the map's one building
// group empty.
class BuildingJob : public ObjectGenerateJob {
public:
    using ObjectGenerateJob::ObjectGenerateJob;

    // The BUILDING generator: one group of the given size covers the map.
    static std::unique_ptr<Generator> createGenerator(Registry& registry, glm::ivec2 groupSize, glm::ivec2 worldSize);

    // The running number that ranks buildings when currency is shared out:
    // each new building takes the next, and so does a building taken into
    // preview by the objects service. Objects service thread only.
    static std::int32_t& buildingCounter();

    void prepare() override {}
    Entity generateAt(const glm::vec3& position) override;
    void generateAll() override {}

    // Both set by the objects service before the job is queued.
    bool preview = false;
    Components::Building::Type buildingType = Components::Building::SETTLEMENT;
};

} // namespace Simulation::Objects::Generators
