/*
 * Turns mouse events on the window into a visible range from start to end, which kitCamera shows.
 * The handlers change the range at once, while step marks the pointer position from which the next
 * pan is measured.
 */
#pragma once

#include "Controls/Control.h"
#include "Controls/HighlightArgs.h"
#include "Platform/Kit/CameraOrtho.h"
#include "Platform/Kit/Rect.h"
#include "Util/Signal.h"

#include <glm/vec2.hpp>

#include <memory>
#include <string>

namespace Kit {
class MouseEvent;
}
namespace Graphics {
class Window;
}

namespace Controls {

// The time line's view: the wheel zooms around the cursor, a left drag pans
// within the bounds' x range, a right drag selects a span.
class PerformanceCamera : public Control {
public:
    PerformanceCamera(std::shared_ptr<Graphics::Window> window, Kit::Rectf bounds);
    ~PerformanceCamera() override;

    void step(const Simulation::Data::TimeElapsed& elapsed) override { lastPosition = mousePosition; }
    const Kit::CameraOrtho& getCinderCamera() const { return *kitCamera; }
    float getSpan() const { return end - start; }
    float getStart() const { return start; }
    float getEnd() const { return end; }

    bool mouseMove(Kit::MouseEvent& event);
    bool mouseDown(Kit::MouseEvent& event);
    bool mouseWheel(Kit::MouseEvent& event);
    bool mouseDrag(Kit::MouseEvent& event);

    // Raised on each right drag event with the press point first, so a drag to the left gives a
    // second value below the first.
    Util::Signal<HighlightArgs> highlighted;

    static constexpr const char* listenerName = "performance_camera";
    // A share of the visible span: at a span of 1024, ten pixels pan by about 3.3.
    static constexpr float panPerPixel = 0.000325f;

private:
    void updateKitCamera();
    float windowWidth() const;

    std::shared_ptr<Graphics::Window> window;
    Kit::Rectf bounds;
    std::shared_ptr<Kit::CameraOrtho> kitCamera;
    glm::ivec2 mousePosition{0}, lastPosition{0}, pressPosition{0};
    float start = 0, end = 1024;
};

} // namespace Controls
