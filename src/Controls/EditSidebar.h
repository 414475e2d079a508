#pragma once

#include "Display/RenderGroup.h"
#include "Simulation/Data/Operations/SetRainfall.h"
#include "Simulation/Worlds/WorldEdit.h"
#include "Util/Signal.h"

#include <array>
#include <cstdint>

namespace Controls {

// The in-game HUD as the world edit controls see it: the signals of its
// sidebar, through which the player picks tools, views and rainfall.
class EditSidebar {
public:
    struct Signals {
        // Only the method and object are meaningful.
        Util::Signal<Simulation::Worlds::WorldEdit>* editSelected = nullptr;
        // The edit group or the rainfall panel closed.
        Util::Signal<bool>* editStopped = nullptr;
        Util::Signal<Display::RenderGroup>* renderGroupSelected = nullptr;
        // The rainfall attribute to show and paint; 8 or more is none.
        Util::Signal<int>* rainfallPresetSelected = nullptr;
        Util::Signal<std::array<std::int32_t, 8>>* rainfallSeasonsChanged = nullptr;
        Util::Signal<Simulation::Data::Operations::SetRainfall::Options>* rainfallOptionsChanged = nullptr;
    };

    virtual ~EditSidebar() = default;
    // All null while the HUD has no sidebar (its page did not load).
    virtual Signals editSignals() = 0;
};

} // namespace Controls
