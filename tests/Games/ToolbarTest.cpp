// The HUD's time toolbar and its panels in the test play mode over a real
// world: the erosion and speed choices, the pause hold frame by frame with
// its signal log, the key actions, the calendar, and the page (clicks, the
// English season text read back by tesseract, the panels at their slots).
// Needs an X display (xvfb-run) and tesseract.
#include "HudHarness.h"

#include "Display/HeightCache.h"
#include "Display/Manager.h"
#include "Games/Components/GameUI/CameraModeSwitch.h"
#include "Games/Components/GameUI/CornerMarker.h"
#include "Platform/Xaml/Selector.h"
#include "Util/Input/Mappings.h"

namespace {

using namespace HudTest;
using GameUI::SidebarButton;

// The tests below run their play mode inside an exit check, so each has a process of its own and
// the world it changes is gone with that process. Exit code 0 is the pass.
class Toolbar : public RunnerTest {};

// The toolbar's three signals, one entry each in the order raised.
struct ToolbarLog : Util::Listener {
    // Signals are written down at the moment they are raised, so the text keeps their order across
    // the three kinds. The erosion entry carries the years of the choice, while the speed entry
    // carries the index in the list.
    explicit ToolbarLog(GameUI::Toolbar& toolbar) {
        toolbar.erosionChanged.connect(*this, [this](const int& years) { add("erosion " + std::to_string(years)); });
        toolbar.speedChanged.connect(*this, [this](const int& index) { add("speed " + std::to_string(index)); });
        toolbar.pausedChanged.connect(*this, [this](const bool& paused) { add(paused ? "paused" : "running"); });
    }
    // The separator goes between entries and not after the last one, so a single signal reads
    // "paused" and two read "speed 3; running".
    void add(const std::string& line) { all += (all.empty() ? "" : "; ") + line; }
    // Hands the text over and leaves the log empty, so the next call returns only what was raised
    // since this one.
    std::string take() { return std::exchange(all, {}); }
    std::string all;
};

GameUI::Toolbar& toolbarOf(HudHarness& runner) { return *runner.view().getData().getToolbar(); }
Simulation::Worlds::World& worldOf(HudHarness& runner) { return *runner.play().world; }

// Stands in for the marker in the scene and writes down the calls it gets. Here each entry ends
// with its separator, unlike the toolbar's log, so the expected text ends with "; " too.
struct Marker : GameUI::CornerMarker {
    void showPole(int corner) override { log += "show " + std::to_string(corner) + "; "; }
    void hidePole() override { log += "hide; "; }
    std::string log;
};

// The page's element whose data context is the given view model.
Xaml::FrameworkElement* elementFor(Xaml::UIElement* element, const Xaml::BaseObject* context, const char* type) {
    // Searches depth first and returns the first match. An element passes its data context on to
    // its children, so the context alone would match a whole subtree; the class name picks out the
    // one element wanted.
    auto* framework = dynamic_cast<Xaml::FrameworkElement*>(element);
    if (framework && framework->GetDataContext() == context && framework->GetClassType()->GetName() == type)
        return framework;
    for (int i = 0; i < element->GetVisualChildrenCount(); ++i)
        if (auto* found = elementFor(element->GetVisualChild(i), context, type))
            return found;
    return nullptr;
}

// A camera that is only a number. The tests write the mode directly, as if the player had switched
// it, and the toolbar reads it through the interface. It starts over the land, where it holds
// nothing.
struct Camera : GameUI::CameraModeSwitch {
    void setCameraMode(int value) override { mode = value; }
    int getCameraMode() const override { return mode; }
    int mode = terrain;
};

TEST_F(Toolbar, ErosionChoiceFollowsTheTableAndLeavesOtherYearsAlone) {
    EXPECT_EXIT(playHud([](HudHarness& runner) {
                    auto& toolbar = toolbarOf(runner);
                    auto& time = worldOf(runner).config.time;
                    for (int index = 0; index < 6; ++index) {
                        // Here the choice follows the world: the years are written into the
                        // configuration and one frame lets the toolbar find their index in the
                        // table.
                        time.yearsPerCycle = GameUI::Toolbar::erosionYears[index];
                        runner.frames(1);
                        RUNNER_CHECK(toolbar.getErosionSelected() == index);
                    }
                    // A value from a save outside the table keeps the choice and the value.
                    time.yearsPerCycle = 250;
                    runner.frames(1);
                    // The loop above ended on index 5, so that is the choice which must survive a
                    // value the table does not have.
                    RUNNER_CHECK(toolbar.getErosionSelected() == 5 && time.yearsPerCycle == 250);

                    ToolbarLog log(toolbar);
                    int notified = 0;
                    // Counts the notices for the selected erosion only; other properties of the
                    // toolbar may change in the same call without disturbing the count.
                    toolbar.AddPropertyChangedHandler([&](Xaml::BaseObject&, const std::string& property) {
                        notified += property == "erosion_selected";
                    });
                    // The choice is 5 already, but the world holds 250. Choosing it again must
                    // write the table's 2000 and notify the page once, yet raise no erosion
                    // signal, since the selected index did not change.
                    toolbar.setErosionSpeed(5);
                    RUNNER_CHECK(log.take().empty() && notified == 1 && time.yearsPerCycle == 2000);
                    // A real change of index does raise the signal, and it carries the years:
                    // index 7 stands for 1 year, so the log reads "erosion 1" and not "erosion 7".
                    toolbar.setErosionSpeed(7);
                    RUNNER_CHECK(log.take() == "erosion 1" && toolbar.getErosionSelected() == 7);
                    RUNNER_CHECK(time.yearsPerCycle == 1);
                }),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(Toolbar, SpeedThreeWhilePausedUnpausesThenPicksTheFastestMode) {
    EXPECT_EXIT(playHud([](HudHarness& runner) {
                    auto& toolbar = toolbarOf(runner);
                    auto& world = worldOf(runner);
                    // The world is paused behind the toolbar's back, and the frame after it lets
                    // the toolbar notice and move its selection to 0, the pause entry.
                    world.setPaused(true);
                    runner.frames(1);
                    RUNNER_CHECK(toolbar.getSpeedSelected() == 0);
                    ToolbarLog log(toolbar);
                    toolbar.setSpeed(3);
                    const std::string signals = log.take();
                    std::fprintf(stderr, "signals: %s\n", signals.c_str());
                    // The speed is announced before the resume. Both signals come from the one
                    // call, before another frame has run.
                    RUNNER_CHECK(signals == "speed 3; running");
                    // Entry 0 of the list is the pause, so a speed's mode is its index less one:
                    // entry 3 runs mode 2.
                    RUNNER_CHECK(!world.isPaused() && world.stepsCounter.getMode() == 2);
                    // The frame that follows compares the toolbar with the world again. They agree
                    // by now, so it must not raise the same signals a second time.
                    runner.frames(1);
                    RUNNER_CHECK(log.take().empty() && toolbar.getSpeedSelected() == 3);
                }),
                ::testing::ExitedWithCode(0), "");
}

// Each step: what the test does before a frame, then the signals of that
// call and frame.
struct HoldStep {
    // May be null, for a step that only lets a frame pass and looks at what the toolbar does by
    // itself.
    std::function<void(HudHarness&)> action;
    // Written as the toolbar's log joins them, with the action's signals before the frame's; empty
    // means that nothing may be raised.
    std::string signals;
    // Whether the world itself stands still after the frame. It can differ from the last signal: a
    // speed chosen under a hold reports "running" while the world stays paused.
    bool pausedAfter;
};

// Runs the steps in order on one world, each starting from the state the one before left, so a
// step cannot be moved or dropped without changing what later ones expect. The log is connected
// first, and signals raised before the call are not counted.
void playHold(HudHarness& runner, const std::vector<HoldStep>& steps) {
    auto& toolbar = toolbarOf(runner);
    ToolbarLog log(toolbar);
    int line = 0;
    for (const HoldStep& step : steps) {
        ++line;
        if (step.action)
            step.action(runner);
        // One frame a step, because the toolbar reacts to a hold over two frames and a longer run
        // would blur which frame raised what. An action may run frames of its own, and their
        // signals fall into the same step.
        runner.frames(1);
        const std::string signals = log.take();
        if (signals != step.signals || worldOf(runner).isPaused() != step.pausedAfter) {
            // The step's number, counted from 1, and both texts are printed before the failure,
            // since the check itself knows only that something differed.
            std::fprintf(stderr, "step %d: signals '%s' (wanted '%s'), paused %d\n", line, signals.c_str(),
                         step.signals.c_str(), worldOf(runner).isPaused());
            RUNNER_CHECK(false);
        }
    }
}

TEST_F(Toolbar, TheSettingsScreenHoldsARunningWorldAndReleasesItFrameByFrame) {
    EXPECT_EXIT(playHud([](HudHarness& runner) {
                    auto& toolbar = toolbarOf(runner);
                    auto& world = worldOf(runner);
                    // Mode 1 is entry 2 of the speed list. A speed other than the first shows that
                    // the release brings back the player's choice and not just the slowest speed.
                    world.setSpeedMode(1);
                    runner.frames(1);
                    RUNNER_CHECK(toolbar.getSpeedSelected() == 2 && !world.isPaused());
                    const auto settings = [](HudHarness& r) { r.play().setMode(3); };
                    // The settings screen holds the world until its fade ends,
                    // which one long frame finishes.
                    const auto playing = [](HudHarness& r) {
                        r.play().setMode(1);
                        r.frames(1, 0.5);
                    };
                    const auto chooseTwo = [](HudHarness& r) { toolbarOf(r).setSpeed(2); };
                    // A hold takes two frames to settle: the first pauses the world, the second
                    // moves the selection to 0 and reports the pause again, and the third is
                    // quiet. The release mirrors it: "running" first, then the speed the list
                    // returns to. Between them, a speed chosen under the hold is reported but the
                    // world stays paused.
                    playHold(runner, {
                                         {settings, "paused", true},
                                         {nullptr, "speed 0; paused", true},
                                         {nullptr, "", true},
                                         // Choosing a speed under the hold runs nothing,
                                         // and the next frame raises no pause of its own.
                                         {chooseTwo, "speed 2; running", true},
                                         {nullptr, "", true},
                                         {playing, "running", false},
                                         {nullptr, "speed 2; running", false},
                                         {nullptr, "", false},
                                     });
                    // The release must leave the world in the mode of entry 2, the speed it had
                    // before the hold and the one chosen under it.
                    RUNNER_CHECK(world.stepsCounter.getMode() == 1);
                }),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(Toolbar, TheFlyingCameraPausesARunningWorldAndKeepsAPausedOnePaused) {
    EXPECT_EXIT(playHud([](HudHarness& runner) {
                    Camera camera;
                    // Registered under the interface and not under the test's own type, because
                    // the interface is what the toolbar's side knows.
                    runner.play().getRegistry().add<GameUI::CameraModeSwitch>(&camera);
                    const auto fly = [&camera](HudHarness&) { camera.mode = Camera::flying; };
                    const auto land = [&camera](HudHarness&) { camera.mode = Camera::terrain; };
                    // This is the player's own pause, made through the toolbar, and so it must
                    // outlast the flight that follows it, unlike the pause the camera causes.
                    const auto pause = [](HudHarness& r) { toolbarOf(r).requestPause(true); };
                    // The first four steps fly over a running world: it pauses, and landing sets
                    // it going at speed 1 again. In the fifth the player pauses, which gives
                    // "paused" from the call and "speed 0; paused" from the frame. Flying and
                    // landing after that each report "paused" once more, and the world never runs.
                    playHold(runner, {
                                         {fly, "paused", true},
                                         {nullptr, "speed 0; paused", true},
                                         {land, "running", false},
                                         {nullptr, "speed 1; running", false},
                                         {pause, "paused; speed 0; paused", true},
                                         {fly, "paused", true},
                                         {land, "paused", true},
                                         {nullptr, "", true},
                                     });
                }),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(Toolbar, CloseUpChunksOnScreenHoldTheWorldUntilTheViewMovesAway) {
    EXPECT_EXIT(playHud([](HudHarness& runner) {
                    auto& world = worldOf(runner);
                    // The world is made small before the cache and the display are built, since
                    // the cache takes its size from the world at that moment.
                    world.size = {64, 64};
                    world.resolution = 1;
                    // The display is built on the cache, so the cache comes first; locals are
                    // destroyed in reverse order and the display goes before it.
                    Display::HeightCache cache(0, 0, world.size, 1, false);
                    Display::Manager display(world, cache, hudWindow);
                    runner.play().getRegistry().add(&display);
                    // The flag the view's detail level reports through. The test sets it by hand,
                    // so no camera has to be moved close to the ground.
                    auto& fine = display.levelOfDetail.closeUpChunksVisible;
                    const auto closeUp = [&fine](HudHarness&) { fine = true; };
                    const auto away = [&fine](HudHarness&) { fine = false; };
                    // The same two-frame pattern as for the flying camera: the pause, then the
                    // selection; the release, then speed 1 again.
                    playHold(runner, {
                                         {closeUp, "paused", true},
                                         {nullptr, "speed 0; paused", true},
                                         {away, "running", false},
                                         {nullptr, "speed 1; running", false},
                                     });
                    // The speed control says why the world stands still, and
                    // only while it is held.
                    auto* held = runner.view().FindName<Xaml::FrameworkElement>("PauseHeldText");
                    RUNNER_CHECK(held != nullptr);
                    // Shown, hidden and shown again, so that a note which appears once and then
                    // stays, or which cannot come back, is caught as well.
                    for (const bool close : {true, false, true}) {
                        fine = close;
                        runner.frames(3);
                        RUNNER_CHECK(held && held->GetIsVisible() == close);
                        if (close)
                            runner.screenshot("toolbar_paused_by_the_view.png");
                    }
                    // The hold is lifted and two frames run while the display still exists, so the
                    // scenario does not end in a held world.
                    fine = false;
                    runner.frames(2);
                    // The runner quits after the scenario: no frame reads the
                    // registry's entry once the display is gone.
                }),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(Toolbar, KeysPauseAndPickSpeedsAndStepTheErosionWithoutTakingTheKey) {
    EXPECT_EXIT(playHud([](HudHarness& runner) {
                    using Util::Input::Action;
                    auto& toolbar = toolbarOf(runner);
                    auto& world = worldOf(runner);
                    // The handler itself: the play mode's own game key is the
                    // second pause binding and sits above the toolbar on the stack.
                    const auto press = [&toolbar](Action action) {
                        // The result tells whether the key was taken. Pause and speed keys are
                        // expected to return true and erosion keys false, so the latter can go on
                        // to other handlers.
                        return toolbar.onKeyDown(Util::Input::mappings().at(action));
                    };
                    // Through the window's stack, the first pause binding.
                    RUNNER_CHECK(runner.input().keyDown.emit(Util::Input::mappings().at(Action::PauseToggle1)));
                    // The world was running, so the key that went through the window's stack has
                    // paused it. The presses below toggle from this state, each one relying on the
                    // one before.
                    RUNNER_CHECK(world.isPaused());
                    // The key is pressed on the left of the "and", so the world is looked at only
                    // after the press; swapping the two sides would test the state before it.
                    RUNNER_CHECK(press(Action::PauseToggle1) && !world.isPaused());
                    RUNNER_CHECK(press(Action::PauseToggle1) && world.isPaused());
                    RUNNER_CHECK(press(Action::PauseToggle2) && !world.isPaused());
                    world.setPaused(true);
                    // From a pause the speed key has to do two things, resume the world and select
                    // mode 2, just as choosing entry 3 of the list does.
                    RUNNER_CHECK(press(Action::SetSpeed3) && !world.isPaused() && world.stepsCounter.getMode() == 2);
                    RUNNER_CHECK(press(Action::SetSpeed1) && world.stepsCounter.getMode() == 0);
                    toolbar.setErosionSpeed(5);
                    // The keys step within 0 to 5. At 5 the increase changes nothing, although
                    // setErosionSpeed itself accepts an index as high as 7.
                    RUNNER_CHECK(!press(Action::IncreaseErosionSpeed) && toolbar.getErosionSelected() == 5);
                    RUNNER_CHECK(!press(Action::DecreaseErosionSpeed) && toolbar.getErosionSelected() == 4);
                    toolbar.setErosionSpeed(0);
                    // At the lower end a step down stays at 0 and does not wrap round or leave the
                    // table.
                    RUNNER_CHECK(!press(Action::DecreaseErosionSpeed) && toolbar.getErosionSelected() == 0);
                    // A key bound to nothing of the toolbar's must be passed on untaken.
                    RUNNER_CHECK(!toolbar.onKeyDown(Util::Input::Combination{'q'}));
                }),
                ::testing::ExitedWithCode(0), "");
}

// What the tutorial counts as the player's pause and speed: the pause key
// and its resume, a speed key or a speed from the list, each once; never the
// game's own hold of the world or its release, nor a resume the hold
// refuses. One press of a key is one choice.
TEST_F(Toolbar, OnlyThePlayersPauseResumeAndSpeedAreChosen) {
    EXPECT_EXIT(playHud([](HudHarness& runner) {
                    using Util::Input::Action;
                    auto& toolbar = toolbarOf(runner);
                    auto& world = worldOf(runner);
                    world.size = {64, 64};
                    world.resolution = 1;
                    Display::HeightCache cache(0, 0, world.size, 1, false);
                    Display::Manager display(world, cache, hudWindow);
                    runner.play().getRegistry().add(&display);
                    auto& fine = display.levelOfDetail.closeUpChunksVisible;
                    // The choices as letters and digits in the order raised: P for a pause, R for
                    // a resume, and a speed's index as its digit, so one press that counted twice
                    // would read "PP".
                    std::string chosen;
                    Util::Listener listener;
                    // These two signals are separate from the toolbar's changed signals. Those
                    // also fire when a hold pauses or releases the world, while these must speak
                    // for the player alone.
                    toolbar.pauseChosen.connect(listener, [&](const bool& paused) { chosen += paused ? "P" : "R"; });
                    toolbar.speedChosen.connect(listener, [&](const int& index) { chosen += std::to_string(index); });
                    // Goes through the window's stack, as a real key does, and then runs two
                    // frames, so that a choice wrongly raised by a later frame would still land in
                    // the same step.
                    const auto press = [&](Action action) {
                        runner.input().keyDown.emit(Util::Input::mappings().at(action));
                        runner.frames(2);
                    };
                    const auto space = [&] { press(Action::PauseToggle1); };
                    struct Step {
                        const char* what;
                        std::function<void()> act;
                        const char* chosen;
                    };
                    // The steps share one world and build on each other. The resume after the
                    // hold, for example, gives "R" only because the pause made under the hold is
                    // still standing.
                    const Step steps[] = {
                        {"the view comes close and goes", [&] { fine = true; runner.frames(2); fine = false; runner.frames(2); }, ""},
                        {"one press pauses", space, "P"},
                        {"the next resumes", space, "R"},
                        // The player's pause under a hold is theirs, and outlasts it;
                        // the held frames' own "paused" is not.
                        {"a press under the hold pauses", [&] { fine = true; runner.frames(2); space(); }, "P"},
                        {"the hold ends, the pause stays", [&] { fine = false; runner.frames(3); }, ""},
                        {"the next press resumes", space, "R"},
                        {"a hold alone chooses nothing", [&] { fine = true; runner.frames(3); fine = false; runner.frames(3); }, ""},
                        {"a speed key", [&] { press(Action::SetSpeed3); }, "3"},
                        {"a speed from the list", [&] { toolbar.setSpeed(2); runner.frames(2); }, "2"},
                        // The list shows "paused" through the hold and the speed
                        // again after it: neither is the player's choice.
                        {"a hold after a speed chooses nothing", [&] { fine = true; runner.frames(3); fine = false; runner.frames(3); }, ""},
                    };
                    for (const Step& step : steps) {
                        // Emptied before each step, so a choice made in one is not counted again
                        // in the next.
                        chosen.clear();
                        step.act();
                        if (chosen != step.chosen)
                            std::fprintf(stderr, "%s: chosen '%s'\n", step.what, chosen.c_str());
                        RUNNER_CHECK(chosen == step.chosen);
                        // The signals alone cannot show this: an empty text would also come from a
                        // world that had wrongly started again when the hold ended. The names are
                        // compared as strings, since two plain character pointers would compare by
                        // address.
                        if (std::string(step.what) == "the hold ends, the pause stays")
                            RUNNER_CHECK(world.isPaused());
                    }
                    // The player's last choice was a running speed and the last hold has ended, so
                    // nothing may be left that stops the world.
                    RUNNER_CHECK(!world.isPaused());
                }),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(Toolbar, CalendarShowsTheSeasonsEdgesAndTheEnglishSeasonOnThePage) {
    EXPECT_EXIT(playHud([](HudHarness& runner) {
                    auto& toolbar = toolbarOf(runner);
                    auto& config = worldOf(runner).config;
                    // The view model behind the calendar. The loop compares its day and season
                    // directly, and only the last case is read back from the picture.
                    auto* display = toolbar.getTimeDisplay();
                    struct Case {
                        double days;
                        int day;
                        const char* season;
                    };
                    // An hour into a season is its first day; its last hour is day 90.
                    const Case cases[] = {{0.04, 1, "Spring"},   {89.96, 90, "Spring"}, {90.04, 1, "Summer"},
                                          {179.96, 90, "Summer"}, {180.5, 1, "Autumn"}, {270.5, 1, "Winter"},
                                          {360.5, 1, "Spring"},  {134.2, 45, "Summer"}};
                    // A season has 90 days and its days count from 1: 134.2 is 44.2 days past the
                    // start of summer at 90, which is day 45. A year has 360 days, so 360.5 is the
                    // first day of spring again.
                    for (const Case& c : cases) {
                        // The time is set outright and then advanced by nothing, so the date the
                        // next frame shows is the case's own and not a little later.
                        config.time.gameTime = Util::Time::fromDays(c.days);
                        config.advanceTime(Util::Time::fromDays(0));
                        runner.frames(1);
                        if (display->day != c.day || display->getSeasonKey() != c.season) {
                            std::fprintf(stderr, "%g days: day %d of %s\n", c.days, display->day,
                                         display->getSeasonKey().c_str());
                            RUNNER_CHECK(false);
                        }
                    }
                    // The table's last case, day 45 of summer, is still on display. The picture
                    // below is searched for exactly this season and day, so a new last case would
                    // need new words there.
                    RUNNER_CHECK(display->getSeason() == "Summer");
                    runner.frames(3);
                    const Kit::Surface8u shot = capture(*runner.getWindow());
                    std::filesystem::create_directories("screenshots");
                    Kit::writeImage("screenshots/toolbar.png", shot);
                    auto* bar = runner.view().FindName<Xaml::FrameworkElement>("TimeToolbar");
                    RUNNER_CHECK(bar != nullptr);
                    if (!bar)
                        return;
                    // The toolbar's place in window pixels limits the reading to the toolbar
                    // itself; a word elsewhere on the screen cannot make the check pass.
                    const Xaml::Rect r = onWindow(*bar);
                    const auto text = readText(shot, static_cast<int>(r.x), static_cast<int>(r.y),
                                               static_cast<int>(r.width), static_cast<int>(r.height));
                    // What was read is printed whether or not it is right, because reading text
                    // from a picture can go wrong in ways the check's result would not explain.
                    std::fprintf(stderr, "toolbar reads: %s\n", text ? text->c_str() : "(nothing)");
                    RUNNER_CHECK(text && text->find("Summer") != std::string::npos);
                    RUNNER_CHECK(text && text->find("45") != std::string::npos);
                }),
                ::testing::ExitedWithCode(0), "");
}

// The year counts the calendar's years, whatever the erosion speed makes
// of the land's age meanwhile.
TEST_F(Toolbar, TheYearCountsCalendarYearsAtEveryErosionSpeed) {
    EXPECT_EXIT(playHud([](HudHarness& runner) {
                    auto& config = worldOf(runner).config;
                    auto* display = toolbarOf(runner).getTimeDisplay();
                    struct Case {
                        double days;
                        std::int32_t yearsPerCycle;
                        int year;
                    };
                    // The year is the number of whole 360-day years passed, plus one. 359.96 days
                    // is still year 1 and 360.04 is year 2; 5 x 360 + 96 days gives year 6, and 96
                    // x 360 + 96 gives year 97. The years per cycle range from 1 to 2000 and must
                    // not show in the result.
                    const Case cases[] = {{0.04, 100, 1},        {359.96, 2000, 1}, {360.04, 2000, 2},
                                          {5 * 360.0 + 96.0, 1, 6}, {96.0 + 360.0 * 96, 1000, 97}};
                    for (const Case& c : cases) {
                        // Set before the frame, so a year worked out from the erosion speed would
                        // come out wrong: at 2000 years a cycle the second case must still read
                        // year 1.
                        config.time.yearsPerCycle = c.yearsPerCycle;
                        config.time.gameTime = Util::Time::fromDays(c.days);
                        config.advanceTime(Util::Time::fromDays(0));
                        runner.frames(1);
                        if (display->year != c.year) {
                            std::fprintf(stderr, "%g days at %d years a cycle: year %d\n", c.days, c.yearsPerCycle,
                                         display->year);
                            RUNNER_CHECK(false);
                        }
                    }
                }),
                ::testing::ExitedWithCode(0), "");
}

// The note beside the speeds says whose pause stops the world: the
// player's, a menu's, the view's; none while the world runs.
TEST_F(Toolbar, ThePauseNoteNamesWhosePauseItIs) {
    EXPECT_EXIT(playHud([](HudHarness& runner) {
                    auto& toolbar = toolbarOf(runner);
                    Camera camera;
                    runner.play().getRegistry().add<GameUI::CameraModeSwitch>(&camera);
                    auto* note = runner.view().FindName<Xaml::FrameworkElement>("PauseHeldText");
                    RUNNER_CHECK(note != nullptr);
                    if (!note)
                        return;
                    using Reason = GameUI::Toolbar::PauseReason;
                    struct Step {
                        const char* what;
                        std::function<void(HudHarness&)> act;
                        // The cause the toolbar puts forward, which is not always the only one:
                        // under the menu or the flying camera the player's own pause may stand as
                        // well.
                        Reason reason;
                        // Null where the note must be hidden; there its words are not looked at.
                        const char* text;
                        // What a save keeps: the player's pause, under any hold.
                        bool pausedByPlayer;
                    };
                    // Each step starts from the state the one before left. A menu or a view covers
                    // the player's pause in the note, and the player's returns once it is gone.
                    // The flight is tried over a paused world and then over a running one: the
                    // note is the same, but only the first counts as paused by the player.
                    const Step steps[] = {
                        {"running", nullptr, Reason::None, nullptr, false},
                        {"paused by the player", [](HudHarness& r) { toolbarOf(r).requestPause(true); },
                         Reason::Player, "Paused by you", true},
                        {"the pause menu", [](HudHarness& r) { r.play().setMode(2); }, Reason::Menu,
                         "Paused by the menu", true},
                        {"back from the menu", [](HudHarness& r) {
                             // Back to play, with one long frame to finish the menu's fade; until
                             // the fade has ended the menu's hold could still be the reason given.
                             r.play().setMode(1);
                             r.frames(1, 0.5);
                         },
                         Reason::Player, "Paused by you", true},
                        {"the flying camera", [&camera](HudHarness&) { camera.mode = Camera::flying; }, Reason::View,
                         "Paused by the view", true},
                        {"back on the land, running",
                         [&camera](HudHarness& r) {
                             camera.mode = Camera::terrain;
                             // The frame lets the toolbar see that the flight is over before the
                             // player's pause is lifted, since a resume asked for under a hold is
                             // refused.
                             r.frames(1);
                             toolbarOf(r).requestPause(false);
                         },
                         Reason::None, nullptr, false},
                        {"the flying camera over a running world",
                         [&camera](HudHarness&) { camera.mode = Camera::flying; }, Reason::View, "Paused by the view",
                         false},
                        // The hold's own pause is no pause of the player's.
                        {"a while under the hold", [](HudHarness& r) { r.frames(5); }, Reason::View,
                         "Paused by the view", false},
                        {"back on the land", [&camera](HudHarness&) { camera.mode = Camera::terrain; }, Reason::None,
                         nullptr, false},
                    };
                    for (const Step& step : steps) {
                        if (step.act)
                            step.act(runner);
                        // Two frames, because a hold takes the first to pause the world and the
                        // second to settle the toolbar's selection.
                        runner.frames(2);
                        std::fprintf(stderr, "%s: note \"%s\" shown %d\n", step.what, toolbar.getPauseNote().c_str(),
                                     int(note->GetIsVisible()));
                        RUNNER_CHECK(toolbar.getPauseReason() == step.reason);
                        // Checked apart from the reason, because the two may disagree: under the
                        // menu the reason is the menu's while the player's pause still stands.
                        RUNNER_CHECK(toolbar.isPausedByPlayer() == step.pausedByPlayer);
                        RUNNER_CHECK(note->GetIsVisible() == (step.text != nullptr));
                        if (!step.text)
                            continue;
                        RUNNER_CHECK(toolbar.getPauseNote() == step.text);
                        // The text on the page is read for the player's note only; for the others
                        // the view model's words and the note's visibility are enough.
                        if (step.reason != Reason::Player)
                            continue;
                        // As the player reads it, beside the speeds.
                        runner.frames(3);
                        const Kit::Surface8u shot = capture(*runner.getWindow());
                        std::filesystem::create_directories("screenshots");
                        Kit::writeImage("screenshots/toolbar_paused_by_you.png", shot);
                        const Xaml::Rect r = onWindow(*note);
                        // Four pixels more on each side, so letters at the note's edge are not
                        // cut: the corner moves by 4 and the size grows by 8.
                        const auto text = readText(shot, int(r.x) - 4, int(r.y) - 4, int(r.width) + 8,
                                                   int(r.height) + 8);
                        std::fprintf(stderr, "note reads: %s\n", text ? text->c_str() : "(nothing)");
                        // The note's small type reads its "a" as an "o" now and then.
                        RUNNER_CHECK(text && text->find("by you") != std::string::npos);
                    }
                }),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(Toolbar, ClickingTheSpeedButtonsPausesAndRunsTheWorld) {
    EXPECT_EXIT(playHud([](HudHarness& runner) {
                    auto& world = worldOf(runner);
                    auto* speeds = runner.view().FindName<Xaml::ListBox>("SpeedListBox");
                    RUNNER_CHECK(speeds != nullptr);
                    if (!speeds)
                        return;
                    const auto clickSpeed = [&](int index) {
                        // The list makes an element for each entry, and this is the one drawn for
                        // the index, so the click lands where the player would aim.
                        auto* item = dynamic_cast<Xaml::FrameworkElement*>(speeds->ContainerFromIndex(index));
                        RUNNER_CHECK(item != nullptr);
                        runner.click(runner.centreOf(item));
                        // The click has to reach the world through the page and the toolbar, and
                        // the frames give it time before the checks look.
                        runner.frames(2);
                    };
                    // Entry 0 is the pause and the others run the mode one below their index.
                    // Going to 3 from the pause tests the resume, and going on to 1 tests a change
                    // between two running speeds.
                    clickSpeed(0);
                    RUNNER_CHECK(world.isPaused());
                    clickSpeed(3);
                    RUNNER_CHECK(!world.isPaused() && world.stepsCounter.getMode() == 2);
                    clickSpeed(1);
                    RUNNER_CHECK(!world.isPaused() && world.stepsCounter.getMode() == 0);
                    // The list on the page must agree with the world as well: its highlight stays
                    // on the entry clicked last, and the frames since have not moved it.
                    RUNNER_CHECK(speeds->GetSelectedIndex() == 1);
                }),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(Toolbar, EachSettingsPanelIsDrawnAtItsSlotWhenOpenAndHiddenWhenClosed) {
    EXPECT_EXIT(playHud([](HudHarness& runner) {
                    // The sidebar's entry and the page's name for the panel it opens, side by
                    // side; the name also goes into the picture's file name.
                    const std::pair<SidebarButton, const char*> panels[] = {
                        {SidebarButton::SETTINGS_LIGHTING, "LightingWidget"},
                        {SidebarButton::SETTINGS_TEMPERATURE, "TemperatureWidget"},
                        {SidebarButton::SETTINGS_ADVANCED, "AdvancedSettingsWidget"},
                        {SidebarButton::SETTINGS_RAINFALL, "RainfallWidget"},
                    };
                    // The panels' own entries belong to the settings entry, so that one is opened
                    // first and stays open through the loop.
                    RUNNER_CHECK(runner.clickItem(SidebarButton::SETTINGS));
                    for (const auto& [id, name] : panels) {
                        auto* panel = runner.view().FindName<Xaml::FrameworkElement>(name);
                        RUNNER_CHECK(panel != nullptr);
                        if (!panel)
                            continue;
                        RUNNER_CHECK(runner.clickItem(id));
                        runner.frames(2);
                        const Kit::Surface8u open = capture(*runner.getWindow());
                        Kit::writeImage(std::string("screenshots/panel_") + name + ".png", open);
                        // Measured while the panel is open and kept for both pictures, so the
                        // second one looks at the very spot the panel covered and does not depend
                        // on the layout of a hidden element.
                        const Xaml::Rect r = onWindow(*panel);
                        // A point halfway across the panel and 20 pixels below its top edge, so it
                        // falls on the panel and not on its border or on the scene beside it.
                        const glm::ivec2 inside{static_cast<int>(r.x + r.width / 2), static_cast<int>(r.y + 20)};
                        RUNNER_CHECK(panel->GetVisibility() == Xaml::Visibility::Visible && r.width > 100);
                        // The scene behind the HUD is one known colour, so another colour here
                        // means the panel was really drawn. The visibility flag alone would not
                        // show that.
                        RUNNER_CHECK(!near(pixelOf(open, inside.x, inside.y), sceneColour));
                        // The same entry closes its panel. This also clears the way for the next
                        // one, whose spot must show the scene once it is closed.
                        RUNNER_CHECK(runner.clickItem(id));
                        runner.frames(2);
                        const Kit::Surface8u closed = capture(*runner.getWindow());
                        RUNNER_CHECK(panel->GetVisibility() != Xaml::Visibility::Visible);
                        // The scene's colour is back at the same point, so the panel has left the
                        // picture and not only changed its flag.
                        RUNNER_CHECK(near(pixelOf(closed, inside.x, inside.y), sceneColour));
                    }
                }),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(Toolbar, DraggingARainfallCellPaintsTheCellsItCrossesAndCornerSlidersShowTheirMarker) {
    EXPECT_EXIT(playHud([](HudHarness& runner) {
                    Kit::Window* window = runner.getWindow().get();
                    // Feeds a mouse event straight into one of the window's signals. The signal is
                    // a template parameter, so one helper serves the move, the press, the drag and
                    // the release.
                    const auto mouse = [window](auto& signal, glm::ivec2 at) {
                        Kit::MouseEvent event(window, Kit::MouseEvent::LEFT, at, Kit::LEFT_DOWN, 0, 0);
                        signal.emitEvent(event);
                    };
                    auto& rainfall = *runner.sidebar().getRainfall();
                    int changes = 0;
                    Util::Listener listener;
                    rainfall.seasonsChanged.connect(listener, [&changes](const auto&) { ++changes; });
                    RUNNER_CHECK(runner.clickItem(SidebarButton::SETTINGS));
                    RUNNER_CHECK(runner.clickItem(SidebarButton::SETTINGS_RAINFALL));
                    // The cells are looked for in the page only after this switch and two frames,
                    // when their elements exist and have their places.
                    rainfall.setAdvanced(true);
                    runner.frames(2);
                    // Opening the panel and switching it over may raise the signal too. Counting
                    // starts afresh here, so the number below is the drag's alone.
                    changes = 0;
                    std::vector<glm::ivec2> cells;
                    for (int i = 0; i < 4; ++i) {
                        // A cell is found by its view model, so the test does not depend on how
                        // the page lays the cells out. The centres are collected before the mouse
                        // moves, while nothing is changing.
                        auto* cell = elementFor(&runner.view(), rainfall.cell(i), "Grid");
                        RUNNER_CHECK(cell != nullptr);
                        if (!cell)
                            return;
                        cells.push_back(runner.centreOf(cell));
                    }
                    // Read before the press, as this is the pattern the drag must carry over to
                    // the other cells.
                    const int pattern = rainfall.cell(0)->pattern;
                    // The order of a real drag: the pointer arrives, the button goes down on the
                    // first cell, the drag crosses the other three, and the button comes up on the
                    // last.
                    mouse(window->getSignalMouseMove(), cells[0]);
                    mouse(window->getSignalMouseDown(), cells[0]);
                    for (int i = 1; i < 4; ++i)
                        mouse(window->getSignalMouseDrag(), cells[i]);
                    mouse(window->getSignalMouseUp(), cells[3]);
                    runner.frames(2);
                    runner.screenshot("rainfall_drag.png");
                    // One change for each cell crossed after the first. The cell the drag starts
                    // from gives its pattern and does not count as a change.
                    RUNNER_CHECK(changes == 3);
                    for (int i = 1; i < 4; ++i)
                        RUNNER_CHECK(rainfall.cell(i)->pattern == pattern);

                    Marker marker;
                    // The marker is registered after the drag and before the temperature panel
                    // opens, so its log holds only what the sliders cause.
                    runner.play().getRegistry().add<GameUI::CornerMarker>(&marker);
                    RUNNER_CHECK(runner.clickItem(SidebarButton::SETTINGS_TEMPERATURE));
                    runner.frames(2);
                    auto* temperature = runner.sidebar().getTemperature();
                    std::vector<Xaml::FrameworkElement*> sliders;
                    // Held in a std::function because the search calls itself, which a plain
                    // lambda cannot do by name.
                    std::function<void(Xaml::UIElement*)> collect = [&](Xaml::UIElement* element) {
                        auto* framework = dynamic_cast<Xaml::FrameworkElement*>(element);
                        // Sliders of other panels may be in the same page; the data context keeps
                        // only those bound to the temperature settings. They are gathered in tree
                        // order, which the indices below rely on.
                        if (framework && framework->GetDataContext() == temperature &&
                            framework->GetClassType()->GetName() == "Slider")
                            sliders.push_back(framework);
                        for (int i = 0; i < element->GetVisualChildrenCount(); ++i)
                            collect(element->GetVisualChild(i));
                    };
                    collect(&runner.view());
                    // The global mean's slider, then the four corners'.
                    RUNNER_CHECK(sliders.size() == 6);
                    if (sliders.size() < 6)
                        return;
                    // The first slider belongs to no corner and must leave the log empty. After it
                    // a slider's corner is its index less one: slider 4 gives "show 3" and slider
                    // 2 gives "show 1".
                    runner.moveMouse(runner.centreOf(sliders[0]));
                    runner.moveMouse(runner.centreOf(sliders[4]));
                    runner.moveMouse(runner.centreOf(sliders[2]));
                    // The pointer leaves the sliders altogether. Without this move the last "hide"
                    // would not come, and a marker that stays behind would go unnoticed.
                    runner.moveMouse({2, 700});
                    // Going from one corner's slider to another's must hide the old marker before
                    // showing the new one, hence the "hide" between the two.
                    if (marker.log != "show 3; hide; show 1; hide; ") {
                        std::fprintf(stderr, "marker: %s\n", marker.log.c_str());
                        RUNNER_CHECK(false);
                    }
                }),
                ::testing::ExitedWithCode(0), "");
}

} // namespace
