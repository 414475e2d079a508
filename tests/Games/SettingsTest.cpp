// The settings screen over the main menu in the real runner: its rows, the
// fade, the keys it swallows, the window modes and the recording of a new key
// combination, all driven through window events. Needs an X display
// (xvfb-run), node for the NBT reader and xwininfo for the window checks.
#include "MenuHarness.h"

#include "Util/Config.h"
#include "Platform/Xaml/Selector.h"
#include "Platform/Xaml/Controls.h"
#include "Platform/Xaml/ScrollViewer.h"
#include "Util/Input/Mappings.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

namespace {

using namespace MenuTest;
using Games::Components::Settings::GUIData;

Games::Components::Settings::Component& settingsOf(MenuHarness& runner) { return *runner.menu().getSettings(); }

// Adds nothing to RunnerTest; it gives these tests a suite name of their own.
class Settings : public RunnerTest {};

// EXPECT_EXIT runs the body in a child process, so the settings and windows changed there do not
// carry over into the next test. The test passes when that process ends with exit code 0.
TEST_F(Settings, StoredValuesShowAsTheSelectedOptionsAndDistances) {
    EXPECT_EXIT(playMenu([](MenuHarness& runner) {
                    auto& config = Util::Config::instance();
                    struct Case {
                        float single;
                        float uiScale;
                        float frameDrop;
                        int treeRender, grass, render;
                        const char* scaleText;
                        const char* frameDropText;
                    };
                    // The single setting sweeps its range, and the distances do not follow a
                    // straight line. At 0.5 the trees stand at 384, while halfway between 64 and
                    // 1024 would be 544; the grass shows 40, not 72. The scales and chances are
                    // values that differ from the option shown, such as 0.8 for "100%" and 0.02
                    // for "1%".
                    const Case cases[] = {
                        {0.5f, 0.8f, 0.02f, 384, 40, 50, "100%", "1%"},
                        {0.0f, 1.3f, 0.1f, 64, 16, 0, "150%", "10%"},
                        {1.0f, 3.0f, 0.0001f, 1024, 128, 100, "200%", "0.01%"},
                    };
                    // The view model needs an object registry, and the running game's own is
                    // borrowed for it.
                    Util::ObjectRegistry& registry = runner.getGames().front().game->getRegistry();
                    for (const Case& c : cases) {
                        // A fresh record for each case, so that apart from the single setting
                        // every field starts from its default and nothing stays from the case
                        // before.
                        Util::PerformanceSettings record;
                        record.singleConfig = c.single;
                        config.setPerformanceSettings(record, false);
                        config.setUiScale(c.uiScale);
                        config.setFrameDropTargetChance(c.frameDrop);
                        // Built after the three settings were stored, and anew for each case, so
                        // the options and sliders come from the stored values and not from a
                        // change made while the page is open.
                        auto data = Xaml::MakePtr<GUIData>(registry, "a", "b", "images/background.png", config);
                        RUNNER_CHECK(data->slider("tree_render_distance").value == c.treeRender);
                        RUNNER_CHECK(data->slider("grass_render_distance").value == c.grass);
                        RUNNER_CHECK(data->slider("render_distance").value == c.render);
                        RUNNER_CHECK(data->slider("tree_render_distance").minimum == 64);
                        RUNNER_CHECK(data->slider("tree_render_distance").maximum == 1024);
                        RUNNER_CHECK(data->getSelectedUiScaleOption()->getText() == c.scaleText);
                        RUNNER_CHECK(data->getSelectedFrameDrop()->getText() == c.frameDropText);
                    }
                }),
                ::testing::ExitedWithCode(0), "");
}

// Drives the row through its bound property and then reads the file back with a separate reader,
// so an error shared by the game's own writing and reading would still show.
TEST_F(Settings, AGraphicsRowWritesThePerformanceSettingsThatAnotherReaderReads) {
    EXPECT_EXIT(playMenu([](MenuHarness& runner) {
                    auto& data = settingsOf(runner).getPage().page->getData();
                    const auto file = Util::Config::performanceSettingsPath();
                    // With the old file gone, the checks below can pass just when the row itself
                    // wrote a new one.
                    std::filesystem::remove(file);
                    // Through the property the page's two-way binding writes.
                    RUNNER_CHECK(Xaml::Reflection::SetProperty(data, "advanced_graphics_options", Xaml::Value(true)));
                    // The advanced options are switched on first, and the file must hold that flag
                    // together with the distance.
                    RUNNER_CHECK(Xaml::Reflection::SetProperty(data, "tree_render_distance", Xaml::Value(0)));
                    // The recomputation keeps a distance at 1 at least, and the slider shows it.
                    RUNNER_CHECK(data.slider("tree_render_distance").value == 1);
                    const auto json = nbtAsJson(file);
                    RUNNER_CHECK(json.has_value());
                    if (json) {
                        RUNNER_CHECK(json->find("\"advancedConfig\":1") != std::string::npos);
                        // The start and the end lie 48 to either side of the centre. With the
                        // centre kept at 1 that gives 1 + 48 = 49 and 1 - 48 = -47, so the end may
                        // fall below zero while the centre may not.
                        RUNNER_CHECK(json->find("\"biomeTreeBillboardBoundary\":{\"start\":49,\"centre\":1,\"end\":-47") !=
                                     std::string::npos);
                        std::fprintf(stderr, "%s\n", json->c_str());
                    }
                }),
                ::testing::ExitedWithCode(0), "");
}

// The smooth-edges row shows what the first start chose and stored,
// and a click on its box, as the player's mouse sends it, turns the setting
// over and back.
TEST_F(Settings, TheSmoothEdgesRowShowsTheFirstStartsChoiceAndAClickTurnsItOver) {
    EXPECT_EXIT(playMenu([](MenuHarness& runner) {
                    auto& config = Util::Config::instance();
                    // Stored at the start, whichever way it went.
                    const bool chosen = config.getBool("antialiasing", true);
                    // The second argument is what comes back when nothing is stored. Reading once
                    // with true and once with false gives the same answer just when the key
                    // exists: a missing key would give true above and false here.
                    RUNNER_CHECK(config.getBool("antialiasing", false) == chosen);
                    runner.settle();
                    // The menu item at index 2 opens the settings screen.
                    runner.click(runner.itemCentre(2));
                    runner.settle();
                    auto& page = *settingsOf(runner).getPage().page;
                    auto* rows = page.FindName<Xaml::ScrollViewer>("Rows");
                    auto* box = page.FindName<Xaml::CheckBox>("Antialiasing");
                    RUNNER_CHECK(rows != nullptr && box != nullptr);
                    // RUNNER_CHECK reports a failure but lets the body go on, so null pointers
                    // need a return of their own.
                    if (!rows || !box)
                        return;
                    RUNNER_CHECK(box->GetIsChecked() == chosen);
                    // The click below goes to a place in the window, so the box has to be scrolled
                    // into the viewer first.
                    RUNNER_CHECK(runner.wheelIntoView(*rows, *box));
                    runner.screenshot("settings_smooth_edges_row.png");
                    // Starts from whatever was chosen for this renderer: with true stored, the
                    // first click must give false and the second true again.
                    for (const bool expected : {!chosen, chosen}) {
                        runner.click(runner.centreOf(box));
                        runner.settle();
                        RUNNER_CHECK(box->GetIsChecked() == expected);
                        // The fallback is the opposite of the expected value, so a key that is
                        // missing fails here as a wrong one does.
                        RUNNER_CHECK(config.getBool("antialiasing", !expected) == expected);
                    }
                }),
                ::testing::ExitedWithCode(0), "");
}

// The fade lasts 200 ms and the page collapses when more than that has passed. The test hands the
// screen its frame times directly, so the result does not depend on how fast the machine draws.
TEST_F(Settings, TheFadeCollapsesThePageOnlyOnceItsTimeHasPassed) {
    EXPECT_EXIT(playMenu([](MenuHarness& runner) {
                    auto& screen = settingsOf(runner);
                    // Advances the screen by one frame of the given length. The other fields keep
                    // the values of a fixed frame.
                    const auto step = [&](double ms) {
                        Simulation::Data::TimeElapsed time = Simulation::Data::TimeElapsed::fixedFrame();
                        time.frame = Util::Time::fromMilliseconds(ms);
                        screen.update(time);
                    };
                    screen.show();
                    screen.setVisible(false);
                    step(150);
                    // Showing again within the fade cancels the collapse.
                    screen.setVisible(true);
                    // 150 and 100 make 250 ms, more than the fade lasts. The page is still there
                    // just because showing it again dropped the pending collapse.
                    step(100);
                    RUNNER_CHECK(screen.getPage().visible && !screen.hidePending());

                    screen.setVisible(false);
                    // Hiding only starts the fade; until it ends the screen still counts as
                    // visible. The count also starts again from zero: with the earlier 150 ms
                    // kept, the first step of 120 would already pass 200.
                    RUNNER_CHECK(screen.isVisible() && screen.getPage().visible);
                    step(120);
                    step(80);
                    // Exactly 200 ms: still there.
                    RUNNER_CHECK(screen.getPage().visible && screen.hidePending());
                    // One microsecond more is enough to pass the limit, so the frame time must
                    // keep a resolution at least that fine.
                    step(0.001);
                    RUNNER_CHECK(!screen.getPage().visible && !screen.isVisible() && !screen.hidePending());
                    // The component's own flag and the page's visibility are separate states, and
                    // both have to change.
                    RUNNER_CHECK(screen.getPage().page->GetVisibility() == Xaml::Visibility::Collapsed);
                }),
                ::testing::ExitedWithCode(0), "");
}

} // namespace

namespace {

using namespace MenuTest;

// Sends one key event straight to the window's signal for presses or releases, without the
// operating system's queue, so the handlers have run when this returns.
void key(MenuHarness& runner, int code, bool down) {
    Kit::KeyEvent event(runner.getWindow().get(), code, 0, 0, 0);
    if (down)
        runner.getWindow()->getSignalKeyDown().emitEvent(event);
    else
        runner.getWindow()->getSignalKeyUp().emitEvent(event);
}

// The two calls build separate events, so a press marked as handled does not pass that mark on to
// the release.
void press(MenuHarness& runner, int code) {
    key(runner, code, true);
    key(runner, code, false);
}

TEST_F(Settings, RecordingCtrlWThenReturnStoresTheSetAndNoKeyReachesTheGameMeanwhile) {
    EXPECT_EXIT(playMenu([](MenuHarness& runner) {
                    // A key the screen takes is marked handled and reaches no lower handler.
                    const auto taken = [&](int code) {
                        // The release is copied before the press is sent, while neither is marked
                        // as handled. The result tells about the press alone.
                        Kit::KeyEvent event(runner.getWindow().get(), code, 0, 0, 0), up = event;
                        runner.getWindow()->getSignalKeyDown().emitEvent(event);
                        runner.getWindow()->getSignalKeyUp().emitEvent(up);
                        return event.isHandled();
                    };
                    runner.settle();
                    // The check before the screen opens shows that the key is free then; otherwise
                    // the later checks could pass for another reason than the open screen.
                    RUNNER_CHECK(!taken('q'));
                    runner.click(runner.itemCentre(2));
                    auto& screen = settingsOf(runner);
                    RUNNER_CHECK(screen.isVisible());
                    // Letters, other keys and the space are swallowed alike, whether or not the
                    // screen has a use for them.
                    RUNNER_CHECK(taken('q') && taken(273) && taken(' '));

                    // The key bindings below the rows, as the player scrolls to them.
                    if (auto* rows = screen.getPage().page->FindName<Xaml::ScrollViewer>("Rows")) {
                        for (int i = 0; i < 3; ++i) {
                            rows->ScrollToVerticalOffset(640);
                            runner.update();
                            runner.draw();
                        }
                        runner.screenshot("settings_key_bindings.png");
                        rows->ScrollToVerticalOffset(0);
                    }
                    // Both references are taken once and used to the end of the test, so the
                    // section and its mapping have to stay the same objects while keys are
                    // recorded.
                    auto& inputData = *screen.getPage().page->getData().getInputData();
                    auto& pitchUp = *inputData.getSections()->Get(0)->getMappings()->Get(0);
                    // The mapping is found by its position, so this fails at once if the order of
                    // the rows changes, before a combination is recorded for another action.
                    RUNNER_CHECK(pitchUp.getAction() == Util::Input::Action::CameraPitchUp);
                    // Escape during a recording cancels it; the screen stays.
                    pitchUp.getClickCommand()->Execute({});
                    RUNNER_CHECK(inputData.getOverlay()->isVisible());
                    // A key is already in the recording when Escape comes, so the cancel has
                    // something to discard.
                    press(runner, 'a');
                    runner.pressEscape();
                    RUNNER_CHECK(!inputData.isRecording() && !inputData.getOverlay()->isVisible());
                    // The same Escape must not also close the settings: the screen is still open
                    // and the menu page behind it still hidden.
                    RUNNER_CHECK(screen.isVisible() && !runner.menu().getPage().visible);

                    pitchUp.getClickCommand()->Execute({});
                    key(runner, 305, true); // the right Ctrl folds onto the left one
                    key(runner, 'w', true);
                    // Two keys and not three: the 'a' of the cancelled recording was not carried
                    // into this one.
                    RUNNER_CHECK(inputData.getOverlay()->getKeys()->Count() == 2);
                    for (int i = 0; i < 3; ++i) {
                        runner.update();
                        runner.draw();
                    }
                    runner.screenshot("settings_recording.png");
                    // Both keys are released before Return is pressed. The recorded set must
                    // outlast the releases, since the recording ends with Return and not with the
                    // last key let go.
                    key(runner, 'w', false);
                    key(runner, 305, false);
                    // Code 13 is Return. It ends the recording and is not part of the set, as the
                    // comparison below shows.
                    press(runner, 13);
                    RUNNER_CHECK(!inputData.isRecording());
                    // 'w' is 119, and the 305 that was pressed is kept as 306, so either Ctrl key
                    // leads to the same stored combination.
                    RUNNER_CHECK((Util::Input::mappings()[Util::Input::Action::CameraPitchUp] ==
                                  Util::Input::Combination{119, 306}));
                    RUNNER_CHECK(pitchUp.getKeys()->Count() == 2);
                    // The row shows its keys in another order than they are stored: 306 stands
                    // before 119 here, while the file lists 119 first.
                    RUNNER_CHECK(pitchUp.getKeys()->Get(0) && pitchUp.getKeys()->Get(0)->getKeyCode() == 306);
                    RUNNER_CHECK(pitchUp.getKeys()->Get(1) && pitchUp.getKeys()->Get(1)->getKeyCode() == 119);
                    const auto json = nbtAsJson(Util::Input::mappingsFile());
                    // The file names the action by its number, so giving the actions new numbers
                    // would change what existing files mean.
                    RUNNER_CHECK(json && json->find("{\"action\":9,\"combination\":[119,306]}") != std::string::npos);
                    if (json)
                        std::fprintf(stderr, "%s\n", json->c_str());

                    // With no recording running, Escape closes the screen, and the next key passes
                    // through to lower handlers again.
                    runner.pressEscape();
                    RUNNER_CHECK(!screen.isVisible());
                    RUNNER_CHECK(!taken('q'));
                }),
                ::testing::ExitedWithCode(0), "");
}

TEST(SettingsKeyCaps, KeyCodesNameTheirPicturesAndEveryPictureExists) {
    using Games::Components::Settings::keyImagePath;
    // Several codes may share one picture: 13 and 271 both show Enter, 303 and 304 both show
    // Shift. Codes without a picture, inside the usual range like 37 or beyond it like 500, get
    // unknown.png. The names mix "flat" and "Flat", and that spelling matters on a file system
    // that tells upper case from lower.
    const std::vector<std::pair<int, const char*>> cases = {
        {13, "Enter_flat_3.png"}, {271, "Enter_flat_3.png"}, {45, "Minus_Flat_43.png"}, {119, "W_Flat_3.png"},
        {48, "Zero_Flat_3.png"},  {265, "Nine_Flat_3.png"},  {293, "F12_Flat_3.png"},   {303, "Shift_flat_3.png"},
        {304, "Shift_flat_3.png"}, {306, "Ctrl_flat_3.png"}, {301, "Caps_flat_3.png"},  {0, "unknown.png"},
        {37, "unknown.png"},       {500, "unknown.png"},
    };
    for (const auto& [code, file] : cases)
        EXPECT_EQ(keyImagePath(code), std::string("images/settings/input/") + file) << code;
    // The pictures are looked up in the source assets, so no window or running game is needed.
    const auto ui = std::filesystem::path(DURNHOLT_SOURCE_ASSETS) / "ui";
    // Covers every code from 0 to 319, unmapped ones included, which means that unknown.png has to
    // exist as well.
    for (int code = 0; code < 320; ++code)
        EXPECT_TRUE(std::filesystem::exists(ui / keyImagePath(code))) << keyImagePath(code);
}

} // namespace

namespace {

using namespace MenuTest;

// The -1 values stand for a geometry that could not be read. No case expects them, so a failed
// query counts as no match instead of passing by chance.
struct Geometry {
    int x = -1, y = -1, width = -1, height = -1;
    bool operator==(const Geometry&) const = default;
};

// The window's geometry as the X server has it. Asked by the window's own id:
// tests running side by side on one display all have windows of the same title.
Geometry serverGeometry(SDL_Window* window) {
    // SDL compares the version in this structure with its own before filling it, so it has to be
    // set first. The X11 part may be read just when the subsystem is X11, because the systems
    // share one union.
    SDL_SysWMinfo wm;
    SDL_VERSION(&wm.version);
    if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11)
        return {};
    Geometry g;
    if (auto info = toolOutput({"xwininfo", "-id", std::to_string(wm.info.x11.window)})) {
        // Finds the label in the tool's text and reads the number behind it; atoi skips the spaces
        // between them. "Width: 900" gives 900, and a label that is not there gives -1.
        const auto number = [&](const std::string& label) {
            const auto at = info->find(label);
            return at == std::string::npos ? -1 : std::atoi(info->c_str() + at + label.size());
        };
        g = {number("Absolute upper-left X:"), number("Absolute upper-left Y:"), number("Width:"), number("Height:")};
    }
    return g;
}

TEST_F(Settings, TheWindowModeRowMovesTheWindowAtOnceAndStoresTheMode) {
    EXPECT_EXIT(playMenu([](MenuHarness& runner) {
                    runner.settle();
                    runner.click(runner.itemCentre(2));
                    runner.settle();
                    auto& view = *settingsOf(runner).getPage().page;
                    auto& config = Util::Config::instance();
                    // The windowed geometry is stored before the mode changes, so that mode 0 has
                    // known values to come back to.
                    config.setInt("screen_width", 900);
                    config.setInt("screen_height", 600);
                    config.setInt("screen_x", 50);
                    config.setInt("screen_y", 40);
                    // Asked at run time, because the size and origin of the display differ between
                    // machines.
                    const SDL_Rect display = [] {
                        SDL_Rect r{};
                        SDL_GetDisplayBounds(0, &r);
                        return r;
                    }();
                    struct Case {
                        int mode;
                        Geometry expected;
                        bool borderless;
                    };
                    // Windowed full screen covers the display from its own corner; windowed
                    // comes back at the stored geometry.
                    const Case cases[] = {
                        {2, {display.x, display.y, display.w, display.h}, true},
                        {0, {50, 40, 900, 600}, false},
                    };
                    // Chosen in the page's list, as the player does.
                    auto* modes = view.FindName<Xaml::Selector>("DisplayWindowSetting");
                    RUNNER_CHECK(modes != nullptr);
                    if (!modes)
                        return;
                    for (const Case& c : cases) {
                        // The list's index is the stored mode itself. The setting and the border
                        // are checked right after it, while the server's geometry may take longer.
                        modes->SetValue(Xaml::Selector::SelectedIndexProperty(), c.mode);
                        RUNNER_CHECK(config.getInt("fullscreen") == c.mode);
                        RUNNER_CHECK(runner.getWindow()->isBorderless() == c.borderless);
                        // Starts at the unknown geometry, so the server is asked at least once in
                        // each case and an answer from the case before cannot count.
                        Geometry seen;
                        // The server applies the change when it gets to it.
                        for (int attempt = 0; attempt < 100 && !(seen == c.expected); ++attempt) {
                            // Lets SDL take in the server's events between queries. Each query
                            // runs a tool, which spaces the attempts without a sleep, and after
                            // 100 of them the mode counts as failed.
                            SDL_PumpEvents();
                            seen = serverGeometry(runner.getWindow()->getNative());
                        }
                        RUNNER_CHECK(seen == c.expected);
                        if (!(seen == c.expected))
                            std::fprintf(stderr, "mode %d: %d,%d %dx%d sdl %d,%d %dx%d\n", c.mode, seen.x, seen.y,
                                         seen.width, seen.height, runner.getWindow()->getPos().x,
                                         runner.getWindow()->getPos().y, runner.getWindow()->getSize().x,
                                         runner.getWindow()->getSize().y);
                    }
                    // Full screen comes last and is checked through the setting and the window's
                    // own flag, without asking the server for a geometry.
                    modes->SetValue(Xaml::Selector::SelectedIndexProperty(), 1);
                    RUNNER_CHECK(config.getInt("fullscreen") == 1);
                    RUNNER_CHECK(runner.getWindow()->isFullScreen());
                }),
                ::testing::ExitedWithCode(0), "");
}

} // namespace

namespace {

using namespace MenuTest;

class SettingsScroll : public RunnerTest {};

// The settings rows reach past the window: the wheel (notches close together
// within one frame or in following frames), the bar's thumb dragged and its
// track pressed all move them, through window events as the player's mouse
// sends them, down to the key bindings and the privacy rows at the end.
TEST_F(SettingsScroll, TheWheelTheThumbAndTheTrackBringEveryRowIntoView) {
    EXPECT_EXIT(playMenu([](MenuHarness& runner) {
                    runner.settle();
                    runner.click(runner.itemCentre(2));
                    runner.settle();
                    auto& screen = settingsOf(runner);
                    auto* rows = screen.getPage().page->FindName<Xaml::ScrollViewer>("Rows");
                    RUNNER_CHECK(rows != nullptr);
                    if (!rows)
                        return;
                    // The first five notches must move the rows by 150 at least, so a page that
                    // scrolls less than this could not show it.
                    RUNNER_CHECK(rows->GetScrollableHeight() > 200);
                    Kit::Window* window = runner.getWindow().get();
                    // Measured once and used to the end: scrolling moves the rows inside the
                    // viewer, while the viewer keeps its place.
                    const Xaml::Rect area = onWindow(*rows);
                    const glm::ivec2 middle{int(area.x + area.width / 2), int(area.y + area.height / 2)};
                    // The pointer is moved over the middle of the rows before the wheel turns, so
                    // the notch goes to the viewer under it.
                    const auto wheel = [&](float notches) {
                        Kit::MouseEvent event(window, Kit::MouseEvent::NONE, middle, 0, notches, 0);
                        window->getSignalMouseMove().emitEvent(event);
                        window->getSignalMouseWheel().emitEvent(event);
                    };

                    // Five notches down in one frame, then five more a frame apart.
                    for (int i = 0; i < 5; ++i)
                        wheel(-1);
                    runner.settle();
                    const float afterFive = rows->GetVerticalOffset();
                    // At least 30 for each notch, so notches that arrive within one frame must add
                    // up and not replace each other.
                    RUNNER_CHECK(afterFive >= 150);
                    for (int i = 0; i < 5; ++i) {
                        wheel(-1);
                        runner.update();
                        runner.draw();
                    }
                    // The second half allows for a page that ends early. If it scrolled 250 in all
                    // and the first five notches took 150, the next five could add just 100 and
                    // must stop at the end.
                    RUNNER_CHECK(rows->GetVerticalOffset() >= afterFive + 150 ||
                                 rows->GetVerticalOffset() == rows->GetScrollableHeight());
                    runner.screenshot("settings_scrolled_by_wheel.png");

                    // Back to the top, then the thumb dragged to the bottom of the bar.
                    for (int i = 0; i < 60; ++i)
                        wheel(1);
                    runner.settle();
                    // Sixty notches up are far more than the ten that went down, so this also
                    // shows that the offset stops at 0.
                    RUNNER_CHECK(rows->GetVerticalOffset() == 0);
                    auto* bar = rows->GetVerticalScrollBar();
                    RUNNER_CHECK(bar && bar->GetIsVisible());
                    if (!bar)
                        return;
                    const Xaml::Rect barArea = onWindow(*bar);
                    // The thumb's position is in the bar's own units, the mouse's in window
                    // pixels. If a bar 300 units high covered 600 pixels, the scale would be 2,
                    // and a thumb 100 units high at the top would have its middle 100 pixels down.
                    const float scale = barArea.height / bar->GetRenderSize().height;
                    const int barX = int(barArea.x + barArea.width - 3);
                    const glm::ivec2 thumb{barX, int(barArea.y + (bar->ThumbTop() + bar->ThumbHeight() / 2) * scale)};
                    // The press names the left button as the one that changed, and the drags below
                    // name none but carry it as held. The release names it again with nothing
                    // held.
                    Kit::MouseEvent press(window, Kit::MouseEvent::LEFT, thumb, Kit::LEFT_DOWN, 0, 0);
                    window->getSignalMouseMove().emitEvent(press);
                    window->getSignalMouseDown().emitEvent(press);
                    // The drag goes a tenth of the bar's height at a time with a frame drawn after
                    // each step, so the rows follow a moving pointer and not one jump.
                    for (int step = 1; step <= 10; ++step) {
                        const glm::ivec2 at{thumb.x, thumb.y + int(barArea.height * step / 10)};
                        Kit::MouseEvent drag(window, Kit::MouseEvent::NONE, at, Kit::LEFT_DOWN, 0, 0);
                        window->getSignalMouseDrag().emitEvent(drag);
                        runner.update();
                        runner.draw();
                    }
                    // A full bar's height below where the thumb was taken, and so past the end of
                    // the bar. The thumb must stop at the bottom, which the exact comparison after
                    // the release checks.
                    const glm::ivec2 end{thumb.x, thumb.y + int(barArea.height)};
                    Kit::MouseEvent release(window, Kit::MouseEvent::LEFT, end, 0, 0, 0);
                    window->getSignalMouseUp().emitEvent(release);
                    runner.settle();
                    RUNNER_CHECK(rows->GetVerticalOffset() == rows->GetScrollableHeight());
                    runner.screenshot("settings_thumb_dragged_to_the_end.png");
                    // The last key bindings end inside the viewer.
                    auto* bindings = screen.getPage().page->FindName<Xaml::FrameworkElement>("InputMappings");
                    RUNNER_CHECK(bindings != nullptr);
                    if (bindings) {
                        const Xaml::Rect shown = onWindow(*bindings);
                        // One pixel is allowed for rounding between layout units and window
                        // pixels.
                        RUNNER_CHECK(shown.y + shown.height <= area.y + area.height + 1);
                    }

                    // A press on the track above the thumb moves up a page.
                    const float bottom = rows->GetVerticalOffset();
                    // Four pixels below the bar's top edge. The thumb stands at the bottom now, so
                    // this lands on the free track above it.
                    runner.click({barX, int(barArea.y + 4)});
                    runner.settle();
                    // One page is the viewer's own height. The rows have to reach at least two
                    // pages for this to hold, since from a shorter page the offset would stop at 0
                    // before a full page was moved.
                    RUNNER_CHECK(std::abs(rows->GetVerticalOffset() - (bottom - rows->GetViewportHeight())) < 1.0f);
                    runner.screenshot("settings_track_paged_up.png");
                }),
                ::testing::ExitedWithCode(0), "");
}

} // namespace
