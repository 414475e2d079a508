/*
 * Each command looks its page up in the registry, makes a single call on it and is then finished.
 */
#include "Games/Autoplay/MenuCommands.h"

#include "Games/Components/MainMenu/Component.h"
#include "Games/Components/Sandbox/Component.h"

namespace Games::Autoplay {

using MainMenu = Games::Components::MainMenu::Component;
using SandboxPage = Games::Components::Sandbox::Component;

bool StartSandboxCommand::canRun(Util::ObjectRegistry& registry) { return registry.find<MainMenu>() != nullptr; }

bool StartSandboxCommand::run(Util::ObjectRegistry& registry) {
    auto* menu = registry.find<MainMenu>();
    // The page is looked up again rather than kept from canRun, and false leaves the command
    // unfinished while it is absent.
    if (!menu)
        return false;
    menu->sandboxClicked(true);
    return true;
}

bool StartSampleCommand::canRun(Util::ObjectRegistry& registry) { return registry.find<SandboxPage>() != nullptr; }

bool StartSampleCommand::run(Util::ObjectRegistry& registry) {
    auto* page = registry.find<SandboxPage>();
    if (!page)
        return false;
    // The sample name goes to the page as it was given to the constructor, without a check here.
    page->loadSample(sample);
    return true;
}

} // namespace Games::Autoplay
