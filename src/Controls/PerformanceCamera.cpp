#include "Controls/PerformanceCamera.h"

#include "Graphics/Window.h"
#include "Platform/Kit/Events.h"

#include <algorithm>

namespace Controls {

PerformanceCamera::PerformanceCamera(std::shared_ptr<Graphics::Window> gameWindow, Kit::Rectf bounds)
    : window(std::move(gameWindow)), bounds(bounds), kitCamera(std::make_shared<Kit::CameraOrtho>()) {
    updateKitCamera();
    window->addMouseWheelListener(listenerName, [this](Kit::MouseEvent& e) { return mouseWheel(e); });
    window->addMouseMoveListener(listenerName, [this](Kit::MouseEvent& e) { return mouseMove(e); });
    window->addMouseDragListener(listenerName, [this](Kit::MouseEvent& e) { return mouseDrag(e); });
    window->addMouseDownListener(listenerName, [this](Kit::MouseEvent& e) { return mouseDown(e); });
    window->addListener(listenerName, 0);
}

PerformanceCamera::~PerformanceCamera() { window->removeListener(listenerName); }

// Looking straight down, the vertical cannot be the up of the picture: north
// (-z) is, so time runs to the right and the first thread's band is on top.
void PerformanceCamera::updateKitCamera() {
    kitCamera->setOrtho(start, end, 0.0f, 1024.0f, -512.0f, 512.0f);
    kitCamera->lookAt(glm::vec3(0, 128, 576), glm::vec3(0, 0, 576), glm::vec3(0, 0, -1));
}

float PerformanceCamera::windowWidth() const { return float(window->getAppWindow()->getWidth()); }

bool PerformanceCamera::mouseMove(Kit::MouseEvent& event) {
    mousePosition = event.getPos();
    return false;
}

// The press is left unconsumed: the game window hands drags on only after a
// press nobody took, and panning and highlighting are drags.
bool PerformanceCamera::mouseDown(Kit::MouseEvent& event) {
    pressPosition = event.getPos();
    return false;
}

bool PerformanceCamera::mouseWheel(Kit::MouseEvent& event) {
    const float k = -event.getWheelIncrement() * 0.25f;
    const float span = end - start;
    const float r = float(mousePosition.x) / windowWidth();
    const float newStart = start - span * r * k;
    const float newEnd = end + (1.0f - r) * span * k;
    if (newEnd - newStart > 0.01f) {
        start = std::max(bounds.x1, newStart);
        end = std::min(bounds.x2, newEnd);
        updateKitCamera();
    }
    return true;
}

bool PerformanceCamera::mouseDrag(Kit::MouseEvent& event) {
    mousePosition = event.getPos();
    const float span = end - start;
    if (event.isLeftDown()) {
        const float d = float(event.getPos().x - lastPosition.x) * span * panPerPixel;
        if (start - d >= bounds.x1 && end - d <= bounds.x2) {
            start -= d;
            end -= d;
        }
        updateKitCamera();
        return true;
    }
    if (event.isRightDown()) {
        const float w = windowWidth();
        highlighted.emit({start + float(pressPosition.x) / w * span, start + float(mousePosition.x) / w * span});
        return true;
    }
    return false;
}

} // namespace Controls
