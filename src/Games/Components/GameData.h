#pragma once

#include "Util/Cameras/TerrainCameraSettings.h"
#include "Games/SharedData.h"
#include "Simulation/Worlds/Serialisation/Extra.h"
#include "Simulation/Worlds/Serialisation/ScenarioDescription.h"

#include <memory>
#include <optional>

namespace Simulation::Worlds {
class World;
}

namespace Games::Components {

// What the main play mode is started with. Nothing is present when it is
// built: a mode that needs a world then makes its own.
class GameData : public SharedData {
public:
    std::optional<std::shared_ptr<Simulation::Worlds::World>> world;
    // The camera's starting view (a scenario's).
    std::optional<Controls::TerrainCameraSettings> settings;
    // A loaded save's camera flight, as the save keeps it.
    decltype(Simulation::Worlds::Serialisation::Extra::cameraViewPoints) cameraViewPoints;
    // Present when the game is a settlement scenario; its path is the file it came from.
    std::optional<Simulation::Worlds::Serialisation::ScenarioDescription> scenario;
    // The world starts stopped, as the player left it in the save it came from.
    bool paused = false;
};

} // namespace Games::Components
