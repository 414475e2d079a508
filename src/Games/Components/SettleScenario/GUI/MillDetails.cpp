/*
 * Offers the mill's currencies as a list, tracks the chosen index and announces a new choice
 * through currencySelected. The production increase is a separate text, set from outside and only
 * displayed.
 */
#include "Games/Components/SettleScenario/GUI/MillDetails.h"

#include <fmt/format.h>

namespace Games::Components::SettleScenario {

namespace {

// FOOD, WOOD, STONE and IRON: what a mill's water can drive.
constexpr CurrencyType millCurrencies[] = {CurrencyType::FOOD, CurrencyType::WOOD, CurrencyType::STONE, CurrencyType::IRON};

} // namespace

MillDetails::MillDetails() : currencies(Xaml::MakePtr<Xaml::ObservableCollection<MillCurrency>>()) {
    Xaml::Reflection::RegisterType<MillDetails>("SettleScenarioMillDetails", [](Xaml::TypeClassBuilder<MillDetails>& builder) {
        builder.AddProperty("currencies", &MillDetails::currencies);
        builder.AddProperty("selected_currency_index", &MillDetails::getSelectedCurrencyIndex,
                            &MillDetails::setSelectedCurrencyIndex);
        builder.AddProperty("production_increase", &MillDetails::getProductionIncrease);
    });
    for (const CurrencyType currency : millCurrencies)
        currencies->Add(Xaml::MakePtr<MillCurrency>("currency_" + currencyName(currency), currency));
}

// The index starts at 0, FOOD, so choosing 0 first emits nothing. With four entries, 1 to 3 are
// accepted and 4 is ignored.
void MillDetails::setSelectedCurrencyIndex(std::int32_t index) {
    if (index == selectedIndex || index < 0 || index >= currencies->Count())
        return;
    selectedIndex = index;
    // selectedIndex is already updated, so a listener that asks for the index gets the new one,
    // and setting it again from there returns early.
    currencySelected.emit(currencies->Get(index)->getCurrency());
    OnPropertyChanged("selected_currency_index");
}

void MillDetails::setProductionIncrease(double value) {
    productionIncrease = fmt::format("{}", static_cast<long long>(value));
    OnPropertyChanged("production_increase");
}

} // namespace Games::Components::SettleScenario
