#include "Games/Timeline.h"

#include "Controls/PerformanceCamera.h"
#include "Display/Performance.h"
#include "Graphics/GUI/ImGui/Context.h"
#include "Platform/Kit/App.h"
#include "Platform/Kit/gl/Context.h"
#include "Platform/Kit/gl/Scoped.h"
#include "Simulation/Data/TimeElapsed.h"
#include "Util/Performance/Log.h"
#include "Util/Performance/Timer.h"

#include <epoxy/gl.h>

#include <mutex>
#include <shared_mutex>

namespace Games {

namespace {

// The camera's area: the time line's 1024 units with room to pan out on
// both sides.
const Kit::Rectf cameraBounds(-512, 0, 1536, 1024);

} // namespace

Timeline::Timeline(Controller& controller) : Game(controller) {}

// The members go view, GUI manager, camera: the view draws through the other two.
Timeline::~Timeline() = default;

void Timeline::setup(Kit::WindowRef, std::shared_ptr<SharedData>) {
    guiManager = window->getGUIManager();
    // The old camera goes first: cameras share one listener name, and the
    // old one's destructor would take the new one's listeners with it.
    view.reset();
    camera.reset();
    camera = std::make_unique<Controls::PerformanceCamera>(window, cameraBounds);
    auto& timing = Util::Performance::timingMap();
    auto& logs = Util::Performance::logMap();
    std::shared_lock timingLock(timing.lock);
    std::shared_lock logLock(logs.lock);
    view = std::make_unique<Display::Performance>(*camera, timing.stores, logs.stores);
}

void Timeline::update() {
    if (camera)
        camera->step(Simulation::Data::TimeElapsed::fixedFrame());
}

void Timeline::draw() {
    const glm::ivec2 size = window->getAppWindow()->getSize();
    Kit::gl::ScopedViewport viewport(size.x, size.y);
    glClearColor(0.15f, 0.15f, 0.15f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!camera)
        return;
    Kit::gl::ScopedMatrices matrices;
    Kit::gl::setMatrices(camera->getCinderCamera());
    Kit::gl::ScopedBlendAlpha blend;
    if (!view)
        return;
    // The view's log is a developer window, and the kit opens the first
    // developer-window frame only after the first draw: without this the
    // first frame of a quick start into the time line would draw a window
    // outside any frame. A frame already open is left as it is.
    ImGui::Context::instance().newFrame();
    view->draw(Kit::App::get()->getWindow()->getSize(), Simulation::Data::TimeElapsed::fixedFrame());
}

} // namespace Games
