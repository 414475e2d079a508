/*
 * Turns the numbers of one breakdown line into display texts once, at construction, and lets an
 * existing line take over another's content. The toolbar relies on update to refresh its lines in
 * place, so a bound line object survives while its texts, picture and colour change.
 */
#include "Games/Components/SettleScenario/GUI/CurrencyDetailLine.h"

#include "Games/Components/SettleScenario/Names.h"
#include "Graphics/GUI/DHNoesis/Manager.h"

#include <fmt/format.h>

namespace Games::Components::SettleScenario {

// Amounts get a sign and two decimals, so 2.5 reads "+2.50". The multiplier is a factor cut to a
// whole percentage: 0.756 becomes 75.6 and reads "75%". The final amount is highlighted only above
// zero.
CurrencyDetailLine::CurrencyDetailLine(const CurrencyLineValues& values, const std::string& nameKey,
                                       Xaml::Ptr<Xaml::SolidColorBrush> colour)
    : final_amount(Xaml::MakePtr<Noesis::HighlightString>(fmt::format("{:+.2f}", values.finalAmount),
                                                          values.finalAmount > 0.0)),
      icon(Graphics::GUI::DHNoesis::loadImage(fmt::format("images/currency_{}.png", currencyName(values.currency)))),
      multiplier_colour(std::move(colour)), name(nameKey, "name", *this),
      base_amount(fmt::format("{:+.2f}", values.baseAmount)),
      multiplier(fmt::format("{:d}%", static_cast<int>(values.multiplier * 100.0))) {
    Xaml::Reflection::RegisterType<CurrencyDetailLine>(
        "SettleScenarioCurrencyDetailLine", [](Xaml::TypeClassBuilder<CurrencyDetailLine>& builder) {
            builder.AddProperty("name", &CurrencyDetailLine::getName);
            builder.AddProperty("base_amount", &CurrencyDetailLine::getBaseAmount);
            builder.AddProperty("multiplier", &CurrencyDetailLine::getMultiplier);
            builder.AddProperty("final_amount", &CurrencyDetailLine::getFinalAmount);
            builder.AddProperty("icon", &CurrencyDetailLine::icon);
            builder.AddProperty("multiplier_colour", &CurrencyDetailLine::multiplier_colour);
        });
}

void CurrencyDetailLine::update(const CurrencyDetailLine& other) {
    name.setKey(other.name.getKey());
    // The formatted texts are compared, not the numbers behind them, so a change hidden by
    // rounding raises nothing.
    if (other.base_amount != base_amount) {
        base_amount = other.base_amount;
        OnPropertyChanged("base_amount");
    }
    if (other.multiplier != multiplier) {
        multiplier = other.multiplier;
        OnPropertyChanged("multiplier");
    }
    // The contents are copied into the existing object, so final_amount itself stays the same and
    // needs no notification here.
    final_amount->assign(*other.final_amount);
    // Pictures and brushes are compared by pointer: an equal one in a different object still
    // counts as a change.
    if (other.icon.GetPtr() != icon.GetPtr()) {
        icon = other.icon;
        OnPropertyChanged("icon");
    }
    if (other.multiplier_colour.GetPtr() != multiplier_colour.GetPtr()) {
        multiplier_colour = other.multiplier_colour;
        OnPropertyChanged("multiplier_colour");
    }
}

} // namespace Games::Components::SettleScenario
