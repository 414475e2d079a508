#pragma once

#include "Graphics/Models/InstanceInfo.h"

#include <glm/vec2.hpp>

#include <cstdint>

namespace Display::Objects {

// What the objects display keeps with each model instance: which object it
// shows, so that a picked instance leads back to its entity.
struct ObjectInstanceInfo : Graphics::Models::InstanceInfo {
    ObjectInstanceInfo(std::uint64_t entity, glm::ivec2 chunk, std::int32_t objectType)
        : InstanceInfo(OBJECT_INFO), entity(entity), chunk(chunk), objectType(objectType) {}

    std::uint64_t entity;
    glm::ivec2 chunk;
    std::int32_t objectType;
};

} // namespace Display::Objects
