#pragma once

#include "Graphics/GUI/Noesis/Data.h"
#include "Simulation/Data/Operations/SetRainfall.h"
#include "Util/ObjectRegistry.h"
#include "Util/Signal.h"

#include <array>
#include <cstdint>

namespace Games::Components::GameUI {

// The rainfall panel's view model, as far as the sidebar reaches into it: the
// season cells' selection, the presets switch and the three signals the
// sidebar forwards to the world's editing controls. The cells' commands, the
// presets and the legend belong to the panel itself.
class RainfallData : public Noesis::Data {
public:
    using SeasonTable = std::array<std::int32_t, 8>;
    // The pattern of the ninth cell, which stands for the whole year.
    static constexpr int yearly = 8;

    explicit RainfallData(Util::ObjectRegistry& registry);

    // Raises "presets_enabled" only on a change.
    void setPresetsEnabled(bool value);
    bool getPresetsEnabled() const { return presets_enabled; }
    // Every cell whose pattern is the given one becomes selected, the rest not.
    void select(int pattern);
    // The pattern of the first selected cell in list order, else 8.
    int selectedValue() const;
    SeasonTable seasonTable() const;

    Util::Signal<int> valueSelected;
    Util::Signal<SeasonTable> seasonsChanged;
    Util::Signal<Simulation::Data::Operations::SetRainfall::Options> optionsChanged;

private:
    struct Cell {
        int pattern = 0;
        bool selected = false;
    };
    // Eight eighths of the year, then the yearly cell.
    std::array<Cell, 9> cells{};
    bool presets_enabled = true;
};

} // namespace Games::Components::GameUI
