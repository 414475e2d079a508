/*
 * Walks the player through the temperature panel in six steps, filled in order and left by index.
 * Handlers on the sidebar and temperature signals end steps 1, 3 and 4; steps 0, 2 and 5 set
 * nextShown instead.
 */
#include "Games/Components/Tutorials/Snowy.h"

namespace Games::Components::Tutorials {

Snowy::Snowy(const SidebarEvents& sidebar, const TemperatureEvents& temperature) {
    using Anchors = std::vector<std::string>;
    steps = {
        makeStep("tutorial_snowy_intro", std::nullopt, true),
        makeStep("tutorial_snowy_start_edit", std::nullopt, false, false, Anchors{"SETTINGS", "SETTINGS_TEMPERATURE"}),
        makeStep("tutorial_snowy_global_explanation", std::nullopt, true),
        makeStep("tutorial_snowy_change_global", std::nullopt, false, false, Anchors{"temperature_global_editing"}),
        makeStep("tutorial_snowy_change_temperature", std::nullopt, false, false, Anchors{"temperature_corner4_slider"}),
        makeStep("tutorial_snowy_outro", std::nullopt, true),
    };
    // The numbers are positions in the list above, so inserting or moving a step means renumbering
    // them.
    sidebar.temperatureOpened.connect(*this, [this](const bool&) { advanceAt(1); });
    temperature.globalEditingChanged.connect(*this, [this](const bool&) { advanceAt(3); });
    temperature.cornerTemperatureChanged.connect(*this, [this](const bool&) { advanceAt(4); });
}

} // namespace Games::Components::Tutorials
