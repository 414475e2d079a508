#pragma once

#include "Util/ObjectRegistry.h"

namespace Games::Components::GameUI {

// The pole the display stands at a map corner while the player hovers that
// corner's temperature slider; the display registers itself under this type.
class CornerMarker : public virtual Util::Object {
public:
    virtual void showPole(int corner) = 0;
    virtual void hidePole() = 0;
};

} // namespace Games::Components::GameUI
