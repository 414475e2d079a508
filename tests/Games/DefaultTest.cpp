// The play mode in the real runner: how it is entered (a world of the game
// data, or its own on a quick start), the interface modes on escape, leaving
// for the menu, and a clean end. Needs an X display (xvfb-run).
#include "CameraPixels.h"
#include "DefaultHarness.h"

#include "Games/Components/GameUI/Component.h"
#include "Games/Components/PauseMenu/Component.h"
#include "Games/Components/Settings/Component.h"
#include "Graphics/GUI/ImGui/Context.h"
#include "Games/Components/GameUI/CornerMarker.h"
#include "Games/Components/Camera/Component.h"
#include "Games/Components/GameData.h"
#include "Games/Components/Serialisation/Manager.h"
#include "Games/Components/Serialisation/SceneSource.h"

#include "Display/HeightCache.h"
#include "Display/Manager.h"
#include "Graphics/Shaders/Manager.h"
#include "Util/Assert.h"
#include "Simulation/Data/Layers/Layer.h"
#include "Simulation/Worlds/Serialisation/SaveData.h"
#include "Simulation/Worlds/Serialisation/SaveFile.h"
#include "Support/WaitUntil.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <array>
#include <optional>

namespace {

using namespace DefaultTest;

class DefaultMode : public RunnerTest {};

// Hidden, or fading out after being hidden.
bool hidden(Component& screen) {
    // A screen that is no FadingScreen gives a null cast and is judged by its visibility alone. A
    // fading one can still be visible while its fade runs, so a pending hide already counts as
    // hidden.
    auto* fading = dynamic_cast<FadingScreen*>(&screen);
    return !screen.isVisible() || (fading && fading->hidePending());
}

TEST_F(DefaultMode, EscapeMovesBetweenPlayPauseAndSettingsAndLeavesModeZeroToOlderHandlers) {
    // The scenario runs in a child process that must end by itself with code 0. Since playDefault
    // does not return, a crash while the runner shuts down fails the test just as a crash during
    // play does.
    EXPECT_EXIT(playDefault([](DefaultHarness& runner) {
                    runner.enter("default under an older escape");
                    auto& play = dynamic_cast<UnderOlderEscape&>(runner.play());
                    // Entered through a switch, the game is playing from its first frame.
                    RUNNER_CHECK(play.getMode() == 1);
                    runner.frames(3);
                    auto& hud = runner.component<GameUI::Component>();
                    auto& pause = runner.component<PauseMenu::Component>();
                    auto& settings = runner.component<Settings::Component>();
                    struct Case {
                        int from;
                        int to;
                        bool leftToOlder;
                        bool hudShown, pauseShown, settingsShown, cameraInput;
                    };
                    // Escape in mode 1 opens the pause menu over a HUD that stays shown and
                    // switches camera input off. From the pause menu (2) and from the settings (3)
                    // it leads straight back to 1. In mode 0 nothing changes and the older handler
                    // receives the escape.
                    const Case cases[]{
                        {1, 2, false, true, true, false, false},
                        {2, 1, false, true, false, false, true},
                        {3, 1, false, true, false, false, true},
                        {0, 0, true, false, false, false, false},
                    };
                    for (const Case& c : cases) {
                        play.setMode(c.from);
                        // The counter runs on through all rows, so each row compares with the
                        // value just before its own key press.
                        const int olderBefore = play.olderEscapes;
                        runner.pressEscape();
                        // One frame settles the mode but not necessarily a fade, which is why the
                        // menus below are judged with hidden() and not by visibility alone.
                        runner.frames(1);
                        std::fprintf(stderr, "escape in mode %d\n", c.from);
                        RUNNER_CHECK(play.getMode() == c.to);
                        RUNNER_CHECK((play.olderEscapes > olderBefore) == c.leftToOlder);
                        RUNNER_CHECK(hud.isVisible() == c.hudShown);
                        RUNNER_CHECK(!hidden(pause) == c.pauseShown);
                        RUNNER_CHECK(!hidden(settings) == c.settingsShown);
                        RUNNER_CHECK(play.getCamera()->enabled == c.cameraInput);
                    }
                    // Continue and settings of the pause menu, and back from the settings.
                    play.setMode(2);
                    // The settings report closed while the pause menu is already the current mode;
                    // the mode has to stay 2.
                    settings.closed.emit(true);
                    RUNNER_CHECK(play.getMode() == 2);
                    pause.settingsClicked.emit(true);
                    RUNNER_CHECK(play.getMode() == 3 && !hidden(settings));
                    // Closing the settings by their own signal returns to the pause menu, unlike
                    // escape in mode 3, which goes to play.
                    settings.closed.emit(true);
                    RUNNER_CHECK(play.getMode() == 2 && !hidden(pause));
                    pause.continueClicked.emit(true);
                    RUNNER_CHECK(play.getMode() == 1);
                }),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(DefaultMode, ExitFromThePauseMenuGoesStraightToTheStartupMenu) {
    EXPECT_EXIT(playDefault([](DefaultHarness& runner) {
                    // Only a weak pointer is kept here, so the world expires as soon as the game
                    // drops its last owner.
                    const auto world = runner.enter();
                    runner.frames(2);
                    runner.pressEscape();
                    // Emptied just before the exit, so the list compared below holds only what the
                    // exit itself causes.
                    ColourMode::events().clear();
                    runner.component<PauseMenu::Component>().exitClicked.emit(true);
                    // One update serves the switch: no fade keeps the game behind the menu.
                    runner.update();
                    RUNNER_CHECK(runner.getGames().size() == 1);
                    // The whole list is compared, so a wrong order, a repeated setup or an event
                    // from another mode fails as well.
                    RUNNER_CHECK((ColourMode::events() ==
                                  std::vector<std::string>{"setup startup", "activated startup"}));
                    RUNNER_CHECK(world.expired());
                }),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(DefaultMode, TwoGamesInARowEachReleaseTheirWorldAndLeaveNoGLError) {
    EXPECT_EXIT(playDefault([](DefaultHarness& runner) {
                    // OpenGL hands back one recorded error per call, so the loop drains what
                    // start-up may have left. The check at the end then speaks for the two games
                    // only.
                    while (glGetError() != GL_NO_ERROR) {
                    }
                    std::vector<std::weak_ptr<Simulation::Worlds::World>> worlds;
                    for (int game = 0; game < 2; ++game) {
                        // The second pass enters a new game while the first is still running, so
                        // the first world has to be released by the switch itself.
                        worlds.push_back(runner.enter());
                        runner.frames(5);
                        // The lock makes a temporary owner that is gone after the comparison and
                        // does not keep the world alive.
                        RUNNER_CHECK(runner.play().getWorld() == worlds.back().lock());
                        RUNNER_CHECK(runner.getGames().size() == 1);
                    }
                    // By now the second game has replaced the first: the older world must be gone
                    // while the current one is still held.
                    RUNNER_CHECK(worlds[0].expired() && !worlds[1].expired());
                    runner.component<PauseMenu::Component>().exitClicked.emit(true);
                    runner.frames(1);
                    RUNNER_CHECK(worlds[1].expired());
                    RUNNER_CHECK(glGetError() == GL_NO_ERROR);
                }),
                ::testing::ExitedWithCode(0), "");
}

// A quick start into "default" (the configuration's quick start, no game
// data) opens into the developer's water save when there is one, else into a
// world of its own.
TEST_F(DefaultMode, AQuickStartOpensIntoAWorld) {
    // The case without a save runs first, before the other case has written its file.
    for (const bool withSave : {false, true}) {
        SCOPED_TRACE(withSave ? "water_debug.dhs in the saves folder" : "no save");
        // Each case gets a child process of its own, so the configuration and the harness hooks
        // set in one do not reach the other.
        EXPECT_EXIT(
            {
                Harness::before = [] {
                    // Set ahead of the scenario because the runner must already know of the quick
                    // start when it picks its first game; the case without a save makes no switch
                    // of its own.
                    auto& config = Util::Config::instance();
                    config.setBool("quickstart", true);
                    config.setString("quickstart_game", "default");
                };
                Harness::scenario = [withSave](Harness& base) {
                    auto& runner = static_cast<DefaultHarness&>(base);
                    if (withSave) {
                        // Made by a first game, then the quick start again.
                        auto world = DefaultHarness::makeWorld({64, 64});
                        namespace Saves = Simulation::Worlds::Serialisation;
                        // Written under the very name the mode falls back to, in the saves folder,
                        // so that the next start can find it.
                        auto file = Saves::SaveFile::setData(Saves::SaveData::fromWorld(*world));
                        file.path = Util::Config::savesPath() / Games::Default::fallbackSaveName;
                        file.write();
                        // The null game data makes this a start without a world handed over, so
                        // the mode has to find one itself.
                        runner.request(Games::Controller::requestSwitch, {nullptr, "default", Util::Time()});
                        runner.update();
                    }
                    // With no save this is the game the quick start opened; with one it is the
                    // game just switched to. A pointer cast lets a wrong mode be reported by the
                    // check instead of thrown as an exception.
                    auto* play = dynamic_cast<Games::Default*>(runner.getGames().front().game.get());
                    RUNNER_CHECK(play != nullptr);
                    if (!play)
                        return;
                    runner.frames(3);
                    // The size shows where the world came from: 64 by 64 cells is the size the
                    // save was made with, and fallbackWorldCells is that of the mode's own world.
                    const glm::ivec2 cells = withSave ? glm::ivec2(64) : glm::ivec2(Games::Default::fallbackWorldCells);
                    RUNNER_CHECK(play->getWorld() && play->getWorld()->size == cells);
                    RUNNER_CHECK(play->getMode() == 1);
                };
                runGame<DefaultHarness>(playWindow);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

// A loaded save's camera flight reaches the camera, and the next save made in
// the game keeps the camera's flight, through the save manager.
TEST_F(DefaultMode, ALoadedCameraFlightReachesTheCameraAndTheNextSave) {
    EXPECT_EXIT(playDefault([](DefaultHarness& runner) {
                    // Three view points that all differ, with the eye at x 0, 100 and 200 and
                    // durations of 2, 3 and 4 seconds, so a lost, repeated or swapped one is
                    // noticed.
                    std::vector<Controls::MotionCameraViewPoint> flight(3);
                    for (int i = 0; i < 3; ++i) {
                        flight[i].settings.eyePosition = glm::vec3(100.0f * float(i), 50.0f, 20.0f);
                        flight[i].duration = Util::Time::fromSeconds(2.0 + i);
                    }
                    auto data = std::make_shared<Games::Components::GameData>();
                    data->world = DefaultHarness::makeWorld({64, 64});
                    // The game data gets a copy; the local flight stays as the reference the saved
                    // file is compared with at the end.
                    data->cameraViewPoints = flight;
                    runner.request(Games::Controller::requestSwitch, {std::move(data), "default", Util::Time()});
                    runner.update();
                    runner.frames(2);
                    auto& registry = runner.play().getRegistry();
                    const auto* camera = registry.find<Games::Components::Camera::Component>();
                    RUNNER_CHECK(camera != nullptr && camera->getViewPoints().size() == 3);
                    Games::Components::Serialisation::Manager* saves = nullptr;
                    // The save manager is looked up by type among the mode's components, and the
                    // first match is kept.
                    for (const auto& component : runner.play().getComponents())
                        if (!saves)
                            saves = dynamic_cast<Games::Components::Serialisation::Manager*>(component.get());
                    RUNNER_CHECK(saves != nullptr);
                    if (!camera || !saves)
                        return;
                    saves->save("flight");
                    namespace Saves = Simulation::Worlds::Serialisation;
                    // Reading the header alone must be enough to get the flight back, so the view
                    // points have to be stored there and not with the layers.
                    const auto file = Saves::load(Util::Config::savesPath() / "flight.dhs", Saves::ReadMode::HeaderOnly);
                    RUNNER_CHECK(file.extra.cameraViewPoints && file.extra.cameraViewPoints->size() == 3);
                    // Repeated as a condition because a failed check does not by itself keep the
                    // loop from indexing a missing or shorter list.
                    if (file.extra.cameraViewPoints && file.extra.cameraViewPoints->size() == 3)
                        for (int i = 0; i < 3; ++i) {
                            // The eye positions have to come back exactly, while the durations,
                            // which are converted to Util::Time and back, may be off by less than
                            // a millionth of a second.
                            RUNNER_CHECK((*file.extra.cameraViewPoints)[i].settings.eyePosition == flight[i].settings.eyePosition);
                            RUNNER_CHECK(std::abs((*file.extra.cameraViewPoints)[i].duration.seconds() - (2.0 + i)) < 1e-6);
                        }
                }),
                ::testing::ExitedWithCode(0), "");
}

// How many pixels of two pictures differ clearly.
int changedPixels(const Kit::Surface8u& a, const Kit::Surface8u& b) {
    // Only every fourth pixel in each direction is looked at, so the count is about a sixteenth of
    // the pixels that changed. A full 1024 by 640 picture gives at most 256 * 160 = 40960.
    int changed = 0;
    // The bounds come from the first picture alone, so the second must be at least as large.
    for (int y = 0; y < a.getHeight(); y += 4)
        for (int x = 0; x < a.getWidth(); x += 4) {
            // A pixel counts once, by its most changed channel: (10, 20, 30) against (10, 40, 30)
            // differs by 20 and counts, while a shift of 16 in all three channels does not.
            const uint8_t *p = a.getData(x, y), *q = b.getData(x, y);
            changed += std::max({std::abs(p[0] - q[0]), std::abs(p[1] - q[1]), std::abs(p[2] - q[2])}) > 16 ? 1 : 0;
        }
    return changed;
}

TEST_F(DefaultMode, AHeldKeyPansTheViewOnlyWhilePlaying) {
    EXPECT_EXIT(playDefault([](DefaultHarness& runner) {
                    runner.enter("default", {256, 256});
                    auto& play = runner.play();
                    runner.frames(3);
                    struct Case {
                        int mode;
                        bool pans;
                    };
                    // Playing last: a pan coasts on for a while after the key is let go.
                    auto& pauseMenu = runner.component<Games::Components::PauseMenu::Component>();
                    auto& settings = runner.component<Games::Components::Settings::Component>();
                    for (const Case c : {Case{2, false}, Case{3, false}, Case{1, true}}) {
                        play.setMode(c.mode);
                        runner.frames(2);
                        // A screen fading out still takes every key: the key
                        // is held once the screens left are gone, however
                        // quickly this machine draws the frames of the fade.
                        for (int frame = 0; frame < 600 && (pauseMenu.hidePending() || settings.hidePending()); ++frame)
                            runner.frames(1);
                        // Both the eye and the picture are taken only after the wait above, so the
                        // fade of a menu is not mistaken for movement.
                        const glm::vec3 before = play.getCamera()->getEyePosition();
                        const auto shotBefore = capture(*runner.getWindow());
                        // The key goes through the window's own signals, so whatever screen is
                        // open gets its chance to take it before the camera does.
                        runner.holdKey('d', 5);
                        runner.frames(1);
                        const glm::vec3 after = play.getCamera()->getEyePosition();
                        const int changed = changedPixels(shotBefore, capture(*runner.getWindow()));
                        std::fprintf(stderr, "mode %d: eye moved %f, %d pixels changed\n", c.mode,
                                     glm::distance(before, after), changed);
                        // More than one world unit of eye movement counts as a pan. The comparison
                        // works both ways: in modes 2 and 3 the eye has to stay within that unit.
                        RUNNER_CHECK((glm::distance(before, after) > 1.0f) == c.pans);
                        // The picture is judged only where the view pans; in the other modes its
                        // change is printed but decides nothing.
                        if (c.pans)
                            RUNNER_CHECK(changed > 100);
                    }
                }),
                ::testing::ExitedWithCode(0), "");
}

// Fixes the window size, so the result fits only pictures of the full window and has to be scaled
// down for a smaller one.
glm::ivec2 pixelAt(const Controls::Camera& camera, glm::vec3 world) {
    return CameraPixels::pixelAt(camera, world, playWindow);
}

using SceneSupport::blueness;

// The largest difference in a single channel, not the sum: (10, 20, 30) and (14, 10, 30) are 10
// apart.
int difference(glm::ivec3 a, glm::ivec3 b) { return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}); }

TEST_F(DefaultMode, ShowsTheLitLandAndItsPondApartFromTheBackground) {
    EXPECT_EXIT(playDefault([](DefaultHarness& runner) {
                    const glm::ivec2 cells{256, 256};
                    runner.enter("default", cells);
                    auto& display = *runner.play().getDisplay();
                    const auto& camera = *runner.play().getCamera();
                    // At least ten frames are drawn even if the layers claim to be ready at once.
                    // After that the loop ends when they are, or after 300 frames, so a layer that
                    // never gets ready cannot hang the test.
                    for (int frame = 0; frame < 300 && (frame < 10 || !display.allVisibleLayersReady()); ++frame)
                        runner.frames(1);
                    runner.frames(2);
                    runner.screenshot("default_mode.png");
                    const auto picture = capture(*runner.getWindow());
                    const auto pixel = [&](glm::ivec2 at) {
                        const uint8_t* p = picture.getData(at.x, at.y);
                        return glm::ivec3(p[0], p[1], p[2]);
                    };
                    // The view faces the map's centre from above its corner: the top
                    // corners look past the far edges, beside the HUD's toolbar. Looking
                    // down, the camera paints the background in the scene's average colour.
                    const glm::ivec3 background = pixel({playWindow.x - 10, 5});
                    // The pond's far half: the bowl's near rim hides the rest from this height.
                    const glm::vec2 bowl = SceneSupport::bowlCentre(cells);
                    // Moves a quarter of the bowl's radius along both axes, about 0.35 of the
                    // radius on the diagonal, which is still well inside the bowl.
                    const glm::vec2 farPond = bowl - glm::vec2(0.25f * SceneSupport::bowlRadius(cells));
                    const glm::ivec2 pond = pixelAt(camera, SceneSupport::worldPoint(farPond, SceneSupport::pondLevel));
                    // East of the bowl on the row of its centre; the plain ramp is taken as the
                    // land's height there.
                    const glm::ivec2 dryCell{200, int(bowl.y)};
                    const glm::ivec2 dry =
                        pixelAt(camera, SceneSupport::worldPoint(dryCell, SceneSupport::ramp(dryCell, cells)));
                    std::fprintf(stderr, "mix %f: background %d %d %d, dry %d %d %d\n", display.solidColourMix,
                                 background.r, background.g, background.b, pixel(dry).r, pixel(dry).g, pixel(dry).b);
                    // The fixed colour is expected only when the mix is exactly 1, give or take 2
                    // per channel. With another mix only the relative checks below apply.
                    if (display.solidColourMix == 1.0f)
                        RUNNER_CHECK(difference(background, {136, 231, 247}) <= 2);
                    // The bounds are small on purpose of telling surfaces apart, not of fixing
                    // their colours: more than 4 for dry land, more than 10 for the pond.
                    RUNNER_CHECK(difference(pixel(dry), background) > 4);
                    RUNNER_CHECK(difference(pixel(pond), background) > 10);
                    // Blueness is compared between two places of one picture, so the check does
                    // not depend on an absolute shade of the water.
                    RUNNER_CHECK(blueness(picture, pond) > blueness(picture, dry) + 20.0f);

                    // Saves take their thumbnail from the same scene, drawn again at
                    // a quarter of the window's size.
                    auto* scene = runner.play().getRegistry().find<Games::Components::Serialisation::SceneSource>();
                    RUNNER_CHECK(scene != nullptr);
                    if (!scene)
                        return;
                    RUNNER_CHECK(scene->viewSize() == display.framebufferSize);
                    // A quarter of the window is 256 by 160 pixels.
                    const Kit::Surface8u thumbnail = scene->draw(playWindow / 4);
                    RUNNER_CHECK(thumbnail.getWidth() == playWindow.x / 4 && thumbnail.getHeight() == playWindow.y / 4);
                    // The camera is the same, so a place in the thumbnail is its place in the
                    // window divided by 4.
                    RUNNER_CHECK(blueness(thumbnail, pond / 4) > blueness(thumbnail, dry / 4) + 20.0f);

                    // The temperature panel's corner marker is the display's pole.
                    auto* marker = runner.play().getRegistry().find<Games::Components::GameUI::CornerMarker>();
                    RUNNER_CHECK(marker != nullptr);
                    if (!marker)
                        return;
                    marker->showPole(2);
                    // The pointer is read again after the pole is hidden, so the check relies on
                    // hiding to clear the visible flag and leave the extra itself in place.
                    const auto* pole = display.extras.getExtra(display.poleId);
                    RUNNER_CHECK(pole && pole->visible);
                    // Only the position on the map is compared; the height is left out.
                    if (pole)
                        RUNNER_CHECK(pole->position.x == display.polePlacement(2).position.x &&
                                     pole->position.z == display.polePlacement(2).position.z);
                    marker->hidePole();
                    RUNNER_CHECK(pole && !pole->visible);
                }),
                ::testing::ExitedWithCode(0), "");
}

// Cells of the world holding more water than a film.
int wetCells(Simulation::Worlds::World& world) {
    // Fetches the water layer into an array of four floats per cell. Channel 0 is the land's
    // height, as landAt uses it, and channel 1 the water on it.
    const Simulation::Data::Array2D<std::array<float, 4>> cells(world.getLayer("water", 0, {0, 0})->readRow(0));
    int wet = 0;
    // Water of 0.005 is still a film and is not counted; 0.02 is.
    for (std::size_t i = 0; i < cells.elementCount(); ++i)
        wet += cells.data()[i][1] > 0.01f ? 1 : 0;
    return wet;
}

TEST_F(DefaultMode, TheWorldStepsWhileTheGameRunsAndWaterPouredByTheBrushSpreads) {
    EXPECT_EXIT(playDefault([](DefaultHarness& runner) {
                    const glm::ivec2 cells{128, 128};
                    runner.enter("default", cells);
                    auto& play = runner.play();
                    auto& world = *play.getWorld();
                    // Close-up land holds the world still: the view goes far above it.
                    dynamic_cast<Controls::TerrainCamera&>(*play.getCamera())
                        .applySettings(Controls::TerrainCamera::Settings::facing(
                            1, true, SceneSupport::worldPoint(glm::vec2(cells) / 2.0f, 0.0f), 40000.0f));
                    // The brush finds the land once the height cache has had its first heights.
                    runner.frames(30);
                    Simulation::Worlds::WorldEdit water;
                    water.method = std::int32_t(Simulation::Worlds::EditMethod::Flat);
                    water.object = std::int32_t(Simulation::Worlds::EditObject::Water);
                    play.getWorldControls()->selectEdit(water);
                    // On the dry slope east of the pond.
                    const glm::ivec2 slope{100, 64};
                    // Projected with the camera as it stands after the move and the frames above;
                    // an earlier projection would aim the brush at another place.
                    const glm::ivec2 at = pixelAt(
                        *play.getCamera(), SceneSupport::worldPoint(slope, SceneSupport::land(slope, cells)));
                    // The pond is already wet, so the later counts have meaning only in comparison
                    // with this one.
                    const int before = wetCells(world);
                    runner.holdMouse(at, 5);
                    const int poured = wetCells(world);
                    // Taken after the button is let go, so the ten steps waited for all come after
                    // the pouring.
                    const int stepsBefore = world.stepCount;
                    // Waits for simulation steps, not for a number of frames, since a frame need
                    // not bring a step on every machine.
                    framesUntil([&] { return world.stepCount >= stepsBefore + 10; }, [&] { runner.frames(1); });
                    const int spread = wetCells(world);
                    std::fprintf(stderr, "steps %d, wet cells %d, %d then %d\n", world.stepCount - stepsBefore,
                                 before, poured, spread);
                    RUNNER_CHECK(world.stepCount >= stepsBefore + 10);
                    // The first half shows that the brush added water. The second shows it
                    // flowing: nothing is poured any more, so further wet cells can only come from
                    // the steps.
                    RUNNER_CHECK(poured > before && spread > poured);
                }),
                ::testing::ExitedWithCode(0), "");
}

// The land's height in a cell, fetched from the world's water layer.
float landAt(Simulation::Worlds::World& world, glm::ivec2 cell) {
    // Reads the layer back for a single cell, which is fine for a look before and after but too
    // costly for every frame. The cell has to lie inside the world.
    const Simulation::Data::Array2D<std::array<float, 4>> cells(world.getLayer("water", 0, {0, 0})->readRow(0));
    return cells.at(cell)[0];
}

TEST_F(DefaultMode, AHeldLeftButtonWithTheRaiseBrushRaisesTheLandUnderTheCursor) {
    EXPECT_EXIT(playDefault([](DefaultHarness& runner) {
                    runner.enter("default", {256, 256});
                    auto& play = runner.play();
                    auto& world = *play.getWorld();
                    // Pixel (512, 320), the same place as the relative position (0.5, 0.5) asked
                    // for below.
                    const glm::ivec2 centrePixel = playWindow / 2;
                    // The land under the cursor is known once the height cache has had its first heights.
                    glm::vec3 point(0.0f);
                    // A point of exactly zero stands for "not found yet". The land is first asked
                    // for in frame 20, and the loop ends with the first other answer or after 120
                    // frames.
                    for (int frame = 0; frame < 120 && point == glm::vec3(0.0f); ++frame) {
                        runner.frames(1);
                        if (frame >= 20)
                            point = play.landPosition({0.5f, 0.5f});
                    }
                    // The map lies in x and z, with y as height. Dividing by the scene's scale
                    // turns world units into a cell index, rounded down for the positive positions
                    // on the map.
                    const glm::ivec2 cell = glm::ivec2(point.x, point.z) / SceneSupport::sceneScale;
                    std::fprintf(stderr, "land under the cursor %f %f %f, cell %d %d\n", point.x, point.y, point.z,
                                 cell.x, cell.y);
                    Simulation::Worlds::WorldEdit raise;
                    raise.method = std::int32_t(Simulation::Worlds::EditMethod::Linear);
                    raise.object = std::int32_t(Simulation::Worlds::EditObject::Dirt);
                    play.getWorldControls()->selectEdit(raise);
                    // Read before the press, from the same cell as afterwards, so the natural
                    // slope of the land plays no part in the result.
                    const float before = landAt(world, cell);
                    runner.holdMouse(centrePixel, 15);
                    const float after = landAt(world, cell);
                    std::fprintf(stderr, "land %f then %f\n", before, after);
                    // Asks for clearly more than rounding: the cell has to rise by over one unit
                    // in the 15 frames the button is held.
                    RUNNER_CHECK(after > before + 1.0f);
                }),
                ::testing::ExitedWithCode(0), "");
}

// Heights asked before the world and the cache exist are the flat defaults.
TEST_F(DefaultMode, HeightQueriesBeforeSetupAreFlat) {
    EXPECT_EXIT(playDefault([](DefaultHarness& runner) {
                    // Constructed directly and never set up, nor added to the runner's games, so
                    // it has neither a world nor a height cache when it is asked.
                    Games::Default play(runner);
                    RUNNER_CHECK(play.height({10.0f, 10.0f}, 0) == 0.0f);
                    // Level ground has a normal pointing straight up, which fits the height of 0
                    // above.
                    RUNNER_CHECK(play.normal({10.0f, 10.0f}) == glm::vec3(0.0f, 1.0f, 0.0f));
                }),
                ::testing::ExitedWithCode(0), "");
}

// A mode whose HUD page did not load has no pop-up for a failed save; the
// save manager's own alert tells the player instead, until "Close".
TEST_F(DefaultMode, AFailureWithoutTheHudsPopUpIsToldInTheAlertUntilClosed) {
    EXPECT_EXIT(playDefault([](DefaultHarness& runner) {
                    runner.enter("default", {64, 64});
                    runner.frames(3);
                    auto& saves = runner.component<Games::Components::Serialisation::Manager>();
                    auto& hud = runner.component<Games::Components::GameUI::Component>();
                    RUNNER_CHECK(!saves.getAlert().isVisible());

                    // Taking the page pointer away makes the HUD look as if its page had not
                    // loaded. It is put back right after the error, because the frames drawn later
                    // use the HUD again.
                    auto* page = hud.getInterface().page;
                    hud.getInterface().page = nullptr;
                    saves.showError("Saving world failed:\nthe disk is full");
                    hud.getInterface().page = page;
                    RUNNER_CHECK(saves.getAlert().isVisible());
                    RUNNER_CHECK(saves.getAlert().message == "Saving world failed:\nthe disk is full");
                    // With the pop-up there, the alert is left alone.
                    saves.showError("another failure");
                    // The first message is still there, so the second failure did not reach the
                    // alert.
                    RUNNER_CHECK(saves.getAlert().message == "Saving world failed:\nthe disk is full");

                    // Frames as the kit runs them, each opening the developer windows' next one.
                    const auto frame = [&runner] {
                        auto& window = *runner.getWindow();
                        runner.update();
                        window.getSignalDraw().emit();
                        runner.draw();
                        window.getSignalPostDraw().emit();
                        ImGui::Context::instance().newFrame();
                    };
                    // The alert centres itself on the size it had last frame: it
                    // settles once Dear ImGui has fitted it to its text.
                    for (int i = 0; i < 4; ++i)
                        frame();
                    runner.screenshot("serialisation_alert.png");
                    // Between frames WasActive is the flag to read: starting a new Dear ImGui
                    // frame moves Active into it and clears Active until the window is drawn
                    // again.
                    const ImGuiWindow* shown = ImGui::FindWindowByName("serialisation_alert");
                    RUNNER_CHECK(shown != nullptr && shown->WasActive);
                    if (!shown)
                        return;
                    // "Close", pressed as keyboard navigation presses it.
                    ImGui::ActivateItem(ImHashStr("Close", 0, shown->ID));
                    // Two frames are needed: the activation is queued and taken up when the first
                    // one ends by opening a new Dear ImGui frame, and the button reports the press
                    // when it is drawn in the second.
                    frame();
                    frame();
                    RUNNER_CHECK(!saves.getAlert().isVisible());
                }),
                ::testing::ExitedWithCode(0), "");
}

// The game builds its whole program list before the first menu; after that
// the play mode, through each render group, asks only for programs already
// built, so no frame waits on a compile.
TEST_F(DefaultMode, AfterTheProgramsAreBuiltAtStartPlayInEveryRenderGroupLoadsNoShader) {
    EXPECT_EXIT(([] {
                    // Has to be set before playDefault, which starts the runner and does not
                    // return. The lambda called on the spot turns both steps into the single
                    // statement the macro runs.
                    Harness::precompilePrograms = true;
                    playDefault([](DefaultHarness& runner) {
                        // Without this the test could pass for the wrong reason, as the complaint
                        // looked for below is about loads that come after the programs were built.
                        RUNNER_CHECK(Graphics::Shaders::Manager::instance().isPrecompiled());
                        runner.enter("default", {128, 128});
                        runner.frames(3);
                        auto& display = *runner.play().getDisplay();
                        // Three frames are drawn in each group after the switch, so programs first
                        // asked for while drawing are caught too.
                        for (const Display::RenderGroup group : {1, 2, 3, 4, 0}) {
                            display.setRenderGroup(group);
                            runner.frames(3);
                        }
                        runner.screenshot("precompiled_play.png");
                        // Only this complaint is picked out, by a part of its text; other reported
                        // asserts do not fail the test here.
                        for (const std::string& text : Util::reportedAssertTexts())
                            if (text.find("shader should not be loaded at runtime") != std::string::npos) {
                                std::fprintf(stderr, "%s\n", text.c_str());
                                // A string literal is never null, so its negation is false: the
                                // check fails whenever it is reached and carries its own
                                // explanation.
                                RUNNER_CHECK(!"a shader was loaded during play");
                            }
                    });
                }()),
                ::testing::ExitedWithCode(0), "");
}

} // namespace
