// The pause menu in the test play mode in the real runner: Escape shows it,
// it swallows the game's keys, continue fades it out, Escape during the fade
// brings it back, and settings and back follow the play mode's UI modes.
// Needs an X display (xvfb-run) and tesseract.
#include "HudHarness.h"

#include "Games/Components/GameUI/ViewFunctions.h"

#include <functional>

namespace {

using namespace HudTest;

// Moves the play mode between its UI modes, 1 for the game, 2 for the pause menu and 3 for the
// settings, by Escape and by clicks on entries found by index. The mode changes at once, while the
// screen being left stays visible with its hide pending until the fade has run. The tests
// therefore check the mode right after an input and the visibility after timed frames. Entry
// positions come from the laid-out containers, so frames must run between showing a menu and
// clicking in it.
class PauseMenu : public RunnerTest {};

// Entries are numbered from the top: 0 is Continue, 1 Settings, 2 Exit. When the page, the list or
// the container is missing the result is {-1, -1}, a point outside the window, so a click there
// misses the entries.
glm::ivec2 entryCentre(HudHarness& runner, int index) {
    auto* page = runner.play().pause->getPage().page;
    auto* items = page ? page->FindName<Xaml::ItemsControl>("MenuItems") : nullptr;
    auto* container = items ? items->ContainerFromIndex(index) : nullptr;
    return container ? runner.centreOf(dynamic_cast<Xaml::FrameworkElement*>(container)) : glm::ivec2{-1, -1};
}

TEST_F(PauseMenu, EscapeShowsTheThreeEntriesOverTheGameAndItsKeysStaySilent) {
    EXPECT_EXIT(playHud([](HudHarness& runner) {
                    auto& play = runner.play();
                    auto& pause = *play.pause;
                    RUNNER_CHECK(play.mode == 1 && !pause.isVisible());
                    // Shows that the key does reach the game while no menu is open. Without this,
                    // the unchanged count further down would prove nothing.
                    runner.key(PlayMode::gameKey);
                    RUNNER_CHECK(play.gameKeyPresses == 1);

                    runner.pressEscape();
                    RUNNER_CHECK(play.mode == 2 && pause.isVisible() && pause.getPage().visible);
                    // Gives the page time to lay out and appear before its picture is taken and
                    // read.
                    runner.frames(20);
                    const Kit::Surface8u shot = capture(*runner.getWindow());
                    Kit::writeImage("screenshots/hud_pause.png", shot);
                    auto* panel = pause.getPage().page->FindName<Xaml::FrameworkElement>("MenuPanel");
                    RUNNER_CHECK(panel != nullptr);
                    if (panel) {
                        // Reading is limited to the panel's rectangle, so text elsewhere in the
                        // picture cannot stand in for an entry.
                        const Xaml::Rect r = onWindow(*panel);
                        const auto text = readText(shot, static_cast<int>(r.x), static_cast<int>(r.y),
                                                   static_cast<int>(r.width), static_cast<int>(r.height));
                        RUNNER_CHECK(text.has_value());
                        if (text) {
                            std::fprintf(stderr, "pause menu: %s\n", text->c_str());
                            const auto at = [&](const char* word) { return text->find(word); };
                            // Presence is checked before order because npos is the largest value:
                            // with "Exit" missing, the comparison "Settings" < "Exit" below would
                            // still hold.
                            RUNNER_CHECK(at("Continue") != std::string::npos && at("Settings") != std::string::npos &&
                                         at("Exit") != std::string::npos);
                            // The text is read from the top down, so a smaller offset means a
                            // higher entry.
                            RUNNER_CHECK(at("Continue") < at("Settings") && at("Settings") < at("Exit"));
                        }
                    }
                    // The game's key and any other reach nothing below the menu.
                    runner.key(PlayMode::gameKey);
                    runner.key('w');
                    // Still the one press from before the menu opened.
                    RUNNER_CHECK(play.gameKeyPresses == 1);

                    // Clicks on the page stay on it, the dim margin included.
                    int worldClicks = 0;
                    play.getWindow()->addListener("world");
                    // The comma expression counts first and then returns true, so a click that got
                    // past the page would show up in worldClicks.
                    play.getWindow()->addMouseDownListener("world", [&](Kit::MouseEvent&) { return ++worldClicks, true; });
                    runner.click({1100, 600});
                    runner.click({640, 240});
                    RUNNER_CHECK(worldClicks == 0 && play.mode == 2);

                    // Exit is the play mode's to act on.
                    runner.click(entryCentre(runner, 2));
                    // The menu passes the click on, and the play mode counts it in exits.
                    RUNNER_CHECK(play.exits == 1);
                }),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(PauseMenu, ContinueFadesTheMenuOutAndEscapeDuringTheFadeBringsItBack) {
    EXPECT_EXIT(playHud([](HudHarness& runner) {
                    auto& play = runner.play();
                    auto& pause = *play.pause;
                    runner.pressEscape();
                    runner.frames(3);
                    runner.click(entryCentre(runner, 0));
                    // The game's mode is back at once, although the menu has yet to fade.
                    RUNNER_CHECK(play.mode == 1);
                    // Still shown, and still swallowing keys, for 200 ms.
                    RUNNER_CHECK(pause.isVisible() && pause.hidePending());
                    // 0.15 s is short of the 0.2 s fade, so the key pressed next must still be
                    // swallowed and the count stay at 0.
                    runner.frames(1, 0.15);
                    runner.key(PlayMode::gameKey);
                    RUNNER_CHECK(pause.isVisible() && play.gameKeyPresses == 0);
                    // 0.15 + 0.06 = 0.21 s, just past the 0.2 s, so this frame must finish the
                    // hide.
                    runner.frames(1, 0.06);
                    RUNNER_CHECK(!pause.isVisible() && !pause.getPage().visible && !pause.hidePending());
                    runner.key(PlayMode::gameKey);
                    // The count is 1, not 2: the press made during the fade was dropped, not kept
                    // for later.
                    RUNNER_CHECK(play.gameKeyPresses == 1);

                    runner.pressEscape();
                    runner.frames(3);
                    runner.click(entryCentre(runner, 0));
                    // Halfway through the fade, so the hide is still pending when Escape comes.
                    runner.frames(1, 0.1);
                    runner.pressEscape();
                    RUNNER_CHECK(play.mode == 2 && pause.isVisible() && !pause.hidePending());
                    // Longer than a whole fade. Had the old hide merely been put off, the menu
                    // would vanish here.
                    runner.frames(1, 0.3);
                    RUNNER_CHECK(pause.isVisible());
                }),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(PauseMenu, SettingsAndBackFollowThePlayModesTable) {
    EXPECT_EXIT(playHud([](HudHarness& runner) {
                    auto& play = runner.play();
                    auto& pause = *play.pause;
                    auto& settings = *play.settings;
                    runner.pressEscape();
                    runner.frames(3);
                    runner.click(entryCentre(runner, 1));
                    // For the length of the fade both screens are visible: the settings are
                    // already up while the pause menu waits to be hidden.
                    RUNNER_CHECK(play.mode == 3 && settings.isVisible() && pause.hidePending());
                    // 0.25 s outlasts the 0.2 s fade.
                    runner.frames(1, 0.25);
                    RUNNER_CHECK(!pause.isVisible() && play.hud->isVisible());
                    // The settings page needs its layout before the centre of "Back" can be
                    // clicked.
                    runner.frames(20);
                    // Back returns to the pause menu.
                    auto* back = settings.getPage().page->FindName<Xaml::FrameworkElement>("Back");
                    RUNNER_CHECK(back != nullptr);
                    runner.click(runner.centreOf(back));
                    // The same hand-over in reverse: the pause menu is up at once and the settings
                    // fade.
                    RUNNER_CHECK(play.mode == 2 && pause.isVisible() && settings.hidePending());
                    runner.frames(1, 0.25);
                    RUNNER_CHECK(!settings.isVisible());
                    // Escape from the settings screen goes straight back to the game.
                    runner.frames(3);
                    runner.click(entryCentre(runner, 1));
                    runner.frames(1, 0.25);
                    // From mode 3 Escape leads to 1, unlike "Back", which leads to 2.
                    runner.pressEscape();
                    RUNNER_CHECK(play.mode == 1 && settings.hidePending());
                    runner.frames(1, 0.25);
                    // The pause menu must not reappear on the way from the settings to the game.
                    RUNNER_CHECK(!settings.isVisible() && !pause.isVisible() && play.hud->isVisible());
                }),
                ::testing::ExitedWithCode(0), "");
}

} // namespace

namespace {

// The button an entry of the menu shows, or null.
Xaml::ButtonBase* entryButton(HudHarness& runner, int index) {
    auto* page = runner.play().pause->getPage().page;
    auto* items = page ? page->FindName<Xaml::ItemsControl>("MenuItems") : nullptr;
    // Searches the visual tree depth first and returns the first button, testing an element before
    // its children. It is a std::function because the lambda has to call itself by name.
    std::function<Xaml::ButtonBase*(Xaml::UIElement*)> find = [&](Xaml::UIElement* element) -> Xaml::ButtonBase* {
        if (!element)
            return nullptr;
        if (auto* button = dynamic_cast<Xaml::ButtonBase*>(element))
            return button;
        for (int i = 0; i < element->GetVisualChildrenCount(); ++i)
            if (auto* found = find(element->GetVisualChild(i)))
                return found;
        return nullptr;
    };
    // A container that does not exist yet is null; the cast keeps it null and the search then
    // returns null.
    return items ? find(dynamic_cast<Xaml::UIElement*>(items->ContainerFromIndex(index))) : nullptr;
}

// The clicked entry does not keep its pointer-over face: once the pointer
// has moved on while the menu was away, the menu comes back with every
// entry plain.
TEST_F(PauseMenu, TheClickedEntryIsPlainWhenTheMenuComesBack) {
    EXPECT_EXIT(playHud([](HudHarness& runner) {
                    auto& play = runner.play();
                    auto& pause = *play.pause;
                    runner.pressEscape();
                    runner.frames(3);
                    auto* entry = entryButton(runner, 0);
                    RUNNER_CHECK(entry != nullptr);
                    if (!entry)
                        return;
                    // The click also moves the pointer onto the entry, which puts it in the
                    // pointer-over state this test is about.
                    runner.click(entryCentre(runner, 0));
                    RUNNER_CHECK(play.mode == 1);
                    runner.frames(1, 0.25);
                    RUNNER_CHECK(!pause.isVisible());
                    // The player moves the pointer over the game.
                    Kit::MouseEvent move(runner.getWindow().get(), Kit::MouseEvent::NONE, {40, 40}, 0, 0, 0);
                    // Sent while the menu is hidden, so the entry has to lose its pointer-over
                    // state without being on screen.
                    runner.getWindow()->getSignalMouseMove().emitEvent(move);
                    runner.frames(2);
                    runner.pressEscape();
                    runner.frames(3);
                    RUNNER_CHECK(pause.isVisible());
                    // Further frames let the entries settle in their visual states before the
                    // picture and the checks.
                    runner.frames(10);
                    runner.screenshot("hud_pause_again.png");
                    // The neighbours are checked along with the clicked entry.
                    for (int index = 0; index < 3; ++index) {
                        auto* button = entryButton(runner, index);
                        // The visual state is looked up on the button's first visual child, its
                        // face, not on the button itself.
                        auto* face = button && button->GetVisualChildrenCount() > 0
                                         ? dynamic_cast<Xaml::FrameworkElement*>(button->GetVisualChild(0))
                                         : nullptr;
                        RUNNER_CHECK(button && !button->GetIsMouseOver() && !button->GetIsPressed());
                        RUNNER_CHECK(GameUI::hasCurrentVisualState(face, "Normal"));
                    }
                }),
                ::testing::ExitedWithCode(0), "");
}

} // namespace
