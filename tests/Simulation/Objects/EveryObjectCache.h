#pragma once

#include "Platform/Entities/Handle.h"
#include "Simulation/Objects/Components/Location.h"
#include "Simulation/Objects/ObjectCache.h"

#include <vector>

namespace Simulation::Objects {

// A spatial index that finds every located object near any point, as a
// coarse query may: systems must sort out the far ones themselves. It notes
// what it is asked to re-enter.
class EveryObjectCache : public ObjectCache {
public:
    explicit EveryObjectCache(Entities::Registry& entities) : entities(entities) {}

    void add(const Handle&) override {}
    void update(const Handle& object) override { updated.push_back(object.entity()); }
    void remove(const Handle&) override {}
    void clear() override {}
    void queryRadius(std::vector<Handle>& result, const Components::Location&, float, bool) override {
        for (const auto entity : entities.view<Components::Location>())
            result.emplace_back(entities, entity);
    }
    void queryRay(std::vector<Handle>&, glm::vec3, glm::vec3) override {}

    std::vector<Entities::Entity> updated;

private:
    Entities::Registry& entities;
};

} // namespace Simulation::Objects
