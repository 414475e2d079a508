#pragma once

#include "Games/Components/SettleScenario/GUI/CurrencyData.h"
#include "Games/Components/SettleScenario/GUI/CurrencyDetailLine.h"
#include "Games/Components/SettleScenario/GUI/EfficiencyDetailLine.h"
#include "Games/Components/SettleScenario/GUI/MillDetails.h"
#include "Graphics/GUI/DHNoesis/LocalisedString.h"
#include "Graphics/GUI/Noesis/Data.h"
#include "Platform/Xaml/Collection.h"
#include "Platform/Xaml/DelegateCommand.h"
#include "Util/ObjectRegistry.h"
#include "Util/Signal.h"

#include <array>
#include <functional>
#include <string>

namespace Games::Components::SettleScenario {

using CurrencyLines = Xaml::ObservableCollection<CurrencyDetailLine>;
using EfficiencyLines = Xaml::ObservableCollection<EfficiencyDetailLine>;
using CurrencyAmounts = std::array<double, 9>;

// The panel of the building under the cursor or chosen
// ("SettleScenarioBuildingHover"): what it makes and uses, how well it
// works, what an action on it costs, and the buttons for those actions. One
// panel serves every building; the scenario refills it each frame.
class BuildingHover : public Noesis::Data, public Util::Listener {
public:
    // Remove, move, upgrade, then the hovers of those three and the end of a hover.
    using Handlers = std::array<std::function<void()>, 7>;

    BuildingHover(Util::ObjectRegistry& registry, const std::string& nameKey, Handlers handlers);

    void setName(const std::string& key);
    void setDistance(const std::string& text);
    // What makes the distance dear, under it; hidden when empty.
    void setDistanceExplanation(const std::string& text);
    void setCostExplanation(const std::string& key);
    void setBuildingExplanation(const std::string& key);
    // Levels 1 to 4 have a picture; any other is ignored.
    void setLevel(unsigned level);
    void setButtonsVisible(bool value);
    void setUpgradeEnabled(bool value);
    void setEnabledButton(bool value);
    // Also the page's toggle: either way `enabledChanged` follows.
    void setEnabled(bool value);
    void setProductionIncrease(double value) { mill->setProductionIncrease(value); }
    // Lists of the shown length are copied into the shown lines.
    void setLines(const Xaml::Ptr<CurrencyLines>& details, const Xaml::Ptr<EfficiencyLines>& efficiencies);
    // Rebuilt only when an amount differs from the shown ones.
    void setCostAmounts(const CurrencyAmounts& amounts);

    const std::string& getName() const { return name.getValue(); }
    const std::string& getDistance() const { return distance; }
    const std::string& getDistanceExplanation() const { return distanceExplanation; }
    const std::string& getCostExplanation() const { return costExplanation.getValue(); }
    const std::string& getBuildingExplanation() const { return buildingExplanation.getValue(); }
    bool getEnabled() const { return enabled; }
    Xaml::DelegateCommand* command(int index) const { return commands[size_t(index)].GetPtr(); }

    Xaml::Ptr<CurrencyLines> detail_lines;
    Xaml::Ptr<EfficiencyLines> efficiency_lines;
    bool production_visible = true;
    bool distance_explained = false;
    bool efficiency_visible = true;
    Xaml::Ptr<Xaml::ObservableCollection<CurrencyData>> cost_amounts;
    Xaml::Ptr<Xaml::BitmapImage> level_icon;
    bool buttons_visible = true;
    Xaml::Ptr<MillDetails> mill;
    bool upgrade_enabled = false;
    bool enabled_button = true;

    Util::Signal<CurrencyType> millCurrencyChanged;
    Util::Signal<bool> enabledChanged;

private:
    template <int Index>
    Xaml::DelegateCommand* commandAt() const {
        return commands[Index].GetPtr();
    }
    void setFlag(bool& field, bool value, const char* property);

    Util::ObjectRegistry& registry;
    Graphics::GUI::DHNoesis::LocalisedString name;
    std::string distance;
    std::string distanceExplanation;
    Graphics::GUI::DHNoesis::LocalisedString costExplanation;
    Graphics::GUI::DHNoesis::LocalisedString buildingExplanation;
    bool enabled = true;
    Handlers handlers;
    std::array<Xaml::Ptr<Xaml::DelegateCommand>, 7> commands;
    CurrencyAmounts shownCosts{};
    int level = 0;
};

} // namespace Games::Components::SettleScenario
