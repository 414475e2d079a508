/*
 * Builds the main menu on the UI manager and forwards each update and draw to its component tree
 * with a fixed frame time. Until setup has run there is no menu: update does nothing and draw only
 * clears the screen to black.
 */
#include "Games/Startup.h"

#include "Analytics/Send.h"
#include "Graphics/GUI/DHNoesis/Manager.h"
#include "Simulation/Data/TimeElapsed.h"
#include "Util/Assert.h"

#include <epoxy/gl.h>

namespace Games {

Startup::~Startup() { menu.reset(); }

void Startup::setup(Kit::WindowRef, std::shared_ptr<SharedData>) {
    menu.reset();
    auto* manager = uiManager();
    // Checked before the next line dereferences the manager.
    DH_REQUIRE(manager != nullptr, "the main menu needs the UI manager");
    menu = std::make_unique<Components::MainMenu::Component>(controller, *manager, registry);
    Analytics::screenChanged("startup");
}

void Startup::update() {
    if (menu)
        menu->updateTree(Simulation::Data::TimeElapsed::fixedFrame());
}

bool Startup::atRest() const {
    const auto* manager = uiManager();
    // The credits roll while they are shown.
    const auto* credits = menu ? menu->getCredits() : nullptr;
    // A missing menu or manager counts as not at rest. Visible credits do too, even when the
    // manager reports no animation.
    return menu && manager && !manager->animating() && !(credits && credits->isVisible());
}

void Startup::draw() {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (menu)
        menu->drawTree(window->getAppWindow()->getSize(), Simulation::Data::TimeElapsed::fixedFrame());
}

} // namespace Games
