/*
 * Makes a currency choice bindable by exposing its localised name as "Text", while the currency
 * itself stays out of the registered properties and is read from C++.
 */
#include "Games/Components/SettleScenario/GUI/MillCurrency.h"

namespace Games::Components::SettleScenario {

MillCurrency::MillCurrency(const std::string& nameKey, CurrencyType currency)
    : text(nameKey, "Text", *this), currency(currency) {
    Xaml::Reflection::RegisterType<MillCurrency>("SettleScenarioMillCurrency",
                                                 [](Xaml::TypeClassBuilder<MillCurrency>& builder) {
                                                     builder.AddProperty("Text", &MillCurrency::getText);
                                                 });
}

} // namespace Games::Components::SettleScenario
