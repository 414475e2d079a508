#pragma once

#include "Util/ObjectRegistry.h"

namespace Games::Components::GameUI {

// What the sidebar's view buttons need of the camera component: it registers
// itself under this type, and a game without one leaves the view buttons to
// change only their icons.
class CameraModeSwitch : public virtual Util::Object {
public:
    static constexpr int terrain = 0;
    static constexpr int flying = 1;
    // The terrain camera with the game's interface hidden.
    static constexpr int cinematic = 4;

    virtual void setCameraMode(int mode) = 0;
    virtual int getCameraMode() const = 0;
};

} // namespace Games::Components::GameUI
