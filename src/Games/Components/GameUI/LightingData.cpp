/*
 * Links the lighting panel's two numbers to the display, in both directions. A write from the page
 * is stored, announced and then passed to the display, and refresh pulls the display's current
 * values through the same setters. The display manager is looked up on each call, so no pointer to
 * it is kept here.
 */
#include "Games/Components/GameUI/LightingData.h"

#include "Display/Manager.h"
#include "Util/Assert.h"

namespace Games::Components::GameUI {

LightingData::LightingData(Util::ObjectRegistry& registry) : registry(registry) {
    Xaml::Reflection::RegisterType<LightingData>("LightingData", [](Xaml::TypeClassBuilder<LightingData>& builder) {
        builder.AddProperty("time_of_day", &LightingData::getTimeOfDay, &LightingData::setTimeOfDay);
        builder.AddProperty("lighting_speed", &LightingData::getLightingSpeed, &LightingData::setLightingSpeed);
    });
}

void LightingData::setTimeOfDay(double hours) {
    timeOfDay = hours;
    OnPropertyChanged("time_of_day");
    auto* display = registry.find<Display::Manager>();
    DH_ASSERT(display != nullptr, "could not find display manager");
    // The panel's own value has already changed by now; without a manager it simply goes no
    // further.
    if (display)
        display->lighting.setHourOfDay(static_cast<float>(hours));
}

void LightingData::setLightingSpeed(double value) {
    lightingSpeed = value;
    OnPropertyChanged("lighting_speed");
    auto* display = registry.find<Display::Manager>();
    DH_ASSERT(display != nullptr, "could not find display manager");
    // The panel works in hundredths of a step: 25 on the panel becomes 0.25 here, and refresh
    // turns 0.25 back into 25.
    if (display)
        Display::lightingSpeed = static_cast<float>(value * 0.01);
}

void LightingData::refresh() {
    auto* display = registry.find<Display::Manager>();
    DH_ASSERT(display != nullptr, "could not find display manager");
    if (!display)
        return;
    setTimeOfDay(display->lighting.hourOfDay);
    setLightingSpeed(Display::lightingSpeed / 0.01f);
}

} // namespace Games::Components::GameUI
