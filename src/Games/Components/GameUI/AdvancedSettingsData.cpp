/*
 * Converts the world's rainfall factor to a percentage for the panel when built, and back again on
 * each accepted change.
 */
#include "Games/Components/GameUI/AdvancedSettingsData.h"

#include "Simulation/Worlds/World.h"
#include "Util/Assert.h"

namespace Games::Components::GameUI {

AdvancedSettingsData::AdvancedSettingsData(Util::ObjectRegistry& registry) : registry(registry) {
    Xaml::Reflection::RegisterType<AdvancedSettingsData>(
        "GameUIAdvancedSettingsData", [](Xaml::TypeClassBuilder<AdvancedSettingsData>& builder) {
            builder.AddProperty("global_water_modifier", &AdvancedSettingsData::getGlobalWaterModifier,
                                &AdvancedSettingsData::setGlobalWaterModifier);
        });
    auto* world = registry.find<Simulation::Worlds::World>();
    DH_ASSERT(world != nullptr, "could not find simulation world");
    // A factor of 1.5 reads as 150; without a world the default of 100 stays.
    if (world)
        modifier = world->config.rainfall.globalRainfallModifier * 100.0f;
}

// An equal percentage returns early, raising nothing and leaving the world untouched. Otherwise
// the field is stored before the property is raised, so a binding reading the getter sees the new
// number.
void AdvancedSettingsData::setGlobalWaterModifier(float percent) {
    if (percent == modifier)
        return;
    modifier = percent;
    OnPropertyChanged("global_water_modifier");
    auto* world = registry.find<Simulation::Worlds::World>();
    DH_ASSERT(world != nullptr, "could not find simulation world");
    if (world)
        world->config.rainfall.globalRainfallModifier = percent / 100.0f;
}

} // namespace Games::Components::GameUI
