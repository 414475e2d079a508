#pragma once

#include "Games/Components/GameUI/CornerMarker.h"

namespace Display {
class Manager;
}

namespace Games::Components::GameUI {

// The temperature panel's corner marker is the display's map pole.
class DisplayCornerMarker : public CornerMarker {
public:
    explicit DisplayCornerMarker(Display::Manager& display) : display(display) {}

    void showPole(int corner) override;
    void hidePole() override;

private:
    Display::Manager& display;
};

} // namespace Games::Components::GameUI
