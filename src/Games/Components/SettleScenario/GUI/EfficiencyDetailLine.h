/*
 * Declares a bindable line that shows a localised name, two value texts and a percentage, with a
 * flag for the calculation and a brush for the colour. A line is created with its name key alone
 * and filled through update.
 */
#pragma once

#include "Graphics/GUI/DHNoesis/LocalisedString.h"
#include "Graphics/GUI/Noesis/Data.h"
#include "Platform/Xaml/Media.h"

#include <string>

namespace Games::Components::SettleScenario {

// One line of a building's efficiency breakdown ("SettleScenarioEfficiencyDetailLine").
class EfficiencyDetailLine : public Noesis::Data {
public:
    explicit EfficiencyDetailLine(const std::string& nameKey);

    // Raises only the parts that changed.
    void update(const std::string& nameKey, const std::string& firstValue, const std::string& secondValue,
                const std::string& percentText, bool calculationVisible, const Xaml::Ptr<Xaml::SolidColorBrush>& colour);
    // Takes another line's values.
    void update(const EfficiencyDetailLine& other);

    const std::string& getName() const { return name.getValue(); }
    const std::string& getFirstValue() const { return first_value; }
    const std::string& getSecondValue() const { return second_value; }
    const std::string& getPercent() const { return percent; }

    // Public so that it can be registered directly as a property; change it through update, since
    // a plain write raises no notification.
    bool calculation_visible = false;
    Xaml::Ptr<Xaml::SolidColorBrush> multiplier_colour;

private:
    Graphics::GUI::DHNoesis::LocalisedString name;
    std::string first_value;
    std::string second_value;
    std::string percent;
};

} // namespace Games::Components::SettleScenario
