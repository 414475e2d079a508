#pragma once

#include "Games/Components/Component.h"
#include "Util/HasId.h"
#include "Util/Signal.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace Display {
class LandPositionProvider;
}
namespace Display::Extras {
class Manager;
}
namespace Graphics {
class Window;
}
namespace Kit {
class MouseEvent;
}
namespace Simulation::Tools {
class HeightProvider;
}

namespace Games::Components {

// Lets a developer pick a point of the land with the mouse: while enabled a
// cube follows the land under the pointer, a click reports the point and
// Escape gives up.
class PointPicker : public Component, public Util::HasId<PointPicker> {
public:
    struct Point {
        // World units: x, the total height there, z.
        glm::vec3 position{0.0f};
        glm::ivec2 cell{0};
    };

    // Without the display's extras the picker works the same but shows no cube.
    PointPicker(int scale, Display::LandPositionProvider& landPositions, Simulation::Tools::HeightProvider& heights,
                Graphics::Window& window, Display::Extras::Manager* markers);
    ~PointPicker() override;

    void setEnabled(bool value);
    bool isEnabled() const { return enabled; }
    const Point& getPoint() const { return point; }
    std::int64_t getMarkerId() const { return markerId; }
    std::string listenerName() const;

    // The picker stays enabled after a pick; its owner decides.
    Util::Signal<Point> picked;
    // With the last point seen; the picker has disabled itself.
    Util::Signal<Point> cancelled;

private:
    void enable();
    void disable();
    bool mouseMoved(Kit::MouseEvent& event);
    bool mouseClicked(Kit::MouseEvent& event);
    bool escapePressed();

    int scale;
    Display::LandPositionProvider& landPositions;
    Simulation::Tools::HeightProvider& heights;
    Graphics::Window& window;
    Display::Extras::Manager* markers;
    std::int64_t markerId = -1;
    bool enabled = false;
    Point point;
    std::unique_ptr<Util::Listener> escapeConnection;
};

} // namespace Games::Components
