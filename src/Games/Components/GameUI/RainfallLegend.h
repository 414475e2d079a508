#pragma once

#include "Graphics/GUI/Noesis/Data.h"
#include "Platform/Xaml/Media.h"

namespace Games::Components::GameUI {

// One entry of the rainfall view's legend ("RainfallLegend"): an amount and
// the colour the view gives it.
class RainfallLegend : public Noesis::Data {
public:
    RainfallLegend(int value, Xaml::Color colour);

    Xaml::SolidColorBrush* getColour() const { return colour.GetPtr(); }

    Xaml::Ptr<Xaml::SolidColorBrush> colour;
    int value;
};

} // namespace Games::Components::GameUI
