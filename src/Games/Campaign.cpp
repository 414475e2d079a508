/*
 * Runs the mission screen as a game mode. Setup builds the screen and connects its signals, update
 * and draw pass each frame on to it, and the handlers ask the controller to switch modes. The
 * chosen mission is read from the screen only at the moment it is started.
 */
#include "Games/Campaign.h"

#include "Analytics/Send.h"
#include "Games/Components/CampaignData/Component.h"
#include "Games/Components/GameData.h"
#include "Simulation/Data/TimeElapsed.h"
#include "Util/Assert.h"

#include <epoxy/gl.h>
#include <fmt/format.h>

namespace Games {

// Destroys the screen while the rest of the mode still exists.
Campaign::~Campaign() { screen.reset(); }

void Campaign::setup(Kit::WindowRef, std::shared_ptr<SharedData>) {
    window->getInput().escape.connect(*this, [this](const bool& value) { return back(value); });
    // Drops an old screen first; the assignment alone would build the new one while the old one
    // still lived.
    screen.reset();
    screen = std::make_unique<Components::Campaign::Component>(registry);
    screen->startMission.connect(*this, [this](const bool& value) { startMission(value); });
    screen->back.connect(*this, [this](const bool& value) { back(value); });
    Analytics::screenChanged("campaign");
}

void Campaign::update() {
    if (screen)
        screen->updateTree(Simulation::Data::TimeElapsed::fixedFrame());
    window->update();
}

void Campaign::draw() {
    glClearColor(0.15f, 0.15f, 0.15f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (screen)
        screen->drawTree(window->getAppWindow()->getSize(), Simulation::Data::TimeElapsed::fixedFrame());
}

bool Campaign::back(bool) {
    controller.request(Controller::requestSwitch, {nullptr, "startup", Util::Time()});
    return true;
}

// A mission that cannot be loaded leaves the player on the screen to choose
// another.
bool Campaign::startMission(bool) {
    // Without a screen, its data or a selection the click does nothing, yet still counts as
    // handled.
    auto* data = screen ? screen->getData() : nullptr;
    auto* mission = data ? data->getSelectedMission() : nullptr;
    if (!mission)
        return true;
    try {
        // A campaign component in the registry comes first; the shared instance is the fallback.
        auto* registered = registry.find<Components::CampaignData::Component>();
        auto& campaign = registered ? *registered : Components::CampaignData::Component::instance();
        // When this throws, the request below is skipped and no switch is asked for.
        auto gameData = campaign.loadScenario(mission->getPath());
        controller.request(Controller::requestSwitch, {std::move(gameData), "default", Util::Time()});
    } catch (const std::exception& failure) {
        DH_ASSERT(false, fmt::format("failed to load scenario {}: {}", mission->getId(), failure.what()));
    }
    return true;
}

} // namespace Games
