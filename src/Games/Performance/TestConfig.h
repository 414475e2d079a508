#pragma once

#include "Games/Components/Autoplay/Keyframe.h"
#include "Games/SharedData.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Games::Performance {

// One performance test: the world to generate, how long to play it and the
// timeline played over it.
struct TestConfig : public SharedData, public std::enable_shared_from_this<TestConfig> {
    glm::ivec2 size{0};
    std::string generator;
    std::int32_t seed = 0;
    // Seconds on the world's clock.
    double duration = 0.0;
    std::vector<Components::Autoplay::Keyframe> timeline;
};

} // namespace Games::Performance
