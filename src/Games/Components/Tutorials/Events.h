#pragma once

#include "Games/Components/SettleScenario/Names.h"
#include "Simulation/Worlds/WorldEdit.h"
#include "Util/ObjectRegistry.h"
#include "Util/Signal.h"

#include <glm/vec3.hpp>

namespace Controls {
class World;
}

namespace Games::Components::Camera {
class Component;
}

namespace Games::Components::Tutorials {

// The signals the tutorials follow, by their owners. Each `from` looks the
// owner up in the play mode's registry (ObjectNotFound "Could not get {}"
// when it is missing), so a script asks only for what it watches.

struct CameraEvents {
    // Below 0 while zooming in, above 0 while zooming out.
    Util::Signal<float>& zoomed;
    Util::Signal<bool>& pannedUp;
    Util::Signal<bool>& pannedDown;
    Util::Signal<bool>& pannedLeft;
    Util::Signal<bool>& pannedRight;
    Util::Signal<glm::vec3>& mousePanned;
    Util::Signal<bool>& rotatedLeft;
    Util::Signal<bool>& rotatedRight;

    static CameraEvents from(Camera::Component& camera);
};

// The world edit controls: an edit applied with the left or right button,
// the brush resized.
struct EditEvents {
    Util::Signal<bool>& terrainAdded;
    Util::Signal<bool>& terrainRemoved;
    Util::Signal<bool>& brushResized;

    static EditEvents from(Controls::World& controls);
};

struct SidebarEvents {
    Util::Signal<Simulation::Worlds::WorldEdit>& editSelected;
    Util::Signal<bool>& editOpened;
    Util::Signal<bool>& materialOpened;
    Util::Signal<int>& rainfallPresetSelected;
    Util::Signal<bool>& temperatureOpened;

    static SidebarEvents from(Util::ObjectRegistry& registry);
};

struct ToolbarEvents {
    Util::Signal<int>& erosionChanged;
    // The player chose a speed; the speed list following a hold is not counted.
    Util::Signal<int>& speedChanged;
    // The player paused (true) or resumed (false) the world; the game's own
    // holds of the world are not counted.
    Util::Signal<bool>& pausedChanged;

    static ToolbarEvents from(Util::ObjectRegistry& registry);
};

using BuildingType = SettleScenario::BuildingType;

// The settlement scenario: a building chosen for placing and placed, the
// upgrade command, a building's switch, the scenario's details opened.
struct SettlementEvents {
    Util::Signal<BuildingType>& placingStarted;
    Util::Signal<BuildingType>& buildingPlaced;
    Util::Signal<bool>& upgradeRequested;
    Util::Signal<bool>& buildingEnabledChanged;
    Util::Signal<bool>& scenarioDetailsShown;

    static SettlementEvents from(Util::ObjectRegistry& registry);
};

struct TemperatureEvents {
    Util::Signal<bool>& globalEditingChanged;
    Util::Signal<bool>& cornerTemperatureChanged;

    static TemperatureEvents from(Util::ObjectRegistry& registry);
};

} // namespace Games::Components::Tutorials
