#pragma once

#include "Graphics/GUI/Noesis/Data.h"
#include "Util/ObjectRegistry.h"

namespace Games::Components::GameUI {

// The advanced panel ("GameUIAdvancedSettingsData"): the world's rainfall
// modifier, shown and taken in percent. Read from the world once, when built.
class AdvancedSettingsData : public Noesis::Data {
public:
    explicit AdvancedSettingsData(Util::ObjectRegistry& registry);

    void setGlobalWaterModifier(float percent);
    float getGlobalWaterModifier() const { return modifier; }

private:
    Util::ObjectRegistry& registry;
    float modifier = 100.0f;
};

} // namespace Games::Components::GameUI
