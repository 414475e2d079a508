#pragma once

#include "Util/Cameras/TerrainCameraSettings.h"
#include "Simulation/Worlds/WorldEdit.h"

#include <cstdint>
#include <optional>

namespace Games::Components::Autoplay {

// One step of a scripted timeline: from `start` seconds on, and again every
// frame for `duration` seconds, the world is paused or run and the camera,
// an edit and the speed are applied when given.
struct Keyframe {
    double start = 0.0;
    double duration = 0.0;
    bool paused = false;
    std::optional<Controls::TerrainCameraSettings> camera;
    std::optional<Simulation::Worlds::WorldEdit> edit;
    std::optional<std::int32_t> speedMode;
};

} // namespace Games::Components::Autoplay
