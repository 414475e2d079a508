/*
 * Forwards the corner marker's two calls to the display, adding no state or checks.
 */
#include "Games/Components/GameUI/DisplayCornerMarker.h"

#include "Display/Manager.h"

namespace Games::Components::GameUI {

void DisplayCornerMarker::showPole(int corner) { display.showPole(corner); }

void DisplayCornerMarker::hidePole() { display.hidePole(); }

} // namespace Games::Components::GameUI
