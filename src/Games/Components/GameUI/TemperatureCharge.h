#pragma once

#include "Util/ObjectRegistry.h"

namespace Games::Components::GameUI {

// What the temperature panel needs of the settlement scenario: it registers
// itself under this type and prices (and charges) a change of the mean
// temperature. Without one every change is free.
class TemperatureCharge : public virtual Util::Object {
public:
    virtual bool chargeTemperatureChange(double change) = 0;
};

} // namespace Games::Components::GameUI
