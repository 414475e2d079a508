/*
 * Keeps the bindable texts, colour and visibility flag of one efficiency line up to date. The
 * texts arrive ready formatted, and both forms of update end in the same field-by-field
 * comparison, so a refresh with identical values raises none of the properties compared here.
 */
#include "Games/Components/SettleScenario/GUI/EfficiencyDetailLine.h"

namespace Games::Components::SettleScenario {

namespace {

// Writes the field before raising the property, so a listener that reads it back gets the new
// text. The property name must match the one registered in the constructor.
template <typename Owner>
void store(Owner& owner, std::string& field, const std::string& value, const char* property) {
    if (field == value)
        return;
    field = value;
    owner.OnPropertyChanged(property);
}

} // namespace

// Only the name is set here; the value texts stay empty and the calculation hidden until the first
// update.
EfficiencyDetailLine::EfficiencyDetailLine(const std::string& nameKey) : name(nameKey, "name", *this) {
    Xaml::Reflection::RegisterType<EfficiencyDetailLine>(
        "SettleScenarioEfficiencyDetailLine", [](Xaml::TypeClassBuilder<EfficiencyDetailLine>& builder) {
            builder.AddProperty("name", &EfficiencyDetailLine::getName);
            builder.AddProperty("first_value", &EfficiencyDetailLine::getFirstValue);
            builder.AddProperty("second_value", &EfficiencyDetailLine::getSecondValue);
            builder.AddProperty("percent", &EfficiencyDetailLine::getPercent);
            builder.AddProperty("calculation_visible", &EfficiencyDetailLine::calculation_visible);
            builder.AddProperty("multiplier_colour", &EfficiencyDetailLine::multiplier_colour);
        });
}

void EfficiencyDetailLine::update(const std::string& nameKey, const std::string& firstValue,
                                  const std::string& secondValue, const std::string& percentText,
                                  bool calculationVisible, const Xaml::Ptr<Xaml::SolidColorBrush>& colour) {
    name.setKey(nameKey);
    store(*this, first_value, firstValue, "first_value");
    store(*this, second_value, secondValue, "second_value");
    store(*this, percent, percentText, "percent");
    if (calculationVisible != calculation_visible) {
        calculation_visible = calculationVisible;
        OnPropertyChanged("calculation_visible");
    }
    // Compared by pointer, so passing the same brush object again raises nothing, while an equal
    // copy does.
    if (colour.GetPtr() != multiplier_colour.GetPtr()) {
        multiplier_colour = colour;
        OnPropertyChanged("multiplier_colour");
    }
}

// Forwards to the longer overload so that the rules for detecting changes live in one place.
void EfficiencyDetailLine::update(const EfficiencyDetailLine& other) {
    update(other.name.getKey(), other.first_value, other.second_value, other.percent, other.calculation_visible,
           other.multiplier_colour);
}

} // namespace Games::Components::SettleScenario
