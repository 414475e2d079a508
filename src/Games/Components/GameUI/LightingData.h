#pragma once

#include "Graphics/GUI/Noesis/Data.h"
#include "Util/ObjectRegistry.h"

namespace Games::Components::GameUI {

// The lighting panel ("LightingData"): the display's hour of day and how
// fast it runs, shown as the display's step per update × 100.
class LightingData : public Noesis::Data {
public:
    explicit LightingData(Util::ObjectRegistry& registry);

    void setTimeOfDay(double hours);
    void setLightingSpeed(double value);
    // Reads both back from the display.
    void refresh();

    double getTimeOfDay() const { return timeOfDay; }
    double getLightingSpeed() const { return lightingSpeed; }

private:
    double timeOfDay = 6.0;
    double lightingSpeed = 0.0;
    Util::ObjectRegistry& registry;
};

} // namespace Games::Components::GameUI
