#pragma once

#include "Games/Components/Component.h"

#include <glm/vec4.hpp>

#include <cstdint>

namespace Util {
class Config;
}

namespace Games::Components {

// The frames per second and the recently dropped frames in the top-left
// corner of the play mode, green, yellow or red by how many were dropped.
// Drawn only while the "framerateVisible" setting is on.
class Framerate : public Component {
public:
    // The frames looked at: three seconds at 60 per second.
    static constexpr int recentFrameCount = 180;
    // One frame longer than a second, so a steady 60 per second reads 61
    // rather than flickering between 59 and 60.
    static constexpr double countWindowMilliseconds = 1000.0 + 1000.0 / 60.0;

    // The setting is read from the configuration given.
    explicit Framerate(Util::Config& config);
    Framerate();

    void update(const Simulation::Data::TimeElapsed&) override;
    void draw(const glm::ivec2& windowSize, const Simulation::Data::TimeElapsed&) override;

    // The text colour for a count of dropped frames.
    static glm::vec4 colourFor(std::int32_t droppedFrames);

    std::int32_t dropped = 0;
    std::int32_t framesInLastSecond = 0;

private:
    Util::Config& config;
};

} // namespace Games::Components
