#pragma once

#include "Util/Cameras/MotionCameraViewPoint.h"
#include "Graphics/GUI/Interface.h"
#include "Util/Signal.h"

#include <vector>

namespace Games::Components::Camera {

// The developer window in which the motion camera's view points are edited
// and played. It only raises signals: the camera component switches the
// cameras when they fire, in the middle of the window's drawing.
class MotionGUI : public Graphics::GUI::Interface {
public:
    using ViewPoint = Controls::MotionCameraViewPoint;

    MotionGUI() = default;

    void draw(const glm::ivec2& windowSize, const Simulation::Data::TimeElapsed& time) override;

    // An index past the end (a negative one too) is reported and changes nothing.
    void setViewPoint(const ViewPoint& point, int index);

    // Two points at the default view that take no time.
    std::vector<ViewPoint> viewPoints = std::vector<ViewPoint>(2);

    Util::Signal<bool> startPressed;
    // With the index of the view point whose button was pressed.
    Util::Signal<int> setFromCurrentPressed;
    Util::Signal<bool> exitPressed;

private:
    void drawViewPoint(int index);
};

} // namespace Games::Components::Camera
