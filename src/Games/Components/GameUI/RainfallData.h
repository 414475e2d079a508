#pragma once

#include "Games/Components/GameUI/RainfallLegend.h"
#include "Games/Components/GameUI/RainfallPreset.h"
#include "Games/Components/GameUI/RainfallSeasonData.h"
#include "Graphics/GUI/Noesis/Data.h"
#include "Platform/Xaml/UIElement.h"
#include "Simulation/Data/Operations/SetRainfall.h"
#include "Util/ObjectRegistry.h"
#include "Util/Signal.h"

#include <array>
#include <cstdint>
#include <string>

namespace Games::Components::GameUI {

// The rainfall panel ("RainfallData"): the presets, the season table as
// eight cells plus the yearly one, and the legend. It never touches the
// world after construction: its three signals go, through the sidebar, to
// the world's editing controls.
class RainfallData : public Noesis::Data {
public:
    using SeasonTable = std::array<std::int32_t, 8>;
    using Options = Simulation::Data::Operations::SetRainfall::Options;
    // The pattern of the ninth cell, which stands for the whole year.
    static constexpr int yearly = 8;

    explicit RainfallData(Util::ObjectRegistry& registry);

    void setAdvanced(bool value);
    // Notifies every time.
    void setAdvancedVisible(bool value);
    // Raises "presets_enabled" only on a change.
    void setPresetsEnabled(bool value);
    bool getPresetsEnabled() const { return presets_enabled; }
    // Every cell whose pattern is the given one becomes selected, the rest not.
    void select(int pattern);
    // The pattern of the first selected cell in list order, else 8.
    int selectedValue() const;
    SeasonTable seasonTable() const;

    // What the page's cells and preset list call.
    void applyPreset(const Xaml::Value& parameter);
    void onCellClicked(RainfallSeasonData& cell, const Xaml::Value& parameter, bool left);
    void onCellDragEntered(RainfallSeasonData& cell);

    RainfallSeasonData* cell(int position) const { return seasons->Get(position); }
    Xaml::ObservableCollection<RainfallSeasonData>* getSeasons() const { return seasons.GetPtr(); }
    Xaml::ObservableCollection<RainfallPreset>* getPresets() const { return presets.GetPtr(); }
    Xaml::ObservableCollection<RainfallLegend>* getLegend() const { return legend.GetPtr(); }
    Xaml::DelegateCommand* getSetPreset() const { return setPreset.GetPtr(); }
    bool getAdvanced() const { return advanced; }
    std::string getOption() const { return {}; }

    Util::Signal<int> valueSelected;
    Util::Signal<SeasonTable> seasonsChanged;
    Util::Signal<Options> optionsChanged;

private:
    void onRightClick(RainfallSeasonData& cell);
    // The cell a drag started from, while that drag runs.
    RainfallSeasonData* dragSource() const;

    Xaml::Ptr<Xaml::ObservableCollection<RainfallSeasonData>> seasons;
    Xaml::Ptr<Xaml::ObservableCollection<RainfallPreset>> presets;
    Xaml::Ptr<Xaml::ObservableCollection<RainfallLegend>> legend;
    RainfallSeasonData* dragCell = nullptr;
    Xaml::Ptr<Xaml::UIElement> dragElement;
    Xaml::Ptr<Xaml::DelegateCommand> setPreset;
    bool advanced = false;
    bool presets_enabled = true;
    bool advanced_visible = true;
};

} // namespace Games::Components::GameUI
