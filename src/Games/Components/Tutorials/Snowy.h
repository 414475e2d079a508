#pragma once

#include "Games/Components/Tutorials/Events.h"
#include "Games/Components/Tutorials/Tutorial.h"

namespace Games::Components::Tutorials {

// The snowy scenario's lesson ("snowy"): the temperature panel, its global
// switch and a corner's temperature.
class Snowy : public Tutorial {
public:
    Snowy(const SidebarEvents& sidebar, const TemperatureEvents& temperature);
};

} // namespace Games::Components::Tutorials
