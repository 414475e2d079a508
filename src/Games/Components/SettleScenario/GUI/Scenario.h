#pragma once

#include "Games/Components/SettleScenario/GUI/ObjectiveGUIData.h"
#include "Graphics/GUI/DHNoesis/LocalisedString.h"
#include "Graphics/GUI/Noesis/Data.h"
#include "Platform/Xaml/Collection.h"
#include "Platform/Xaml/DelegateCommand.h"
#include "Util/ObjectRegistry.h"
#include "Util/Signal.h"

#include <memory>
#include <string>
#include <vector>

namespace Xaml {
class FrameworkElement;
}

namespace Games::Components::SettleScenario {

// The HUD's scenario panel ("ScenarioGUIData"): the scenario's title,
// description and objectives, opened while the pointer is on its toolbar.
class ScenarioData : public Noesis::Data, public Util::Listener {
public:
    explicit ScenarioData(Util::ObjectRegistry& registry);

    void setTitle(const std::string& key);
    void setDescription(const std::string& key);
    void setComplete(bool value);
    void setVisible(bool value);
    void setObjectives(const std::vector<ObjectiveStatus>& list);

    const std::string& getTitle() const { return title.getValue(); }
    const std::string& getDescription() const { return description.getValue(); }
    Xaml::DelegateCommand* getClickCommand() const { return clickCommand.GetPtr(); }
    // Takes the HUD page's toolbar and details (what the page's Loaded
    // handler does), and the currency bar the details open below.
    void attachElements(Xaml::FrameworkElement* toolbar, Xaml::FrameworkElement* details,
                        Xaml::FrameworkElement* currencyBar = nullptr);
    Xaml::FrameworkElement* getDetails() const { return scenarioDetails; }

    Xaml::Ptr<Xaml::ObservableCollection<ObjectiveGUIData>> objectives;
    int objectives_achieved = 0;
    bool complete = false;
    bool visible = false;

    // The player asks to leave the scenario.
    Util::Signal<bool> clicked;
    // The pointer entered the scenario toolbar.
    Util::Signal<bool> detailsShown;

private:
    void watchHud();
    void showDetails();

    Util::ObjectRegistry& registry;
    Graphics::GUI::DHNoesis::LocalisedString title;
    Graphics::GUI::DHNoesis::LocalisedString description;
    Xaml::Ptr<Xaml::DelegateCommand> clickCommand;
    Xaml::FrameworkElement* scenarioToolbar = nullptr;
    Xaml::FrameworkElement* scenarioDetails = nullptr;
    Xaml::FrameworkElement* currencyBar = nullptr;
    // The HUD page may outlive this model: its handlers check this first.
    std::shared_ptr<int> alive = std::make_shared<int>(0);
};

} // namespace Games::Components::SettleScenario
