#pragma once

#include "Platform/Entities/Handle.h"
#include "Platform/Entities/Registry.h"
#include "Simulation/Objects/Type.h"
#include "Util/Time.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

namespace Simulation::Data {
struct FetchResponse;
}

namespace Simulation::Objects {

class DataCache;
class HeightCache;
class ObjectCache;

// What the objects service hands its jobs and systems: the entities and their
// components, the terrain copies and heights they read, the spatial index,
// and the step's time values. Objects are made and ended through it so that
// the spatial index stays in step with the entities. Used on the objects
// thread only.
class Registry {
public:
    // The world's extent in cells and its scale code.
    struct World {
        glm::ivec2 size{0};
        std::int32_t resolution = 1;
    };

    Registry(std::int64_t fetchTarget, World world);
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;
    ~Registry();

    // An entity with a Location at the position (no offset) and a Meta of the
    // type; the service enters it into the spatial index once its job is done.
    Entities::Handle createObject(glm::vec3 position, Type type);
    Entities::Entity createGroup(glm::ivec2 origin, glm::ivec2 size, Type type,
                                 std::vector<std::uint64_t> members);
    // Leaves the spatial index first when the object is in it.
    void destroyObject(Entities::Entity entity);
    // For group entities, which are never in the spatial index.
    void destroyEntity(Entities::Entity entity);
    // Takes over the given entities and makes the reserved NOTHING object.
    void replace(Entities::Registry&& registry);
    // Water rows go to the height grid as well; every layer to the data cache.
    void handleFetchResponse(Data::FetchResponse& response);
    // One line per object, then one per group; without a stream, to standard
    // error, where the developer's dumps go.
    void outputEntityDebug() const;
    void outputEntityDebug(std::ostream& out) const;

    std::unique_ptr<DataCache> dataCache;
    std::unique_ptr<HeightCache> heightCache;
    std::unique_ptr<ObjectCache> objectCache;
    Entities::Registry entities;
    World world;
    double timeScale = 1.0;
    double speed = 1.0; // fast-forward speed
    Util::Time lastStep;
};

} // namespace Simulation::Objects
