#pragma once

#include "Util/Services/Message.h"
#include "Util/Services/MessageKind.h"

#include <glm/vec3.hpp>

namespace Simulation::Objects {

// Kind 10: the view ray under the mouse cursor, broadcast by the camera every
// frame; the object service answers with what the ray hits.
struct RayCastRequest : Util::Services::Message {
    static constexpr int kind = Util::Services::MessageKind::RayCastRequest;

    RayCastRequest(glm::vec3 origin, glm::vec3 direction) : origin(origin), direction(direction) {}

    glm::vec3 origin;
    glm::vec3 direction;
};

} // namespace Simulation::Objects
