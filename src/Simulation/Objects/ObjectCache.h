#pragma once

#include "Platform/Entities/Handle.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

namespace Simulation::Objects {

namespace Components {
struct Location;
}

// The spatial index of the objects standing in the world: who is near a
// point, who is crossed by a line. Objects are entered by handle; their
// geometry is read from their Location whenever it is needed.
class ObjectCache {
public:
    using Handle = Entities::Handle;

    virtual ~ObjectCache() = default;
    virtual void add(const Handle& object) = 0;
    // Re-enters an object whose Location has changed.
    virtual void update(const Handle& object) = 0;
    virtual void remove(const Handle& object) = 0;
    virtual void clear() = 0;
    // A slice of background upkeep, once per object step.
    virtual void maintain() {}
    virtual std::uint32_t count() const { return 0; }
    // Appends the objects near the centre, each once. Without precise, every
    // object sharing a visited cell counts as near.
    virtual void queryRadius(std::vector<Handle>& result, const Components::Location& centre, float radius,
                             bool precise) = 0;
    // Appends the objects whose box the whole line through origin along
    // direction crosses, behind the origin as well.
    virtual void queryRay(std::vector<Handle>& result, glm::vec3 origin, glm::vec3 direction) = 0;
};

} // namespace Simulation::Objects
