#include "Games/Components/GameUI/RainfallData.h"

namespace Games::Components::GameUI {

RainfallData::RainfallData(Util::ObjectRegistry&) {
    Xaml::Reflection::RegisterType<RainfallData>("RainfallData", [](Xaml::TypeClassBuilder<RainfallData>& builder) {
        builder.AddProperty("presets_enabled", &RainfallData::presets_enabled);
    });
    // Until the panel reads the world's season table, every eighth shows the
    // first pattern, so all eight are selected as the first one is.
    for (size_t i = 0; i < 8; ++i)
        cells[i] = {0, true};
    cells[8] = {yearly, false};
}

void RainfallData::setPresetsEnabled(bool value) {
    if (value == presets_enabled)
        return;
    presets_enabled = value;
    OnPropertyChanged("presets_enabled");
}

void RainfallData::select(int pattern) {
    for (Cell& cell : cells)
        cell.selected = cell.pattern == pattern;
}

int RainfallData::selectedValue() const {
    for (const Cell& cell : cells)
        if (cell.selected)
            return cell.pattern;
    return yearly;
}

RainfallData::SeasonTable RainfallData::seasonTable() const {
    SeasonTable table{};
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = cells[i].pattern;
    return table;
}

} // namespace Games::Components::GameUI
