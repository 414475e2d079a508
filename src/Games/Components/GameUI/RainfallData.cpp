/*
 * Runs the rainfall panel: eight season cells, a yearly cell, a preset list and a colour legend.
 * The starting state is read from the world's configuration, and later edits leave as signals.
 * Clicks, drags and presets come in through commands, change the cells' patterns or selection, and
 * then emit a season table, a pattern or a full options record. Cells call back into the panel
 * through handlers given to them at construction.
 */
#include "Games/Components/GameUI/RainfallData.h"

#include "Platform/Xaml/DragDrop.h"
#include "Platform/Xaml/Panels.h"
#include "Simulation/Worlds/World.h"
#include "Util/Assert.h"

#include <algorithm>
#include <set>

namespace Games::Components::GameUI {

namespace {

using SetRainfall = Simulation::Data::Operations::SetRainfall;

// Channels are written as 0 to 255 and scaled to 0 to 1 when the legend is built, so 128 becomes
// about 0.5.
struct LegendRow {
    int value;
    int r, g, b;
};
// The legend lists the rows in this order, largest amount first.
constexpr LegendRow legendRows[] = {
    {3000, 128, 73, 150}, {2000, 110, 74, 152}, {1500, 58, 83, 163},  {1000, 70, 128, 194},
    {750, 80, 179, 160},  {500, 127, 194, 66},  {400, 167, 207, 56},  {300, 204, 220, 69},
    {200, 248, 237, 57},  {100, 242, 217, 143}, {50, 246, 232, 197}, {0, 255, 255, 255},
};

// Gives null both when the parameter holds no object and when the object is of another type, so
// callers need a single check.
template <typename T>
T* objectOf(const Xaml::Value& parameter) {
    const Xaml::Value value = Xaml::unbox(parameter);
    const auto* object = std::get_if<Xaml::Ptr<Xaml::BaseObject>>(&value);
    return object ? dynamic_cast<T*>(object->GetPtr()) : nullptr;
}

} // namespace

RainfallData::RainfallData(Util::ObjectRegistry& registry)
    : seasons(Xaml::MakePtr<Xaml::ObservableCollection<RainfallSeasonData>>()),
      legend(Xaml::MakePtr<Xaml::ObservableCollection<RainfallLegend>>()),
      setPreset(Xaml::MakePtr<Xaml::DelegateCommand>()) {
    Xaml::Reflection::RegisterType<RainfallData>("RainfallData", [](Xaml::TypeClassBuilder<RainfallData>& builder) {
        builder.AddProperty("seasons", &RainfallData::getSeasons);
        builder.AddProperty("presets", &RainfallData::getPresets);
        builder.AddProperty("legend", &RainfallData::getLegend);
        builder.AddProperty("advanced", &RainfallData::getAdvanced, &RainfallData::setAdvanced);
        builder.AddProperty("advanced_visible", &RainfallData::advanced_visible);
        builder.AddProperty("SetRainfallPresetCommand", &RainfallData::getSetPreset);
        builder.AddProperty("option1", &RainfallData::getOption);
        builder.AddProperty("option2", &RainfallData::getOption);
        builder.AddProperty("presets_enabled", &RainfallData::presets_enabled);
    });
    setPreset->SetExecuteFunc([this](const Xaml::Value& parameter) { applyPreset(parameter); });
    // Both handlers hold a bare pointer to this panel, so a cell must not run its commands once
    // the panel is gone.
    const auto click = [this](RainfallSeasonData& cell, const Xaml::Value& parameter, bool left) {
        onCellClicked(cell, parameter, left);
    };
    const auto drag = [this](RainfallSeasonData& cell) { onCellDragEntered(cell); };
    const auto& world = registry.get<Simulation::Worlds::World>();
    const auto& table = world.config.rainfall.attributeMappings;
    // The cells sharing the first eighth's pattern start selected: a table beginning 2, 2, 5
    // selects the first two and not the third.
    for (int i = 0; i < 8; ++i)
        seasons->Add(Xaml::MakePtr<RainfallSeasonData>(table[i], i, table[i] == table[0], false, click, drag));
    seasons->Add(Xaml::MakePtr<RainfallSeasonData>(yearly, 8, false, true, click, drag));
    presets = makeRainfallPresets();
    for (const LegendRow& row : legendRows)
        legend->Add(Xaml::MakePtr<RainfallLegend>(
            row.value, Xaml::Color{float(row.r) / 255.0f, float(row.g) / 255.0f, float(row.b) / 255.0f, 1.0f}));
    // Must follow the cells, which the switch to simple mode reads. No signal is emitted here:
    // true returns before the flattening, and false equals the initial value and returns at once.
    setAdvanced(world.config.rainfall.rainfallAdvancedMode);
}

void RainfallData::setAdvanced(bool value) {
    if (value == advanced)
        return;
    advanced = value;
    OnPropertyChanged("advanced");
    // Switching to advanced leaves the patterns as they are; only switching back rewrites them.
    if (value)
        return;
    // Without the advanced table the whole year falls as the first eighth does.
    const int pattern = cell(0)->pattern;
    for (int i = 0; i < 8; ++i)
        cell(i)->setPattern(pattern);
    // Patterns 3, 1, 4 and so on all become 3: the table of eight 3s goes out first, then 3 as the
    // selected value.
    SeasonTable table;
    table.fill(pattern);
    seasonsChanged.emit(table);
    select(pattern);
    valueSelected.emit(pattern);
}

void RainfallData::setAdvancedVisible(bool value) {
    advanced_visible = value;
    OnPropertyChanged("advanced_visible");
}

void RainfallData::setPresetsEnabled(bool value) {
    if (value == presets_enabled)
        return;
    presets_enabled = value;
    OnPropertyChanged("presets_enabled");
}

void RainfallData::select(int pattern) {
    for (int i = 0; i < seasons->Count(); ++i)
        cell(i)->setSelected(cell(i)->pattern == pattern);
}

int RainfallData::selectedValue() const {
    for (int i = 0; i < seasons->Count(); ++i)
        if (cell(i)->selected)
            return cell(i)->pattern;
    return yearly;
}

RainfallData::SeasonTable RainfallData::seasonTable() const {
    // Covers the eight seasons and leaves out the yearly cell at position 8.
    SeasonTable table{};
    for (int i = 0; i < 8; ++i)
        table[i] = cell(i)->pattern;
    return table;
}

void RainfallData::applyPreset(const Xaml::Value& parameter) {
    auto* preset = objectOf<RainfallPreset>(parameter);
    DH_ASSERT(preset != nullptr, "could not cast rainfall preset");
    if (!preset)
        return;
    // The position of the name is the preset's index: "ARID" gives 3. An unknown name changes
    // nothing.
    const auto& names = RainfallPreset::names;
    const auto found = std::find(names.begin(), names.end(), preset->getValue());
    if (found == names.end())
        return;
    const Options options = SetRainfall::defaultOptions(static_cast<int>(found - names.begin()));
    seasonsChanged.emit(options.attributeMappings);
    for (int i = 0; i < 8; ++i)
        cell(i)->setPattern(options.attributeMappings[i]);
    optionsChanged.emit(options);
    // Moves the highlight to the yearly cell without emitting valueSelected.
    select(yearly);
}

void RainfallData::onCellClicked(RainfallSeasonData& clicked, const Xaml::Value& parameter, bool left) {
    if (!left) {
        if (!clicked.yearly)
            onRightClick(clicked);
        return;
    }
    // A click picks a pattern, not a single cell, so the other cells that share it light up too.
    select(clicked.pattern);
    valueSelected.emit(clicked.pattern);
    if (clicked.yearly)
        return;
    auto* grid = objectOf<Xaml::Grid>(parameter);
    if (!grid)
        return;
    // Recorded before the drag starts, so that dragSource can already answer while it begins, and
    // cleared again if the start is refused.
    dragCell = &clicked;
    dragElement = Xaml::Ptr<Xaml::UIElement>(grid);
    const auto effects = Xaml::DragDropEffects_Copy | Xaml::DragDropEffects_Move;
    if (!Xaml::DragDrop::DoDragDrop(grid, Xaml::Ptr<Xaml::BaseObject>(grid), effects)) {
        dragCell = nullptr;
        dragElement.Reset();
    }
}

RainfallSeasonData* RainfallData::dragSource() const {
    // dragCell stays set after a drag ends, so the element is asked whether it is still being
    // dragged.
    return dragElement && Xaml::DragDrop::IsDragging(dragElement.GetPtr()) ? dragCell : nullptr;
}

void RainfallData::onCellDragEntered(RainfallSeasonData& entered) {
    const RainfallSeasonData* source = dragSource();
    if (!source || entered.yearly)
        return;
    // Paints the source's pattern onto the cell. Dragging pattern 2 across two cells sets both to
    // 2 and emits the whole table twice.
    entered.setPattern(source->pattern);
    entered.setSelected(true);
    seasonsChanged.emit(seasonTable());
}

// Gives the cell the lowest pattern no other cell uses, so it can be edited by itself. With
// seasons 0, 0, 1 and the rest 0, a right click on the second finds 0, 1 and 8 taken and picks 2.
// Its own old pattern does not count as taken, so a cell may keep its number.
void RainfallData::onRightClick(RainfallSeasonData& clicked) {
    std::set<int> taken;
    for (int i = 0; i < seasons->Count(); ++i)
        if (cell(i)->position != clicked.position)
            taken.insert(cell(i)->pattern);
    int pattern = 0;
    while (taken.count(pattern))
        ++pattern;
    const int old = clicked.pattern;
    clicked.setPattern(pattern);
    select(pattern);
    // The copy carries the panel's own season table and advanced flag: the
    // world takes both from every record it applies.
    Options options = SetRainfall::copyOptions(old, pattern);
    // Read after setPattern, so the table already holds the new pattern.
    options.attributeMappings = seasonTable();
    options.rainfallAdvancedMode = advanced;
    optionsChanged.emit(options);
}

} // namespace Games::Components::GameUI
