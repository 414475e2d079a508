#pragma once

#include "Simulation/Objects/ObjectGenerateJob.h"

#include <memory>

namespace Simulation::Objects::Generators {

// Makes the settlement's treasury, which starts with some mana and people.
class CurrencyRootJob : public ObjectGenerateJob {
public:
    using ObjectGenerateJob::ObjectGenerateJob;

    // The CURRENCY_ROOT generator: one group of the given size covers the map.
    static std::unique_ptr<Generator> createGenerator(Registry& registry, glm::ivec2 groupSize, glm::ivec2 worldSize);

    void prepare() override {}
    Entity generateAt(const glm::vec3& position) override;
    void generateAll() override {}
};

} // namespace Simulation::Objects::Generators
