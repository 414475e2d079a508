/*
 * Lets the player choose a point on the land while it is enabled. Each mouse move turns the cursor
 * into a cell and a position, stores them in point and moves the optional marker there; a click
 * does the same and emits picked, leaving the picker enabled. Escape emits cancelled and disables
 * it. The mouse listeners, the marker and the Escape connection are set up together in enable and
 * taken down together in disable.
 */
#include "Games/Components/PointPicker/PointPicker.h"

#include "Display/Extras/Manager.h"
#include "Display/LandPositionProvider.h"
#include "Graphics/Window.h"
#include "Simulation/Tools/HeightProvider.h"
#include "Util/Scale.h"

#include <fmt/format.h>

#include <algorithm>

namespace Games::Components {

namespace {

// The total height: land, water and ice, never below 0.
constexpr std::int32_t totalHeight = 2;
constexpr float markerScale = 3.0f;

} // namespace

PointPicker::PointPicker(int scale, Display::LandPositionProvider& landPositions,
                         Simulation::Tools::HeightProvider& heights, Graphics::Window& window, Display::Extras::Manager* markers)
    : scale(scale), landPositions(landPositions), heights(heights), window(window), markers(markers) {}

// The mouse and Escape handlers capture this, so they must be gone before the object is.
PointPicker::~PointPicker() { setEnabled(false); }

// Removal goes by name, so the result must be the same in disable as it was in enable.
std::string PointPicker::listenerName() const { return fmt::format("point_picker_{}", getId()); }

void PointPicker::setEnabled(bool value) {
    // Only a change of state acts, so enabling twice does not add a second marker or second
    // listeners.
    if (enabled && !value)
        disable();
    else if (!enabled && value)
        enable();
    enabled = value;
}

void PointPicker::enable() {
    const std::string name = listenerName();
    // The marker waits at the origin until the first mouse event places it.
    if (markers)
        markerId = markers->addExtra("cube", glm::vec3(0.0f)).id;
    window.addMouseMoveListener(name, [this](Kit::MouseEvent& event) { return mouseMoved(event); });
    window.addMouseClickListener(name, [this](Kit::MouseEvent& event) { return mouseClicked(event); });
    window.addListener(name, 0);
    auto connection = std::make_unique<Util::Listener>();
    window.getInput().escape.connect(*connection, [this](const bool&) { return escapePressed(); });
    escapeConnection = std::move(connection);
}

void PointPicker::disable() {
    window.removeListener(listenerName());
    // An id of -1 means that no marker exists.
    if (markers && markerId != -1)
        markers->removeExtra(markerId);
    markerId = -1;
    escapeConnection.reset();
}

bool PointPicker::mouseMoved(Kit::MouseEvent& event) {
    const glm::vec2 screen = window.toNormalisedPosition(event.getPos());
    const glm::vec3 land = landPositions.landPosition(screen);
    // x and z are the ground axes. Negative values are raised to 0 before the cell is looked up,
    // so (-5, 12) becomes (0, 12).
    const glm::vec2 clamped(std::max(0.0f, land.x), std::max(0.0f, land.z));
    const glm::ivec2 cell = heights.cell(clamped);
    const glm::vec2 offset = heights.waterOffset(cell);
    const glm::vec2 moved = glm::vec2(Util::Scale::multiply(cell, scale)) + Util::Scale::multiplyF(offset, scale);
    // The trip through integers drops the fraction, so 130.7 becomes 130 and the height is read at
    // whole coordinates.
    const glm::vec2 place = glm::vec2(glm::ivec2(moved));
    // Height is the middle component, so the second ground coordinate moves to z: place (130, 70)
    // with height 12 gives position (130, 12, 70).
    point = {{place.x, heights.height(place, totalHeight), place.y}, cell};
    if (markers && markerId != -1)
        if (Display::Extras::Extra* marker = markers->getExtra(markerId)) {
            marker->position = point.position;
            marker->scale = markerScale;
        }
    return true;
}

bool PointPicker::mouseClicked(Kit::MouseEvent& event) {
    // The point is worked out again from the click's own position, so picked does not report where
    // the last move ended.
    mouseMoved(event);
    picked.emit(point);
    return true;
}

bool PointPicker::escapePressed() {
    // Listeners get the last point worked out, and hear of the cancellation while the picker still
    // counts as enabled.
    cancelled.emit(point);
    setEnabled(false);
    return true;
}

} // namespace Games::Components
