#pragma once

#include "Graphics/GUI/DHNoesis/LocalisedString.h"
#include "Games/Components/SettleScenario/Names.h"
#include "Graphics/GUI/Noesis/Data.h"
#include "Graphics/GUI/Noesis/HighlightString.h"
#include "Platform/Xaml/Media.h"

#include <cstdint>
#include <string>

namespace Games::Components::SettleScenario {

// What a breakdown line is made from: the amount before and after the
// building's efficiency, that efficiency, and the currency pictured.
struct CurrencyLineValues {
    double baseAmount = 0.0;
    double finalAmount = 0.0;
    double multiplier = 1.0;
    CurrencyType currency = CurrencyType::NOTHING;
};

// One line of a currency breakdown ("SettleScenarioCurrencyDetailLine").
class CurrencyDetailLine : public Noesis::Data {
public:
    // The colour is the text-colour brush of the line's class.
    CurrencyDetailLine(const CurrencyLineValues& values, const std::string& nameKey,
                       Xaml::Ptr<Xaml::SolidColorBrush> colour);

    // Takes the other line's texts, picture and colour, raising only what changed.
    void update(const CurrencyDetailLine& other);

    const std::string& getName() const { return name.getValue(); }
    const std::string& getNameKey() const { return name.getKey(); }
    const std::string& getBaseAmount() const { return base_amount; }
    const std::string& getMultiplier() const { return multiplier; }
    Noesis::HighlightString* getFinalAmount() const { return final_amount.GetPtr(); }

    Xaml::Ptr<Noesis::HighlightString> final_amount;
    Xaml::Ptr<Xaml::BitmapImage> icon;
    Xaml::Ptr<Xaml::SolidColorBrush> multiplier_colour;

private:
    Graphics::GUI::DHNoesis::LocalisedString name;
    std::string base_amount;
    std::string multiplier;
};

} // namespace Games::Components::SettleScenario
