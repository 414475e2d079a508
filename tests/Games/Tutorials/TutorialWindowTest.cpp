// A tutorial on the real HUD: the notification shown over the play mode, its
// Next button clicked through the window, and the arrow on the sidebar
// button the step asks for. Screenshots: build/screenshots/tutorial_*.png.
// Needs an X display (xvfb-run).
#include "../HudHarness.h"
#include "Games/Components/Tutorials/Events.h"
#include "Games/Components/Tutorials/Manager.h"
#include "Graphics/GUI/DHNoesis/Elements/TutorialAnchor.h"
#include "Graphics/GUI/DHNoesis/Elements/TutorialNotification.h"
#include "Graphics/GUI/DHNoesis/Manager.h"
#include "Graphics/GUI/DHNoesis/Tutorials.h"
#include "Platform/Xaml/Selector.h"
#include "Util/Config.h"
#include "Support/WaitUntil.h"

using namespace RunnerHarness;
using namespace HudTest;
using Games::Components::Tutorials::Manager;
using Graphics::GUI::DHNoesis::Elements::TutorialNotification;

namespace {

class TutorialOnHud : public RunnerTest {};

// One step that points at the simulation's speed.
class SpeedLesson : public Games::Components::Tutorials::Tutorial {
public:
    SpeedLesson() {
        steps = {Games::Components::Tutorials::makeStep("tutorial_intro_fast_forward", std::nullopt, false, false,
                                                        std::vector<std::string>{"SimulationSpeed"})};
    }
};

// A step at the simulation's speed that ends when the player speeds the
// world up, then a step that points at nothing.
class SpeedUpLesson : public Games::Components::Tutorials::Tutorial {
public:
    explicit SpeedUpLesson(const Games::Components::Tutorials::ToolbarEvents& toolbar) {
        using Games::Components::Tutorials::makeStep;
        steps = {makeStep("tutorial_settlements_speed_up", std::nullopt, false, false,
                          std::vector<std::string>{"SimulationSpeed"}),
                 makeStep("tutorial_settlements_completed_message", std::nullopt, true)};
        toolbar.speedChanged.connect(*this, [this](const int& speed) {
            if (speed > 1)
                advanceAt(0);
        });
    }
};

// Frames of the play mode with the manager updated alongside, as the main
// play mode updates its components.
void frames(HudHarness& runner, Manager& manager, int count) {
    for (int i = 0; i < count; ++i) {
        manager.updateTree(runner.play().frameTime());
        runner.frames(1);
    }
}

bool anchorShown(Graphics::GUI::DHNoesis::Tutorials& anchors, const char* id) {
    auto* anchor = anchors.findAnchor(id);
    return anchor && anchor->GetIsVisible();
}

} // namespace

TEST_F(TutorialOnHud, AStepIsShownAndItsArrowFollowsTheSidebar) {
    EXPECT_EXIT(playHud([](HudHarness& runner) {
                    auto& registry = runner.play().getRegistry();
                    auto& notification = runner.view().findTutorialNotification();
                    auto& anchors = registry.get<Graphics::GUI::DHNoesis::Manager>().getTutorials();
                    RUNNER_CHECK(anchors.findAnchor("SETTINGS") && anchors.findAnchor("SimulationSpeed"));
                    Manager manager(Manager::Parts{notification, anchors, registry, Util::Config::instance()});
                    manager.start("snowy");
                    frames(runner, manager, 30);
                    RUNNER_CHECK(notification.getData().getText() == "This valley is locked in ice. Warmth will open it.");
                    auto* next = notification.FindName<Xaml::FrameworkElement>("NextButton");
                    RUNNER_CHECK(next && next->GetIsVisible());
                    runner.screenshot("tutorial_step.png");

                    runner.click(runner.centreOf(next));
                    frames(runner, manager, 30);
                    RUNNER_CHECK(manager.getTutorial()->getCurrent() == 1);
                    RUNNER_CHECK(!next->GetIsVisible());
                    frames(runner, manager, 40);
                    RUNNER_CHECK(notification.getData().getText() == "Open the temperature settings.");
                    RUNNER_CHECK(anchorShown(anchors, "SETTINGS"));
                    RUNNER_CHECK(!anchorShown(anchors, "SETTINGS_TEMPERATURE"));
                    runner.screenshot("tutorial_arrow.png");

                    // Inside the open group the arrow moves to the button asked for.
                    RUNNER_CHECK(runner.clickItem(GameUI::SidebarButton::SETTINGS));
                    frames(runner, manager, 2);
                    RUNNER_CHECK(!anchorShown(anchors, "SETTINGS"));
                    RUNNER_CHECK(anchorShown(anchors, "SETTINGS_TEMPERATURE"));
                    runner.screenshot("tutorial_arrow_inside.png");
                    RUNNER_CHECK(runner.clickItem(GameUI::SidebarButton::SETTINGS_TEMPERATURE));
                    RUNNER_CHECK(manager.getTutorial()->getCurrent() == 2);

                    manager.start(std::make_unique<SpeedLesson>());
                    frames(runner, manager, 3);
                    RUNNER_CHECK(anchorShown(anchors, "SimulationSpeed"));
                    RUNNER_CHECK(!anchorShown(anchors, "SETTINGS_TEMPERATURE"));
                    runner.screenshot("tutorial_speed.png");
                }),
                ::testing::ExitedWithCode(0), "");
}

// The arrow under the speed buttons leaves with its step: once the player
// speeds the world up, the next step shows and no arrow stays on screen.
TEST_F(TutorialOnHud, AStepsArrowLeavesWithItsStep) {
    EXPECT_EXIT(playHud([](HudHarness& runner) {
                    auto& registry = runner.play().getRegistry();
                    auto& notification = runner.view().findTutorialNotification();
                    auto& anchors = registry.get<Graphics::GUI::DHNoesis::Manager>().getTutorials();
                    Manager manager(Manager::Parts{notification, anchors, registry, Util::Config::instance()});
                    manager.start(std::make_unique<SpeedUpLesson>(
                        Games::Components::Tutorials::ToolbarEvents::from(registry)));
                    frames(runner, manager, 3);
                    RUNNER_CHECK(anchorShown(anchors, "SimulationSpeed"));
                    RUNNER_CHECK(anchors.shownAnchorBounds().size() == 1);

                    auto* speeds = runner.view().FindName<Xaml::ListBox>("SpeedListBox");
                    RUNNER_CHECK(speeds != nullptr);
                    if (!speeds)
                        return;
                    auto* fastest = dynamic_cast<Xaml::FrameworkElement*>(speeds->ContainerFromIndex(3));
                    RUNNER_CHECK(fastest != nullptr);
                    if (!fastest)
                        return;
                    runner.click(runner.centreOf(fastest));
                    frames(runner, manager, 2);
                    RUNNER_CHECK(manager.getTutorial()->getCurrent() == 1);
                    RUNNER_CHECK(anchors.shownAnchorBounds().empty());
                    // The next step shows after the pause between steps.
                    framesUntil(
                        [&] {
                            return notification.getData().getText() ==
                                   "Well done. The settlement will thrive in your care.";
                        },
                        [&] { frames(runner, manager, 1); });
                    RUNNER_CHECK(notification.getData().getText() == "Well done. The settlement will thrive in your care.");
                    frames(runner, manager, 3);
                    RUNNER_CHECK(!anchorShown(anchors, "SimulationSpeed"));
                    RUNNER_CHECK(anchors.shownAnchorBounds().empty());
                    runner.screenshot("tutorial_speed_done.png");
                }),
                ::testing::ExitedWithCode(0), "");
}
