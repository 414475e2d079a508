/*
 * Holds the state behind the building panel and tells the page when a part of it changes. The
 * scenario pushes values in through the setters, most of which compare with what is shown first,
 * because the refill comes every frame and needless notices would make the page rebuild. Clicks
 * travel the other way: a command runs the handler of the same index, and the page's switch and
 * the mill's choice leave as signals. Fields are written before their notice is raised, so a page
 * that reads back at once gets the new value.
 */
#include "Games/Components/SettleScenario/GUI/BuildingHover.h"

#include "Graphics/GUI/DHNoesis/Manager.h"

#include <fmt/format.h>

namespace Games::Components::SettleScenario {

namespace {

// The index ties three arrays together: name i is bound to commands[i], which runs handlers[i].
// Reordering one means reordering the others.
constexpr const char* commandNames[7] = {"remove_command",     "move_command",          "upgrade_command",
                                         "remove_hover_command", "move_hover_command", "upgrade_hover_command",
                                         "unhover_command"};

// Copies a new list into the shown one when the lengths match, so the page
// keeps its items; otherwise the new list is shown. Says whether the shown
// list has items.
template <typename Lines>
bool mergeLines(Xaml::Ptr<Lines>& shown, const Xaml::Ptr<Lines>& incoming) {
    // Lists of equal length, two empty ones included, keep the shown items and only update them.
    // On the first call nothing is shown yet, so the incoming list is adopted. A null incoming
    // list clears the shown one and gives false.
    if (shown && incoming && shown->Count() == incoming->Count()) {
        for (int i = 0; i < incoming->Count(); ++i)
            shown->Get(i)->update(*incoming->Get(i));
    } else {
        shown = incoming;
    }
    return shown && shown->Count() > 0;
}

} // namespace

BuildingHover::BuildingHover(Util::ObjectRegistry& registry, const std::string& nameKey, Handlers handlers)
    : mill(Xaml::MakePtr<MillDetails>()), registry(registry), name(nameKey, "name", *this),
      costExplanation("cost_explanation_cost", "cost_explanation", *this),
      buildingExplanation("_blank", "building_explanation", *this), handlers(std::move(handlers)) {
    // The strings here must match those given to OnPropertyChanged, or the page won't refresh that
    // property.
    Xaml::Reflection::RegisterType<BuildingHover>("SettleScenarioBuildingHover", [](Xaml::TypeClassBuilder<BuildingHover>& builder) {
        builder.AddProperty("name", &BuildingHover::getName);
        builder.AddProperty("detail_lines", &BuildingHover::detail_lines);
        builder.AddProperty("efficiency_lines", &BuildingHover::efficiency_lines);
        builder.AddProperty("distance", &BuildingHover::getDistance);
        builder.AddProperty("distance_explanation", &BuildingHover::getDistanceExplanation);
        builder.AddProperty("distance_explained", &BuildingHover::distance_explained);
        builder.AddProperty("production_visible", &BuildingHover::production_visible);
        builder.AddProperty("efficiency_visible", &BuildingHover::efficiency_visible);
        // A property getter takes no argument, so the index is fixed at compile time by the
        // template.
        builder.AddProperty(commandNames[0], &BuildingHover::commandAt<0>);
        builder.AddProperty(commandNames[1], &BuildingHover::commandAt<1>);
        builder.AddProperty(commandNames[2], &BuildingHover::commandAt<2>);
        builder.AddProperty(commandNames[3], &BuildingHover::commandAt<3>);
        builder.AddProperty(commandNames[4], &BuildingHover::commandAt<4>);
        builder.AddProperty(commandNames[5], &BuildingHover::commandAt<5>);
        builder.AddProperty(commandNames[6], &BuildingHover::commandAt<6>);
        builder.AddProperty("cost_amounts", &BuildingHover::cost_amounts);
        builder.AddProperty("cost_explanation", &BuildingHover::getCostExplanation);
        builder.AddProperty("level_icon", &BuildingHover::level_icon);
        builder.AddProperty("buttons_visible", &BuildingHover::buttons_visible);
        builder.AddProperty("mill", &BuildingHover::mill);
        builder.AddProperty("upgrade_enabled", &BuildingHover::upgrade_enabled);
        // The only property here with a setter: the page's switch writes through setEnabled and so
        // emits the signal too.
        builder.AddProperty("enabled", &BuildingHover::getEnabled, &BuildingHover::setEnabled);
        builder.AddProperty("building_explanation", &BuildingHover::getBuildingExplanation);
        builder.AddProperty("enabled_button", &BuildingHover::enabled_button);
    });
    for (size_t i = 0; i < commands.size(); ++i) {
        commands[i] = Xaml::MakePtr<Xaml::DelegateCommand>();
        commands[i]->SetExecuteFunc([this, i](const Xaml::Value&) {
            // this->handlers is the member; the bare name would be the constructor's parameter,
            // already moved from. An empty function is skipped, so a caller may leave a command
            // without a handler.
            if (this->handlers[i])
                this->handlers[i]();
        });
    }
    mill->currencySelected.connect(*this, [this](const CurrencyType& currency) { millCurrencyChanged.emit(currency); });
    // The level starts at 0, so this call isn't taken for a repeat and loads the first picture.
    setLevel(1);
}

void BuildingHover::setName(const std::string& key) { name.setKey(key); }

void BuildingHover::setDistance(const std::string& text) {
    distance = text;
    OnPropertyChanged("distance");
}

void BuildingHover::setDistanceExplanation(const std::string& text) {
    // An early return is enough for the flag too, since it changes only together with the text:
    // both start out empty and false.
    if (text == distanceExplanation)
        return;
    distanceExplanation = text;
    OnPropertyChanged("distance_explanation");
    setFlag(distance_explained, !text.empty(), "distance_explained");
}

void BuildingHover::setCostExplanation(const std::string& key) { costExplanation.setKey(key); }

void BuildingHover::setBuildingExplanation(const std::string& key) { buildingExplanation.setKey(key); }

void BuildingHover::setLevel(unsigned value) {
    // A negative level cast to unsigned becomes very large and is ignored here like any other
    // above 4, leaving the old picture.
    if (int(value) == level || value < 1 || value > 4)
        return;
    level = int(value);
    level_icon = Graphics::GUI::DHNoesis::loadImage(fmt::format("images/building_level_{}.png", value));
    OnPropertyChanged("level_icon");
}

void BuildingHover::setFlag(bool& field, bool value, const char* property) {
    if (field == value)
        return;
    field = value;
    OnPropertyChanged(property);
}

void BuildingHover::setButtonsVisible(bool value) { setFlag(buttons_visible, value, "buttons_visible"); }
void BuildingHover::setUpgradeEnabled(bool value) { setFlag(upgrade_enabled, value, "upgrade_enabled"); }
void BuildingHover::setEnabledButton(bool value) { setFlag(enabled_button, value, "enabled_button"); }

void BuildingHover::setEnabled(bool value) {
    // Besides saving notices, this ends the loop when a listener sets the same value again.
    if (value == enabled)
        return;
    enabled = value;
    OnPropertyChanged("enabled");
    enabledChanged.emit(value);
}

void BuildingHover::setLines(const Xaml::Ptr<CurrencyLines>& details, const Xaml::Ptr<EfficiencyLines>& efficiencies) {
    // Merging changes detail_lines in place or replaces it, so the notice is raised in both cases.
    // The section's visibility follows from whether items remain.
    const bool production = mergeLines(detail_lines, details);
    OnPropertyChanged("detail_lines");
    setFlag(production_visible, production, "production_visible");
    const bool efficiency = mergeLines(efficiency_lines, efficiencies);
    OnPropertyChanged("efficiency_lines");
    setFlag(efficiency_visible, efficiency, "efficiency_visible");
}

void BuildingHover::setCostAmounts(const CurrencyAmounts& amounts) {
    // shownCosts starts at all zeros, so cost_amounts stays null until the first amount other than
    // zero arrives.
    if (amounts == shownCosts)
        return;
    cost_amounts = Xaml::MakePtr<Xaml::ObservableCollection<CurrencyData>>();
    for (size_t currency = 0; currency < amounts.size(); ++currency) {
        // The position in the array is the currency, and zeros get no item: amounts of 0, 5, 0 and
        // zeros after give one entry, for currency 1. All zeros after a shown cost give an empty
        // list.
        if (amounts[currency] == 0.0)
            continue;
        const std::string name = currencyName(CurrencyType(currency));
        auto item = Xaml::MakePtr<CurrencyData>("", Graphics::GUI::DHNoesis::loadImage("images/currency_" + name + ".png"),
                                                CurrencyType(currency), nullptr, nullptr);
        item->setValues(float(amounts[currency]), 0.0f);
        cost_amounts->Add(item);
    }
    shownCosts = amounts;
    OnPropertyChanged("cost_amounts");
}

} // namespace Games::Components::SettleScenario
