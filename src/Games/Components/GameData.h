#pragma once

#include "Games/SharedData.h"
#include "Simulation/Worlds/Serialisation/Extra.h"

#include <memory>
#include <optional>

namespace Simulation::Worlds {
class World;
}

namespace Games::Components {

// What the main play mode is started with. Nothing is present when it is
// built: a mode that needs a world then makes its own.
// The camera's starting view and the scenario record join these members
// when the camera and the scenario land.
class GameData : public SharedData {
public:
    std::optional<std::shared_ptr<Simulation::Worlds::World>> world;
    // A loaded save's camera flight, as the save keeps it.
    decltype(Simulation::Worlds::Serialisation::Extra::cameraViewPoints) cameraViewPoints;
};

} // namespace Games::Components
