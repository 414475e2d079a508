#pragma once

#include "Games/Components/SettleScenario/GUI/BuildingHover.h"
#include "Games/Components/SettleScenario/GUI/Scenario.h"
#include "Graphics/GUI/DHNoesis/Data/LocalisationData.h"
#include "Graphics/GUI/Noesis/Data.h"
#include "Platform/Xaml/DelegateCommand.h"
#include "Util/ObjectRegistry.h"
#include "Util/Signal.h"

namespace Games::Components::SettleScenario {

// The scenario overlay's root view model ("SettleScenarioOverlayPageData"):
// the building panel, the scenario panel for the completion message, and
// that message's two buttons.
class OverlayPageData : public Noesis::Data {
public:
    OverlayPageData(Util::ObjectRegistry& registry, BuildingHover::Handlers handlers);

    void setScenario(ScenarioData* value);

    BuildingHover& getHover() const { return *building_hover; }
    Xaml::DelegateCommand* getContinueCommand() const { return continueCommand.GetPtr(); }
    Xaml::DelegateCommand* getExitCommand() const { return exitCommand.GetPtr(); }

    Xaml::Ptr<BuildingHover> building_hover;
    Xaml::Ptr<Graphics::GUI::DHNoesis::LocalisationData> localisation;
    // Not owned: the scenario component keeps it.
    Xaml::Ptr<ScenarioData> scenario;

    Util::Signal<bool> continueClicked;
    Util::Signal<bool> exitClicked;

private:
    Xaml::Ptr<Xaml::DelegateCommand> continueCommand;
    Xaml::Ptr<Xaml::DelegateCommand> exitCommand;
};

} // namespace Games::Components::SettleScenario
