#pragma once

namespace Games::Components::Camera {

// The camera modes; the numbers are what the HUD's view buttons send. 2 is
// not a mode.
enum class CameraMode : int {
    Terrain = 0,
    Flying = 1,
    // Plays the view points with the game's interface hidden.
    Motion = 3,
    // The terrain camera with the game's interface hidden; Escape leaves it.
    Cinematic = 4,
};

} // namespace Games::Components::Camera
