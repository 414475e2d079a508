/*
 * Carries out camera and toolbar steps, each with one call on a component found through the
 * registry. The toolbar commands become runnable as soon as the screen is registered, but their
 * run keeps returning false until the toolbar can be reached too.
 */
#include "Games/Autoplay/PlayCommands.h"

#include "Games/Components/Camera/Component.h"
#include "Games/Components/GameUI/Component.h"
#include "Games/Components/GameUI/GameGUIView.h"

namespace Games::Autoplay {

using CameraComponent = Games::Components::Camera::Component;
using Screen = Games::Components::GameUI::Component;

namespace {

// The HUD's toolbar, once its page has loaded.
Games::Components::GameUI::Toolbar* toolbar(Util::ObjectRegistry& registry) {
    // Each link may still be missing, so the result is null unless screen, view and toolbar all
    // exist. It is fetched anew for each run and not stored.
    auto* screen = registry.find<Screen>();
    auto* view = screen ? screen->getView() : nullptr;
    return view ? view->getData().getToolbar() : nullptr;
}

} // namespace

bool SetCameraPositionCommand::canRun(Util::ObjectRegistry& registry) {
    return registry.find<CameraComponent>() != nullptr;
}

bool SetCameraPositionCommand::run(Util::ObjectRegistry& registry) {
    auto* camera = registry.find<CameraComponent>();
    if (!camera)
        return false;
    camera->setCameraPosition(position, distance);
    return true;
}

bool ChangeSpeedCommand::canRun(Util::ObjectRegistry& registry) { return registry.find<Screen>() != nullptr; }

bool ChangeSpeedCommand::run(Util::ObjectRegistry& registry) {
    auto* bar = toolbar(registry);
    // False means not finished, so the speed is not lost when the toolbar is late.
    if (!bar)
        return false;
    bar->setSpeed(speed);
    return true;
}

bool ChangeErosionCommand::canRun(Util::ObjectRegistry& registry) { return registry.find<Screen>() != nullptr; }

bool ChangeErosionCommand::run(Util::ObjectRegistry& registry) {
    auto* bar = toolbar(registry);
    if (!bar)
        return false;
    bar->setErosionSpeed(index);
    return true;
}

} // namespace Games::Autoplay
