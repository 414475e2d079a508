/*
 * Builds the list of rainfall presets, giving each its raw name as value and a text looked up
 * under "rainfall_" plus that name, such as "rainfall_ARID".
 */
#include "Games/Components/GameUI/RainfallPreset.h"

namespace Games::Components::GameUI {

RainfallPreset::RainfallPreset(const std::string& name) : text("rainfall_" + name, "Text", *this), value(name) {
    Xaml::Reflection::RegisterType<RainfallPreset>("RainfallPreset", [](Xaml::TypeClassBuilder<RainfallPreset>& builder) {
        builder.AddProperty("Text", &RainfallPreset::getText);
        builder.AddProperty("value", &RainfallPreset::getValue);
    });
}

Xaml::Ptr<Xaml::ObservableCollection<RainfallPreset>> makeRainfallPresets() {
    auto presets = Xaml::MakePtr<Xaml::ObservableCollection<RainfallPreset>>();
    // RainfallPreset::names sets the order; RainfallData::applyPreset turns the name back into its
    // index.
    for (const char* name : RainfallPreset::names)
        presets->Add(Xaml::MakePtr<RainfallPreset>(name));
    return presets;
}

} // namespace Games::Components::GameUI
