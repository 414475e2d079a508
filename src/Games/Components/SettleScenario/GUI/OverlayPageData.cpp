/*
 * Builds the overlay's root view model: it registers the properties a page can bind to and wires
 * the two commands to signals. Commands go outward, as running one emits continueClicked or
 * exitClicked for whoever is connected. The scenario comes in through setScenario after
 * construction and is null until then.
 */
#include "Games/Components/SettleScenario/GUI/OverlayPageData.h"

#include "Graphics/GUI/DHNoesis/Localisation.h"

namespace Games::Components::SettleScenario {

OverlayPageData::OverlayPageData(Util::ObjectRegistry& registry, BuildingHover::Handlers handlers)
    : building_hover(Xaml::MakePtr<BuildingHover>(registry, "building_FARM", std::move(handlers))),
      localisation(Graphics::GUI::DHNoesis::Localisation::instance().getData()),
      continueCommand(Xaml::MakePtr<Xaml::DelegateCommand>()), exitCommand(Xaml::MakePtr<Xaml::DelegateCommand>()) {
    Xaml::Reflection::RegisterType<OverlayPageData>(
        "SettleScenarioOverlayPageData", [](Xaml::TypeClassBuilder<OverlayPageData>& builder) {
            builder.AddProperty("building_hover", &OverlayPageData::building_hover);
            builder.AddProperty("localisation", &OverlayPageData::localisation);
            builder.AddProperty("scenario", &OverlayPageData::scenario);
            builder.AddProperty("continue_command", &OverlayPageData::getContinueCommand);
            builder.AddProperty("exit_command", &OverlayPageData::getExitCommand);
        });
    // Both handlers capture this, drop the command's parameter and emit true, so a listener learns
    // only that the command ran.
    continueCommand->SetExecuteFunc([this](const Xaml::Value&) { continueClicked.emit(true); });
    exitCommand->SetExecuteFunc([this](const Xaml::Value&) { exitClicked.emit(true); });
}

// The field changes without the binding seeing it, so the notification must follow the assignment
// and use the registered name "scenario".
void OverlayPageData::setScenario(ScenarioData* value) {
    scenario = Xaml::Ptr<ScenarioData>(value);
    OnPropertyChanged("scenario");
}

} // namespace Games::Components::SettleScenario
