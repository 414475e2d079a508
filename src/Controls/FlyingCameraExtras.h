#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <string>

namespace Controls {

// What the flying camera needs of the display's freely placed models to show
// its aircraft: one model added at the start, moved every frame, removed at
// the end. The extras manager answers it once it is part of the display.
class FlyingCameraExtras {
public:
    struct Placement {
        glm::vec3 position;
        glm::quat rotation;
        float scale;
        float colourMix;
    };

    // The id of a new extra showing the named model.
    virtual std::int64_t addExtra(const std::string& model, glm::vec3 position) = 0;
    // An id that is gone changes nothing.
    virtual void removeExtra(std::int64_t id) = 0;
    // False when no extra has the id any more.
    virtual bool placeExtra(std::int64_t id, const Placement& placement) = 0;

protected:
    ~FlyingCameraExtras() = default;
};

} // namespace Controls
