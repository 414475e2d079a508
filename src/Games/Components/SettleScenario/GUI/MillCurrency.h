/*
 * Pairs a localised label with the currency it stands for, so that MillDetails can show the label
 * in a list and report the currency when its index is chosen.
 */
#pragma once

#include "Games/Components/SettleScenario/Names.h"
#include "Graphics/GUI/DHNoesis/LocalisedString.h"
#include "Graphics/GUI/Noesis/Data.h"

#include <string>

namespace Games::Components::SettleScenario {

// A currency a mill can be set to ("SettleScenarioMillCurrency").
class MillCurrency : public Noesis::Data {
public:
    MillCurrency(const std::string& nameKey, CurrencyType currency);

    const std::string& getText() const { return text.getValue(); }
    CurrencyType getCurrency() const { return currency; }

private:
    Graphics::GUI::DHNoesis::LocalisedString text;
    CurrencyType currency;
};

} // namespace Games::Components::SettleScenario
