#pragma once

// Component groups made by hand for the objects display's tests: a registry
// with a group entity and its members, snapshotted as the object service
// would send them; and what those tests look up or read back.
#include "Graphics/DrawCoordinator.h"
#include "Platform/Entities/Handle.h"
#include "Simulation/Biomes/Manager.h"
#include "Simulation/Objects/ComponentGroup.h"
#include "Simulation/Objects/ComponentInfo.h"
#include "Simulation/Objects/Components/Group.h"
#include "Simulation/Objects/Components/Location.h"
#include "Simulation/Objects/Components/Meta.h"
#include "Simulation/Objects/TypeInfo.h"

#include <epoxy/gl.h>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace ObjectsSupport {

using Simulation::Objects::ComponentGroup;
using Simulation::Objects::Type;

struct Member {
    glm::vec3 local;
    std::int32_t subType = 0;
    float scale = 1.0f;
};

// The objects of one type in the chunk at `origin`, standing at their local
// positions, their integer offset the chunk's origin.
class GroupMaker {
public:
    ComponentGroup make(Type type, glm::ivec2 origin, const std::vector<Member>& members) {
        const auto groupEntity = registry.create();
        Simulation::Objects::Components::Group record;
        record.position = origin;
        record.size = {128, 128};
        record.type = type;
        for (const Member& member : members) {
            const auto entity = registry.create();
            auto& location = registry.emplace<Simulation::Objects::Components::Location>(entity, member.local);
            location.position.offset = {origin.x, 0, origin.y};
            location.scale = member.scale;
            auto& meta = registry.emplace<Simulation::Objects::Components::Meta>(entity, type);
            meta.subType = member.subType;
            meta.group = groupEntity;
            record.entities.push_back(entity);
            last = entity;
        }
        registry.emplace<Simulation::Objects::Components::Group>(groupEntity, record);
        return ComponentGroup(Entities::Handle(registry, groupEntity),
                              {Simulation::Objects::ComponentInfo::get<Simulation::Objects::Components::Location>(),
                               Simulation::Objects::ComponentInfo::get<Simulation::Objects::Components::Meta>()});
    }

    std::vector<ComponentGroup> list(ComponentGroup&& group) {
        std::vector<ComponentGroup> groups;
        groups.push_back(std::move(group));
        return groups;
    }

    Entities::Registry registry;
    std::uint64_t last = 0;
};

// The display reads whether a type stays when it leaves the view.
inline void registerType(Type type, std::int32_t persistence) {
    Simulation::Objects::TypeInfo record;
    record.type = type;
    record.persistence = persistence;
    Simulation::Objects::TypeInfo::add(record);
}

// The index of the plant of that name in the biomes' records; a failure of
// the test where there is none.
inline std::int32_t plantNamed(const std::string& name) {
    for (const auto& plant : Simulation::Biomes::Manager::instance().plants)
        if (plant.name == name)
            return plant.index;
    ADD_FAILURE() << "no plant " << name;
    return 0;
}

// The coordinator's image as the models left it, a byte a texel.
inline std::vector<std::uint8_t> coordinatorMarks(const Graphics::DrawCoordinator& coordinator) {
    const auto texture = coordinator.getTexture();
    std::vector<std::uint8_t> texels(std::size_t(texture->getWidth()) * std::size_t(texture->getHeight()), 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTextureImage(texture->getId(), 0, GL_RED, GL_UNSIGNED_BYTE, GLsizei(texels.size()), texels.data());
    return texels;
}

} // namespace ObjectsSupport
