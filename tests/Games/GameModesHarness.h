#pragma once

// The real menu with the game's own sandbox page and play mode and a
// campaign of the test's own, driven through the pages as the player does:
// the sandbox page's new map, the pause menu's exit, the campaign screen.
// Needs an X display (xvfb-run).
#include "Campaign/CampaignFiles.h"
#include "MenuHarness.h"
#include "SaveLoadSupport.h"

#include "Games/Campaign.h"
#include "Games/Components/PauseMenu/Component.h"
#include "Games/Components/Sandbox/Component.h"
#include "Games/Components/Serialisation/Manager.h"
#include "Games/Default.h"
#include "Games/Sandbox.h"
#include "Games/Startup.h"
#include "Simulation/Worlds/Serialisation/SaveFile.h"
#include "Simulation/Worlds/World.h"
#include "Util/Config.h"

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace GameModes {

using namespace MenuTest;
using CampaignFiles::TestCampaign;

// A campaign of one mission on the game's test sample, kept for the
// campaign mode to read.
inline void makeCampaign(const std::filesystem::path& home) {
    namespace Saves = Simulation::Worlds::Serialisation;
    const auto folder = home / "scenarios";
    std::filesystem::create_directories(folder);
    auto file = Saves::load(Util::Config::assetsPath() / "samples" / "test_world.dhs", Saves::ReadMode::Full);
    file.scenario = CampaignFiles::scenario("valley", 1);
    file.path = folder / "valley.dhs";
    file.write();
    CampaignFiles::keeper() = std::make_unique<CampaignFiles::Keeper>(folder, home / "campaign.sav");
}

// The menu harness with frames drawn as the sidebar's driver draws them.
class MenuFrames : public MenuHarness {
public:
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            update();
            draw();
        }
    }
};

class ModesHarness : public SaveLoadSupport::PageDriver<MenuFrames> {
public:
    using Saves = Games::Components::Serialisation::Manager;

    ModesHarness() {
        addGame<Games::Startup>("startup");
        addGame<Games::Sandbox>("sandbox");
        addGame<Games::Default>("default");
        addGame<TestCampaign>("campaign");
    }

    template <typename Mode>
    Mode* front() {
        return getGames().empty() ? nullptr : dynamic_cast<Mode*>(getGames().front().game.get());
    }

    Games::Components::Sandbox::GUIView& sandbox() {
        return *front<Games::Sandbox>()->getRegistry().get<Games::Components::Sandbox::Component>().getPage().page;
    }

    glm::ivec2 sandboxElement(const std::string& name) {
        return centreOf(sandbox().FindName<Xaml::FrameworkElement>(name));
    }

    glm::ivec2 listEntry(Xaml::FrameworkElement* page, const char* list, int index) {
        auto* items = page ? page->FindName<Xaml::ItemsControl>(list) : nullptr;
        return centreOf(items ? dynamic_cast<Xaml::FrameworkElement*>(items->ContainerFromIndex(index)) : nullptr);
    }

    void openSandbox() {
        settle();
        click(itemCentre(0));
        frames(1);
        RUNNER_CHECK(front<Games::Sandbox>() != nullptr);
        frames(10);
    }

    // From the open sandbox page, a new map of the smallest size.
    void startTinyMap() {
        auto* options = sandbox().getData().getCollision()->getMapData();
        options->setMapSizeIndex(0);
        frames(2);
        click(sandboxElement("CollisionStartGame"));
        frames(1);
        if (auto* play = front<Games::Default>())
            RUNNER_CHECK(play->getWorld()->size == glm::ivec2(128));
    }

    Games::Components::PauseMenu::Component& pauseMenu() {
        return Games::Components::getComponent<Games::Components::PauseMenu::Component>(front<Games::Default>()->getComponents());
    }

    // The pause menu's entry at an index, or null.
    Xaml::FrameworkElement* pauseEntry(int index) {
        auto* entries = pauseMenu().getPage().page->FindName<Xaml::ItemsControl>("MenuItems");
        return entries ? dynamic_cast<Xaml::FrameworkElement*>(entries->ContainerFromIndex(index)) : nullptr;
    }

    // Escape, then the pause menu's exit, as the player leaves.
    void leavePlay() {
        if (!front<Games::Default>())
            return;
        pressEscape();
        frames(10);
        // The introduction's box lies under the menu's Exit here: the click
        // must reach the menu, not the HUD that shows through it.
        int exits = 0;
        Util::Listener probe;
        pauseMenu().exitClicked.connect(probe, [&](const bool&) { ++exits; });
        click(centreOf(pauseEntry(2)));
        RUNNER_CHECK(exits == 1);
        frames(2);
        RUNNER_CHECK(front<Games::Default>() == nullptr);
    }

    // The menu's campaign screen, or null when it did not open.
    TestCampaign* openCampaign() {
        settle();
        click(itemCentre(1));
        frames(1);
        auto* campaign = front<TestCampaign>();
        RUNNER_CHECK(campaign != nullptr);
        if (campaign)
            settle();
        return campaign;
    }

    Saves& saves() {
        for (const auto& component : front<Games::Default>()->getComponents())
            if (auto* found = dynamic_cast<Saves*>(component.get()))
                return *found;
        throw std::logic_error("the play mode has no save manager");
    }
};

} // namespace GameModes
