// A camera move bound to no key, in the real play mode: the key bindings'
// file holds an empty "Move forward", the player tries to leave it so on
// the settings page with mouse and keys, and the camera stays where it is
// through seconds of play. Screenshots: build/screenshots/empty_binding_*.png.
// Needs an X display (xvfb-run).
#include "DefaultHarness.h"

#include "Games/Components/PauseMenu/Component.h"
#include "Games/Components/Settings/Component.h"
#include "Games/Components/Settings/InputData.h"
#include "Platform/Kit/KeyCodes.h"
#include "Platform/Xaml/ScrollViewer.h"
#include "Platform/Xaml/Selector.h"
#include "Util/Input/Mappings.h"

#include <glm/geometric.hpp>

#include <functional>

namespace {

using namespace DefaultTest;
using Util::Input::Action;

class EmptyBinding : public RunnerTest {};

// The first element of the type at or below the element, depth first.
template <typename T>
T* firstBelow(Xaml::UIElement* element) {
    if (!element)
        return nullptr;
    if (auto* found = dynamic_cast<T*>(element))
        return found;
    for (int i = 0; i < element->GetVisualChildrenCount(); ++i)
        if (auto* found = firstBelow<T>(dynamic_cast<Xaml::UIElement*>(element->GetVisualChild(i))))
            return found;
    return nullptr;
}

// The button of one action's row on the settings page: the row's index in
// its section, the section's index on the page.
Xaml::ButtonBase* mappingButton(Xaml::FrameworkElement* page, int section, int row) {
    auto* sections = page ? page->FindName<Xaml::ItemsControl>("InputMappings") : nullptr;
    auto* sectionItem = sections ? dynamic_cast<Xaml::UIElement*>(sections->ContainerFromIndex(section)) : nullptr;
    auto* rows = firstBelow<Xaml::ItemsControl>(sectionItem);
    auto* rowItem = rows ? dynamic_cast<Xaml::UIElement*>(rows->ContainerFromIndex(row)) : nullptr;
    return firstBelow<Xaml::ButtonBase>(rowItem);
}

void pressKey(DefaultHarness& runner, int code) {
    Kit::KeyEvent down(runner.getWindow().get(), code, 0, 0, 0), up = down;
    runner.getWindow()->getSignalKeyDown().emitEvent(down);
    runner.getWindow()->getSignalKeyUp().emitEvent(up);
}

TEST_F(EmptyBinding, MoveForwardBoundToNoKeyLeavesTheCameraStill) {
    // Written before the child reads the bindings (it runs this body again).
    auto table = Util::Input::defaultMappings();
    table[Action::CameraPanUp1] = Util::Input::Combination{};
    std::filesystem::create_directories(userFolder());
    Util::Input::saveMappings(table, userFolder() / "input_mappings.nbt");
    EXPECT_EXIT(playDefault([](DefaultHarness& runner) {
                    runner.enter("default", {128, 128});
                    auto& play = runner.play();
                    auto& settings = runner.component<Games::Components::Settings::Component>();
                    RUNNER_CHECK(Util::Input::mappings().at(Action::CameraPanUp1).keys.empty());
                    runner.frames(3);

                    // Escape, Settings, and the key bindings as the player scrolls to them.
                    runner.pressEscape();
                    runner.frames(20);
                    auto* pauseItems = runner.component<Games::Components::PauseMenu::Component>()
                                           .getPage()
                                           .page->FindName<Xaml::ItemsControl>("MenuItems");
                    runner.click(runner.centreOf(
                        pauseItems ? dynamic_cast<Xaml::FrameworkElement*>(pauseItems->ContainerFromIndex(1)) : nullptr));
                    runner.frames(30);
                    RUNNER_CHECK(settings.isVisible());
                    auto* page = settings.getPage().page;
                    auto* rows = page ? page->FindName<Xaml::ScrollViewer>("Rows") : nullptr;
                    auto* moveForward = mappingButton(page, 0, 4);
                    RUNNER_CHECK(rows && moveForward);
                    if (!rows || !moveForward)
                        return;
                    RUNNER_CHECK(runner.wheelIntoView(*rows, *moveForward));

                    // Clicked, then Return with no key: the page keeps recording and says why.
                    auto& input = *page->getData().getInputData();
                    runner.click(runner.centreOf(moveForward));
                    runner.frames(2);
                    RUNNER_CHECK(input.isRecording());
                    pressKey(runner, 13);
                    runner.frames(10);
                    RUNNER_CHECK(input.isRecording() && input.getOverlay()->isKeyNeeded());
                    auto* said = page->FindName<Xaml::FrameworkElement>("KeyNeeded");
                    RUNNER_CHECK(said && said->GetIsVisible() && said->GetViewBounds().height > 0);
                    runner.screenshot("empty_binding_refused.png");
                    RUNNER_CHECK(Util::Input::mappings().at(Action::CameraPanUp1).keys.empty());

                    // Escape leaves the recording, a second one the settings.
                    runner.pressEscape();
                    runner.frames(2);
                    RUNNER_CHECK(!input.isRecording() && settings.isVisible());
                    runner.pressEscape();
                    for (int frame = 0; frame < 600 && settings.hidePending(); ++frame)
                        runner.frames(1);
                    RUNNER_CHECK(play.getMode() == 1 && !settings.isVisible());

                    // Five seconds of play, a fixed step an update: the view has not moved.
                    runner.frames(10);
                    const glm::vec3 before = play.getCamera()->getEyePosition();
                    for (int step = 0; step < 5 * 60; ++step)
                        runner.update();
                    runner.frames(1);
                    const glm::vec3 after = play.getCamera()->getEyePosition();
                    std::fprintf(stderr, "eye moved %f in five seconds of play\n", glm::distance(before, after));
                    RUNNER_CHECK(glm::distance(before, after) < 0.01f);
                    runner.screenshot("empty_binding_after_play.png");

                    // The other binding of the move still moves it.
                    runner.holdKey(Kit::Key::UP, 5);
                    runner.frames(1);
                    RUNNER_CHECK(glm::distance(after, play.getCamera()->getEyePosition()) > 1.0f);
                }),
                ::testing::ExitedWithCode(0), "");
}

} // namespace
