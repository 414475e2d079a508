#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>

namespace Display::Extras {

struct Model;

// One freely placed model. Its users keep the id and write the fields
// directly between frames.
struct Extra {
    std::int64_t id = 0;
    glm::vec3 position{0.0f};
    bool visible = true;
    glm::vec4 colour{1.0f};
    // 0 shows the model's own texture, 1 the tint alone.
    float colourMix = 0.0f;
    float scale = 1.0f;
    // Shared with every extra of the same model name; lives as long as the manager.
    Model* model = nullptr;
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

} // namespace Display::Extras
