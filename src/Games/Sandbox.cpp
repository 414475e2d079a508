/*
 * Owns the page's component tree and drives it: update steps the tree and draw paints it, both
 * with the same fixed frame time. The page exists only between setup and shutdown, so both methods
 * check for it.
 */
#include "Games/Sandbox.h"

#include "Analytics/Send.h"
#include "Graphics/GLState.h"
#include "Platform/Kit/gl/Scoped.h"
#include "Simulation/Data/TimeElapsed.h"

#include <epoxy/gl.h>

namespace Games {

Sandbox::Sandbox(Controller& controller) : Game(controller) { Analytics::screenChanged("sandbox"); }

Sandbox::~Sandbox() { page.reset(); }

void Sandbox::setup(Kit::WindowRef, std::shared_ptr<SharedData>) {
    // Destroyed first, because assigning over it would keep the old page alive while the new one
    // is built on the same registry.
    page.reset();
    page = std::make_unique<Components::Sandbox::Component>(registry);
    page->setVisible(true);
}

void Sandbox::update() {
    if (page)
        page->updateTree(Simulation::Data::TimeElapsed::fixedFrame());
}

void Sandbox::draw() {
    const glm::ivec2 size = window->getAppWindow()->getSize();
    Graphics::resetGLState(size.x, size.y);
    // resetGLState does not touch the viewport, so it is set here.
    Kit::gl::ScopedViewport viewport(size.x, size.y);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Kit::gl::ScopedMatrices matrices;
    if (page)
        page->drawTree(size, Simulation::Data::TimeElapsed::fixedFrame());
}

void Sandbox::onShutdown() { page.reset(); }

} // namespace Games
