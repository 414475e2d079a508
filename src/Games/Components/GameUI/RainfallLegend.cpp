/*
 * Pairs a rainfall amount with a brush made once from its colour, and registers both under the
 * names the page's legend binds to.
 */
#include "Games/Components/GameUI/RainfallLegend.h"

namespace Games::Components::GameUI {

RainfallLegend::RainfallLegend(int value, Xaml::Color colour)
    : colour(Xaml::MakePtr<Xaml::SolidColorBrush>(colour)), value(value) {
    Xaml::Reflection::RegisterType<RainfallLegend>("RainfallLegend", [](Xaml::TypeClassBuilder<RainfallLegend>& builder) {
        builder.AddProperty("value", &RainfallLegend::value);
        builder.AddProperty("colour", &RainfallLegend::getColour);
    });
}

} // namespace Games::Components::GameUI
