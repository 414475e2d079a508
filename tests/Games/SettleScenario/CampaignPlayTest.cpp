// The campaign as a player meets it: the shipped missions' records on small
// worlds, started from the mission screen, their lessons and objectives met
// through window events alone (camera, brush paid in mana, speed keys,
// buildings placed and upgraded), left through the scenario panel's exit
// button, and the next mission open on the mission screen. Screenshots:
// build/screenshots/campaign_play_*.png. Needs an X display (xvfb-run).
#include "Games/CameraPixels.h"
#include "Games/DefaultHarness.h"
#include "Games/Campaign/CampaignFiles.h"
#include "Games/TreeCover.h"

#include "Controls/Camera.h"
#include "Display/Manager.h"
#include "Display/Objects/Manager.h"
#include "Display/PathMaps.h"
#include "Display/SceneWorld.h"
#include "Games/Campaign.h"
#include "Games/Components/Campaign/Component.h"
#include "Games/Components/Campaign/GUIData.h"
#include "Games/Components/Campaign/GUIView.h"
#include "Games/Components/Campaign/Mission.h"
#include "Games/Components/CampaignData/Component.h"
#include "Games/Components/CampaignData/Progress.h"
#include "Games/Components/GameUI/Sidebar.h"
#include "Games/Components/GameUI/SidebarButton.h"
#include "Games/Components/GameUI/SidebarToggleButton.h"
#include "Games/Components/LeaveQuestion/Component.h"
#include "Games/Components/Serialisation/Manager.h"
#include "Games/Components/SettleScenario/Building.h"
#include "Games/Components/SettleScenario/Component.h"
#include "Games/Components/SettleScenario/GUI/Overlay.h"
#include "Games/Components/Tutorials/Manager.h"
#include "Games/Components/Tutorials/Tutorial.h"
#include "Graphics/GUI/DHNoesis/Elements/TutorialNotification.h"
#include "Graphics/GUI/DHNoesis/Manager.h"
#include "Graphics/GUI/DHNoesis/Tutorials.h"
#include "Graphics/Terrain/Mesh.h"
#include "Graphics/Window.h"
#include "Platform/Xaml/Selector.h"
#include "Platform/Xaml/Transform.h"
#include "Simulation/Data/Layers/BiomeIds.h"
#include "Simulation/Data/Layers/Layer.h"
#include "Simulation/Data/Layers/Layout.h"
#include "Simulation/Worlds/Generators/MachineLimits.h"
#include "Simulation/Worlds/World.h"
#include "Simulation/Objects/Components/Currency.h"
#include "Simulation/Objects/Systems/GeneratesCurrency.h"
#include "Simulation/Worlds/Serialisation/SaveData.h"
#include "Simulation/Worlds/Serialisation/SaveFile.h"
#include "Simulation/Objects/Settlement/Config.h"
#include "Support/PictureDifference.h"
#include "Support/WaitUntil.h"
#include "Util/Config.h"
#include "Util/Scale.h"

#include <glm/matrix.hpp>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace {

using CampaignFiles::Keeper;
using CampaignFiles::TestCampaign;
using CampaignFiles::keeper;

using namespace DefaultTest;
using SettleComponent = Games::Components::SettleScenario::Component;
using B = Games::Components::GameUI::SidebarButton;
namespace Serialisation = Simulation::Worlds::Serialisation;

class TestPlay : public Games::Default {
public:
    explicit TestPlay(Games::Controller& controller) : Default(controller) { registry.add(keeper().get()); }
};

using Simulation::Objects::Components::Currency;
using Simulation::Objects::Systems::GeneratesCurrency;

// Level land a little above the sea, for the missions that build: a player
// sets buildings down on the open ground the mission's first view shows.
class LevelLand : public Simulation::Worlds::Generators::Generator {
public:
    static constexpr float height = 200.0f;

    WaterFormat waterCell(const Simulation::Worlds::Config::Root&, glm::ivec2) override {
        WaterFormat water;
        water.values = {height, 0.0f, height, height};
        return water;
    }
    RockPropertiesFormat rockPropertiesCell(const Simulation::Worlds::Config::Root&, glm::ivec2,
                                            const WaterFormat&) override {
        return {{0.0f, 4.0f, 1.0f, 9999.0f, 0.0f, 0.0f, 0.0f, 0.0f}};
    }
    // Ground farms yield on, as the economy's own table has it: a farm
    // counts only once it makes food.
    BiomeFormat biomeCell(const Simulation::Worlds::Config::Root&, glm::ivec2, const WaterFormat&) override {
        int fertile = 0;
        for (int id = 1; id < 16; ++id)
            if (GeneratesCurrency::yield(Currency::FOOD, id) > GeneratesCurrency::yield(Currency::FOOD, fertile))
                fertile = id;
        return Simulation::Worlds::Generators::singleBiomeCell(fertile);
    }
};

std::unique_ptr<Simulation::Worlds::World> makeLevelWorld(glm::ivec2 size) {
    auto world = std::make_unique<Simulation::Worlds::World>(Util::Config::instance());
    Simulation::Worlds::Config::Root config;
    config.setup.resolution = SceneSupport::sceneScale;
    config.setup.secondaryResolution = SceneSupport::sceneScale;
    config.setup.dimensions = size * SceneSupport::sceneScale;
    LevelLand().createWorld(*world, config);
    world->setPaused(true);
    return world;
}

// The shipped scenarios' records, each on a world of 128 cells a side that
// spans as many map units as the shipped ones, so their settlements stand
// where they were put: the first lesson on the ramp with its pond, the
// building missions on level land.
void writeCampaign(const std::filesystem::path& folder, bool shippedLand = false) {
    if (shippedLand) {
        std::filesystem::create_directories(folder);
        for (const auto& entry : std::filesystem::directory_iterator(Util::Config::assetsPath() / "scenarios"))
            if (entry.path().extension() == ".dhs")
                std::filesystem::copy_file(entry.path(), folder / entry.path().filename());
        return;
    }
    std::filesystem::create_directories(folder);
    auto ramp = SceneSupport::makeSceneWorld(Util::Config::instance(), {128, 128});
    auto level = makeLevelWorld({128, 128});
    for (const auto& entry : std::filesystem::directory_iterator(Util::Config::assetsPath() / "scenarios")) {
        if (entry.path().extension() != ".dhs")
            continue;
        auto shipped = Serialisation::load(entry.path(), Serialisation::ReadMode::HeaderOnly);
        const bool lesson = shipped.scenario && shipped.scenario->id == "scenario_first";
        auto file = Serialisation::SaveFile::setData(Serialisation::SaveData::fromWorld(lesson ? *ramp : *level));
        file.path = folder / entry.path().filename();
        file.scenario = shipped.scenario;
        // A mission's first view stands over its settlement's shipped
        // ground; on level land it stands as high over the level ground.
        if (!lesson && file.scenario && !file.scenario->buildings.empty()) {
            const auto land = Serialisation::load(entry.path(), Serialisation::ReadMode::Full,
                                                  Simulation::Worlds::Generators::MachineLimits::ofThisMachine())
                                  .world.landHeights;
            const glm::vec3 site = file.scenario->buildings.front().position;
            const float unitsPerCell = float(128 * SceneSupport::sceneScale) / float(land.size.x);
            const glm::ivec2 cell = glm::clamp(glm::ivec2(glm::vec2(site.x, site.z) / unitsPerCell), glm::ivec2(0),
                                               land.size - 1);
            file.scenario->cameraSettings.eyePosition.y += LevelLand::height - land.at(cell);
        }
        file.write();
    }
}

// Land to the right of the lesson's notification, which sits in the middle of
// the window and takes the pointer's events over it.
constexpr glm::ivec2 land{850, 400};
constexpr glm::ivec2 view{860, 260};

class CampaignPlay : public MenuHarness {
public:
    CampaignPlay() {
        addGame<TestCampaign>("campaign");
        addGame<TestPlay>("default");
    }

    Games::Game& mode() { return *getGames().front().game; }
    Games::Campaign* campaign() { return dynamic_cast<Games::Campaign*>(&mode()); }
    TestPlay* play() { return dynamic_cast<TestPlay*>(&mode()); }
    Games::Components::Campaign::GUIView& missionPage() { return *campaign()->getScreen()->getPage().page; }
    SettleComponent& settle() { return *play()->getScenarioComponent(); }
    GameUI::Component& hud() { return play()->getRegistry().get<GameUI::Component>(); }
    Games::Components::Tutorials::Manager& lessons() {
        return play()->getRegistry().get<Games::Components::Tutorials::Manager>();
    }

    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            update();
            draw();
        }
    }
    // Frames until the condition holds; whether it came. With no limit the
    // wait is on what the condition waits for (a service's answer, the
    // world's steps), as long as a loaded machine needs; a limit in frames
    // is for probing what the frames themselves bring (a hover).
    bool until(const std::function<bool()>& condition, int limit = 0) {
        if (limit == 0)
            return framesUntil(condition, [this] { frames(1); });
        for (int i = 0; i < limit; ++i) {
            if (condition())
                return true;
            frames(1);
        }
        return condition();
    }

    Xaml::FrameworkElement* hudElement(const char* name) { return hud().getView()->FindName<Xaml::FrameworkElement>(name); }
    Xaml::FrameworkElement* overlayElement(const char* name) {
        auto* overlay = settle().getOverlay();
        return overlay ? overlay->FindName<Xaml::FrameworkElement>(name) : nullptr;
    }
    // An element of the overlay made from a template (the building panel's
    // body), found by name among those shown.
    Xaml::FrameworkElement* shownOverlayElement(const char* name) {
        auto* overlay = settle().getOverlay();
        return overlay ? findShown(overlay, name) : nullptr;
    }
    bool clickShown(Xaml::FrameworkElement* element) {
        if (!element || !element->GetIsVisible())
            return false;
        click(centreOf(element));
        frames(2);
        return true;
    }

    GameUI::SidebarToggleButton* buttonOf(B id) {
        GameUI::SidebarItem* item = hud().sidebar()->findItem(id);
        return item ? find(hud().getView(), item) : nullptr;
    }
    bool clickItem(B id) { return clickShown(buttonOf(id)); }

    void mouse(Kit::EventSignal<Kit::MouseEvent&>& signal, int button, unsigned held, glm::ivec2 at, float wheel = 0.0f) {
        Kit::MouseEvent event(getWindow().get(), button, at, held, wheel, 0);
        signal.emitEvent(event);
    }
    void moveTo(glm::ivec2 at) { mouse(getWindow()->getSignalMouseMove(), Kit::MouseEvent::NONE, 0, at); }
    void keyDown(int code) {
        Kit::KeyEvent down(getWindow().get(), code, 0, 0, 0);
        getWindow()->getSignalKeyDown().emitEvent(down);
    }
    void keyUp(int code) {
        Kit::KeyEvent up(getWindow().get(), code, 0, 0, 0);
        getWindow()->getSignalKeyUp().emitEvent(up);
    }
    void key(int code) {
        keyDown(code);
        frames(1);
        keyUp(code);
    }
    // A button held down at a pixel for some frames, then let go; let go
    // sooner once `holding` turns false.
    void hold(int button, unsigned held, glm::ivec2 at, int heldFrames,
              const std::function<bool()>& holding = [] { return true; }) {
        moveTo(at);
        mouse(getWindow()->getSignalMouseDown(), button, held, at);
        for (int i = 0; i < heldFrames && holding(); ++i) {
            mouse(getWindow()->getSignalMouseDrag(), button, held, at);
            frames(1);
        }
        mouse(getWindow()->getSignalMouseUp(), button, held, at);
    }

    bool closeUp() { return play()->getRegistry().get<Display::Manager>().levelOfDetail.closeUpChunksVisible; }
    // Where a world point lands in the window through the play camera, in
    // pixels from the top left.
    glm::ivec2 pixelAt(glm::vec3 world) {
        return CameraPixels::pixelAt(*play()->getCamera(), world, glm::ivec2(getWindow()->getSize()));
    }
    // Land seen close up holds the simulation, and the speed keys with it:
    // the player draws the camera back first.
    void drawBack() {
        DefaultTest::untilTheViewHasTheLand(*play(), [this] { frames(1); });
        for (int i = 0; i < 40 && closeUp(); ++i) {
            moveTo(view);
            mouse(getWindow()->getSignalMouseWheel(), Kit::MouseEvent::NONE, 0, view, -1.0f);
            frames(2);
        }
    }
    void speedUp() {
        drawBack();
        key('3');
        frames(2);
    }
    int step() { return lessons().getTutorial() ? lessons().getTutorial()->getCurrent() : -1; }
    // The step's Next button shows once the notification has taken the step's
    // content, which may be a frame or two after the step begins.
    bool clickNext() {
        auto& notification = hud().getView()->findTutorialNotification();
        auto* next = notification.FindName<Xaml::FrameworkElement>("NextButton");
        return until([&] { return next && next->GetIsVisible(); }, 30) && clickShown(next);
    }

private:
    Xaml::FrameworkElement* findShown(Xaml::UIElement* element, const std::string& name) {
        if (auto* named = dynamic_cast<Xaml::FrameworkElement*>(element);
            named && named->GetName() == name && named->GetIsVisible())
            return named;
        for (int i = 0; i < element->GetVisualChildrenCount(); ++i)
            if (auto* found = findShown(element->GetVisualChild(i), name))
                return found;
        return nullptr;
    }
    GameUI::SidebarToggleButton* find(Xaml::UIElement* element, GameUI::SidebarItem* item) {
        if (auto* button = dynamic_cast<GameUI::SidebarToggleButton*>(element); button && button->GetDataContext() == item)
            return button;
        for (int i = 0; i < element->GetVisualChildrenCount(); ++i)
            if (auto* found = find(element->GetVisualChild(i), item))
                return found;
        return nullptr;
    }
};

// Starts the selected mission from the mission screen and waits for its treasury.
void startSelected(CampaignPlay& runner, const std::string& id) {
    RUNNER_CHECK(runner.campaign() != nullptr);
    if (!runner.campaign())
        return;
    auto* selected = runner.missionPage().getData().getSelectedMission();
    RUNNER_CHECK(selected && selected->getId() == id && selected->getPlayable());
    runner.click(runner.centreOf(runner.missionPage().FindName<Xaml::FrameworkElement>("StartMission")));
    RUNNER_CHECK(runner.until([&] { return runner.play() != nullptr; }, 10));
    RUNNER_CHECK(runner.until([&] {
        return runner.play() && runner.settle().isRunning() &&
               runner.settle().getCurrency().store[Simulation::Objects::Components::Currency::MANA] > 0.0;
    }));
}

// Leaves through the scenario panel's exit button, back to the mission screen.
// A mission played holds edits no save has, so the game asks first; the
// player leaves without saving.
void leaveThroughThePanel(CampaignPlay& runner) {
    using Games::Components::LeaveQuestion::Component;
    RUNNER_CHECK(runner.clickShown(runner.hudElement("ScenarioExitButton")));
    const auto asked = [&] {
        auto* question = runner.play() ? runner.play()->getRegistry().find<Component>() : nullptr;
        return question && question->isVisible() ? question : nullptr;
    };
    RUNNER_CHECK(runner.until([&] { return runner.campaign() != nullptr || asked() != nullptr; }, 20));
    if (asked()) {
        // The question's page is laid out once it has faded in.
        runner.frames(10);
        if (auto* question = asked())
            RUNNER_CHECK(runner.clickShown(question->getPage().page->FindName<Xaml::FrameworkElement>("LeaveDiscardButton")));
    }
    // The question fades out before the mission screen comes.
    RUNNER_CHECK(runner.until([&] { return runner.campaign() != nullptr; }, 120));
    runner.frames(20);
}

// The first lesson: every step as the player does it.
// Steps from `from` up to `to` (none: to the lesson's end); the steps before
// `from` are passed by the tutorial's own advance, as their inputs would.
void playFirstLesson(CampaignPlay& runner, int from, std::optional<int> to) {
    if (from > 0) {
        auto* lesson = runner.lessons().getTutorial();
        RUNNER_CHECK(lesson != nullptr);
        while (lesson && lesson->getCurrent() < from && !lesson->isFinished())
            lesson->advance();
        runner.frames(3);
    }
    const auto mana = [&] { return runner.settle().getCurrency().store[Simulation::Objects::Components::Currency::MANA]; };
    const double manaAtStart = mana();
    // The treasury refills its mana up to its cap while the lesson goes on,
    // and the brush's few seconds cost little: the lowest the mana came to
    // shows the charges.
    double lowest = manaAtStart;
    const glm::ivec2 centre = view;
    bool shotTaken = false;
    // The wheel notches each wheel step took: a few, not a score of them.
    std::map<int, int> notches;
    for (int guard = 0; guard < 200 && !runner.lessons().isCompleted() && (!to || runner.step() < *to); ++guard) {
        const int step = runner.step();
        switch (step) {
        case 1:
        case 2:
            if (!shotTaken) {
                runner.frames(3);
                runner.screenshot("campaign_play_lesson.png");
                shotTaken = true;
            }
            runner.moveTo(centre);
            runner.mouse(runner.getWindow()->getSignalMouseWheel(), Kit::MouseEvent::NONE, 0, centre, step == 1 ? 1.0f : -1.0f);
            ++notches[step];
            runner.frames(4);
            break;
        case 3:
            // Held steps are timed: a second and a half of the key.
            runner.keyDown('w');
            runner.until([&] { return runner.step() != 3; }, 600);
            runner.keyUp('w');
            break;
        case 4: {
            runner.moveTo(centre);
            runner.mouse(runner.getWindow()->getSignalMouseDown(), Kit::MouseEvent::LEFT, Kit::LEFT_DOWN, centre);
            for (int i = 0; i < 600 && runner.step() == 4; ++i) {
                runner.mouse(runner.getWindow()->getSignalMouseDrag(), Kit::MouseEvent::LEFT, Kit::LEFT_DOWN,
                             centre + glm::ivec2((i % 30) * 3, 0));
                runner.frames(1);
            }
            runner.mouse(runner.getWindow()->getSignalMouseUp(), Kit::MouseEvent::LEFT, Kit::LEFT_DOWN, centre);
            break;
        }
        // The turn and the held buttons end with their step; a step that
        // does not end leaves the lesson to the guard.
        case 5:
        case 6:
            runner.key(step == 5 ? 'q' : 'e');
            runner.until([&] { return runner.step() != step; }, 30);
            break;
        case 7: RUNNER_CHECK(runner.clickItem(B::EDIT)); break;
        case 8:
            runner.hold(Kit::MouseEvent::LEFT, Kit::LEFT_DOWN, land, 900, [&] { return runner.step() == 8; });
            break;
        case 9:
            runner.keyDown(304);
            runner.moveTo(land);
            for (int i = 0; i < 25 && runner.step() == 9; ++i) {
                runner.mouse(runner.getWindow()->getSignalMouseWheel(), Kit::MouseEvent::NONE, 0, land, i % 2 ? 1.0f : -1.0f);
                ++notches[step];
                runner.frames(1);
            }
            runner.keyUp(304);
            break;
        case 10:
            runner.hold(Kit::MouseEvent::RIGHT, Kit::RIGHT_DOWN, land, 900, [&] { return runner.step() == 10; });
            break;
        case 11: runner.speedUp(); break;
        // One press of the key ends one step at most: the pause, then the
        // resume (a press the view's hold refuses ends none).
        case 13:
        case 14:
            // The resume is refused while the land is seen close up (as the
            // pause note says): the player draws back first.
            runner.drawBack();
            runner.key(' ');
            runner.frames(2);
            RUNNER_CHECK(runner.step() == step || runner.step() == step + 1);
            break;
        default:
            // The steps read with a Next button.
            RUNNER_CHECK(runner.clickNext());
            runner.frames(2);
        }
        runner.frames(2);
        lowest = std::min(lowest, mana());
    }
    for (const auto& [step, count] : notches) {
        std::fprintf(stderr, "step %d took %d wheel notches\n", step, count);
        RUNNER_CHECK(count <= 5);
    }
    if (to) {
        RUNNER_CHECK(!runner.lessons().isCompleted() && runner.step() == *to);
        return;
    }
    if (!runner.lessons().isCompleted())
        std::fprintf(stderr, "the lesson stays at step %d\n", runner.step());
    RUNNER_CHECK(runner.lessons().isCompleted());
    // The brush was paid for.
    RUNNER_CHECK(lowest < manaAtStart);
}


bool overlaps(const Xaml::Rect& a, const Xaml::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Whether the building panel shows and keeps off every bar of the HUD:
// the time and speed, the currencies, the scenario's own. Says which it covers.
bool panelClearOfBars(CampaignPlay& runner) {
    auto* overlay = runner.settle().getOverlay();
    auto* panel = overlay ? overlay->getCurrentPanel() : nullptr;
    if (!panel || !overlay->isPanelVisible())
        return false;
    const Xaml::Rect shown = panel->GetViewBounds();
    bool clear = true;
    for (const char* name : {"TimeToolbar", "SettleCurrencyBar", "ScenarioToolbar"}) {
        auto* bar = runner.hudElement(name);
        if (bar && bar->GetIsVisible() && overlaps(shown, bar->GetViewBounds())) {
            std::fprintf(stderr, "the panel at %.0f,%.0f %.0fx%.0f covers %s\n", shown.x, shown.y, shown.width,
                         shown.height, name);
            clear = false;
        }
    }
    return clear;
}

// Points at a building as the player does: at where it stands on the screen,
// then up its sign's pole until the pointer finds it. The pixel, if found.
std::optional<glm::ivec2> pointAt(CampaignPlay& runner, std::int64_t id) {
    auto& settle = runner.settle();
    const auto found = settle.getBuildings().find(id);
    if (found == settle.getBuildings().end())
        return std::nullopt;
    // The pixel over the land nearest the building's foot.
    auto& window = runner.play()->getRegistry().get<Graphics::Window>();
    const glm::ivec2 size = runner.getWindow()->getSize();
    const glm::vec2 foot(found->second.position.x, found->second.position.z);
    glm::ivec2 spot{-1, -1};
    float nearest = std::numeric_limits<float>::max();
    for (int y = 0; y < size.y; y += 8)
        for (int x = 0; x < size.x; x += 8) {
            const glm::vec3 land = runner.play()->landPosition(window.toNormalisedPosition({x, y}));
            const float off = glm::distance(glm::vec2(land.x, land.z), foot);
            if (land != glm::vec3(0.0f) && off < nearest) {
                nearest = off;
                spot = {x, y};
            }
        }
    if (spot.x < 0)
        return std::nullopt;
    for (int rise = 0; rise <= 150; rise += 10) {
        const glm::ivec2 at = spot - glm::ivec2(0, rise);
        if (runner.until([&] {
                runner.moveTo(at);
                return settle.getState() == SettleComponent::Hovering && settle.getCurrentBuilding() &&
                       settle.getCurrentBuilding()->getId() == id;
            }, 8))
            return at;
    }
    return std::nullopt;
}

// The leave question, once it shows.
Games::Components::LeaveQuestion::Component* leaveQuestionShown(CampaignPlay& runner) {
    auto* question = runner.play() ? runner.play()->getRegistry().find<Games::Components::LeaveQuestion::Component>() : nullptr;
    return question && question->isVisible() ? question : nullptr;
}

// The scenario panel's exit asks before leaving, with a Save answer or
// without one, as the picture shows; the player cancels and stays.
void exitAsksThenStays(CampaignPlay& runner, bool saveOffered, const std::string& shot) {
    RUNNER_CHECK(runner.play()->getUnsavedEdits().any());
    RUNNER_CHECK(runner.clickShown(runner.hudElement("ScenarioExitButton")));
    runner.until([&] { return runner.campaign() != nullptr || leaveQuestionShown(runner) != nullptr; }, 20);
    // The question's page is laid out once it has faded in.
    runner.frames(10);
    auto* question = leaveQuestionShown(runner);
    RUNNER_CHECK(question != nullptr);
    if (!question)
        return;
    runner.screenshot(shot);
    auto* page = question->getPage().page;
    auto* save = page ? page->FindName<Xaml::FrameworkElement>("LeaveSaveButton") : nullptr;
    RUNNER_CHECK(question->isSaveOffered() == saveOffered);
    RUNNER_CHECK(save && save->GetIsVisible() == saveOffered);
    RUNNER_CHECK(runner.clickShown(page ? page->FindName<Xaml::FrameworkElement>("LeaveCancelButton") : nullptr));
    runner.frames(10);
    RUNNER_CHECK(runner.play() != nullptr);
}

// The first of the lesson's steps that use the brush: the camera's steps
// before it and the rest from it are played in tests of their own, each a
// few minutes of frames on a loaded machine.
constexpr int firstBrushStep = 7;

// A pixel over open land, no page in the way, whose land (as the camera
// finds it under the pointer, the way the game places buildings) lies at
// least `spacing` cells (twelve unless asked) from every building standing
// or being placed elsewhere: buildings closer than five cells are refused.
std::optional<glm::ivec2> openSpot(CampaignPlay& runner, float spacing = 12.0f) {
    auto& settle = runner.settle();
    auto& window = runner.play()->getRegistry().get<Graphics::Window>();
    auto* overlay = settle.getOverlay();
    constexpr float apart = 12.0f * float(SceneSupport::sceneScale);
    const float between = spacing * float(SceneSupport::sceneScale);
    constexpr float side = 128.0f * float(SceneSupport::sceneScale);
    // The pointer picks the nearest building on the line of sight, so none
    // may stand in the lane across that line between the eye and the spot;
    // beyond the spot is out of the way.
    constexpr float lane = 6.0f * float(SceneSupport::sceneScale);
    const glm::vec3 looking = runner.play()->getCamera()->getViewDirection();
    const glm::vec2 sight = glm::normalize(glm::vec2(looking.x, looking.z));
    // The nearest open land to the settlement, as a player builds around it.
    const glm::vec2 home = settle.getSettlement()
                               ? glm::vec2(settle.getSettlement()->position.x, settle.getSettlement()->position.z)
                               : glm::vec2(side / 2.0f);
    std::optional<glm::ivec2> best;
    float bestDistance = 0.0f;
    for (int y = 130; y <= 470; y += 10)
        for (int x = 160; x <= 1000; x += 10) {
            const Xaml::Point pixel{float(x), float(y)};
            if (runner.hud().getView()->HitTest(pixel) || (overlay && overlay->HitTest(pixel)))
                continue;
            const glm::vec3 land = runner.play()->landPosition(window.toNormalisedPosition({x, y}));
            const glm::vec2 at(land.x, land.z);
            if (std::min(at.x, at.y) < apart || std::max(at.x, at.y) > side - apart)
                continue;
            bool clear = true;
            for (const auto& [id, building] : settle.getBuildings()) {
                const glm::vec2 other(building.position.x, building.position.z);
                const float across = std::abs(sight.x * (at.y - other.y) - sight.y * (at.x - other.x));
                const bool beyond = glm::dot(sight, other - at) > 0.0f;
                clear = clear && (&building == settle.getCurrentBuilding() ||
                                  building.type == Games::Components::SettleScenario::BuildingType::CURRENCY_STORE ||
                                  (glm::distance(at, other) >= between && (beyond || across >= lane)));
            }
            if (clear && (!best || glm::distance(at, home) < bestDistance)) {
                best = glm::ivec2{x, y};
                bestDistance = glm::distance(at, home);
            }
        }
    return best;
}

// Chooses a building on the sidebar and sets it down on open land; the
// pixel it was set down at is kept in `placed`.
bool place(CampaignPlay& runner, B button, std::vector<glm::ivec2>& placed) {
    // A farm harvests the cells no building before it took, 24 cells around
    // it: farms 30 cells apart each keep fertile ground of their own.
    const float spacing = button == B::BUILD_FARM ? 30.0f : 12.0f;
    auto& settle = runner.settle();
    const size_t before = settle.getBuildings().size();
    if (!runner.buttonOf(button) || !runner.buttonOf(button)->GetIsVisible())
        runner.clickItem(B::BUILD);
    for (int attempt = 0; attempt < 2 && settle.getState() != SettleComponent::Placing; ++attempt)
        runner.clickItem(button);
    const auto refused = [&](const char* why) {
        std::fprintf(stderr, "a building is not placed: %s (state %d)\n", why, settle.getState());
        return false;
    };
    if (settle.getState() != SettleComponent::Placing)
        return refused("the tool did not start placing");
    // Where the view holds no open land far enough from the others, the
    // player draws the camera back a notch and looks again.
    std::optional<glm::ivec2> at = openSpot(runner, spacing);
    for (int notch = 0; notch < 4 && !at; ++notch) {
        runner.moveTo(view);
        runner.mouse(runner.getWindow()->getSignalMouseWheel(), Kit::MouseEvent::NONE, 0, view, -1.0f);
        runner.frames(10);
        at = openSpot(runner, spacing);
    }
    if (!at)
        return refused("no open land in view");
    // The preview's object comes from the world's objects service, another
    // thread: the wait is on its answer, as long as a loaded machine needs.
    const bool previewed = runner.until([&] {
        runner.moveTo(*at);
        return settle.getCurrentBuilding() && settle.getCurrentBuilding()->entity.has_value();
    });
    if (!previewed)
        return refused("no preview");
    runner.frames(3);
    runner.mouse(runner.getWindow()->getSignalMouseDown(), Kit::MouseEvent::LEFT, Kit::LEFT_DOWN, *at);
    runner.mouse(runner.getWindow()->getSignalMouseUp(), Kit::MouseEvent::LEFT, Kit::LEFT_DOWN, *at);
    runner.frames(2);
    // Set down, the building stands under the pointer, which hovers it.
    if (settle.getState() == SettleComponent::Placing || settle.getBuildings().size() <= before)
        return refused("the click did not set it down");
    placed.push_back(*at);
    return true;
}

int farmCount(SettleComponent& settle, int level = 1) {
    int count = 0;
    for (const auto& [id, record] : settle.getBuildings())
        count += record.type == Games::Components::SettleScenario::BuildingType::FARM && record.level >= level;
    return count;
}

// Farms the economy books food for: what the mission's objective counts.
int workingFarms(SettleComponent& settle) {
    int count = 0;
    for (const auto& [id, record] : settle.getBuildings())
        count += record.type == Games::Components::SettleScenario::BuildingType::FARM && record.isWorking();
    return count;
}

// The step that asks the player to point at the scenario bar shows one
// arrow, the one the lesson's step names: beside the bar, at its height,
// turned toward it.
bool pointsAtTheScenarioToolbar(CampaignPlay& runner) {
    auto& anchors = runner.play()->getRegistry().get<Graphics::GUI::DHNoesis::Manager>().getTutorials();
    const auto& named = runner.lessons().getTutorial()->currentStep().anchors;
    if (!named || named->empty())
        return false;
    auto* arrow = anchors.findAnchor(named->back());
    auto* toolbar = runner.hudElement("ScenarioToolbar");
    // The arrow shows once the notification has taken the step's content.
    if (!arrow || !toolbar || !runner.until([&] { return arrow->GetIsVisible(); }, 30))
        return false;
    const auto shown = anchors.shownAnchorBounds();
    const Xaml::Rect at = arrow->GetViewBounds(), bar = toolbar->GetViewBounds();
    const float middle = at.y + at.height / 2.0f;
    const auto* turn = arrow->FindName<Xaml::RotateTransform>("ArrowRotation");
    // Drawn pointing down: a quarter turn back points it right, at the bar.
    return shown.size() == 1 && at.x + at.width <= bar.x + 2.0f && at.x + at.width >= bar.x - 8.0f &&
           middle > bar.y && middle < bar.y + bar.height && turn && turn->GetAngle() == -90.0;
}

// The second lesson, seven farms and one farm upgraded.
void playSettlements(CampaignPlay& runner) {
    auto& settle = runner.settle();
    // The mission opens close over its settlement: the player draws back
    // to make room for the buildings, which stand five cells apart at least
    // and farms further, each on ground of its own.
    for (int i = 0; i < 6; ++i) {
        runner.moveTo(view);
        runner.mouse(runner.getWindow()->getSignalMouseWheel(), Kit::MouseEvent::NONE, 0, view, -1.0f);
        runner.frames(3);
    }
    runner.frames(10);
    runner.screenshot("campaign_play_settlements.png");
    std::vector<glm::ivec2> farms, others;
    for (int guard = 0; guard < 60 && !runner.lessons().isCompleted(); ++guard) {
        switch (runner.step()) {
        case 1:
        case 2: RUNNER_CHECK(place(runner, B::BUILD_LUMBERJACK, others)); break;
        case 6:
        case 7: RUNNER_CHECK(place(runner, B::BUILD_FARM, farms)); break;
        case 9: runner.speedUp(); break;
        case 10:
            RUNNER_CHECK(pointsAtTheScenarioToolbar(runner));
            runner.screenshot("campaign_play_objectives_arrow.png");
            runner.moveTo(runner.centreOf(runner.hudElement("ScenarioToolbar")));
            runner.frames(3);
            runner.screenshot("campaign_play_objectives.png");
            break;
        default: RUNNER_CHECK(runner.clickNext());
        }
        runner.frames(2);
    }
    RUNNER_CHECK(runner.lessons().isCompleted());
    // Six farms, then the first one's details and its upgrade: the seventh
    // wins the mission, whose message then stands over the land.
    for (int guard = 0; guard < 10 && farmCount(settle) < 6; ++guard)
        RUNNER_CHECK(place(runner, B::BUILD_FARM, farms));
    RUNNER_CHECK(farmCount(settle) == 6);
    if (farms.empty())
        return;
    // A farm under the pointer: the pointer finds a building by its sign,
    // which stands on a pole above the spot the farm was set down on. The
    // click opens the details of the building hovered then; the hover may
    // still move to another building before the details open, and then the
    // player points and clicks again.
    using Games::Components::SettleScenario::BuildingType;
    auto hoversAFarm = [&] {
        return settle.getState() == SettleComponent::Hovering && settle.getCurrentBuilding() &&
               settle.getCurrentBuilding()->type == BuildingType::FARM;
    };
    std::optional<glm::ivec2> farmAt;
    for (int attempt = 0; attempt < 4 && settle.getState() != SettleComponent::ShowingDetails; ++attempt) {
        farmAt.reset();
        for (size_t i = 0; i < farms.size() && !farmAt; ++i)
            for (int rise = 0; rise <= 90 && !farmAt; rise += 15) {
                const glm::ivec2 at = farms[i] - glm::ivec2(0, rise);
                if (runner.until([&] {
                        runner.moveTo(at);
                        return hoversAFarm();
                    }, 8))
                    farmAt = at;
            }
        if (!farmAt)
            break;
        runner.mouse(runner.getWindow()->getSignalMouseDown(), Kit::MouseEvent::LEFT, Kit::LEFT_DOWN, *farmAt);
        runner.mouse(runner.getWindow()->getSignalMouseUp(), Kit::MouseEvent::LEFT, Kit::LEFT_DOWN, *farmAt);
        runner.frames(3);
    }
    RUNNER_CHECK(farmAt.has_value());
    if (!farmAt)
        return;
    RUNNER_CHECK(settle.getState() == SettleComponent::ShowingDetails &&
                 settle.getCurrentBuilding()->type == BuildingType::FARM);
    // The details panel may stand over the HUD's own buttons (Feedback at
    // the bottom right): the click is the panel's, as it is drawn on top.
    RUNNER_CHECK(runner.clickShown(runner.shownOverlayElement("UpgradeButton")));
    RUNNER_CHECK(runner.until([&] { return farmCount(settle, 2) == 1; }));
    runner.frames(3);
    runner.screenshot("campaign_play_building.png");
    // A click on the land closes the details.
    runner.mouse(runner.getWindow()->getSignalMouseDown(), Kit::MouseEvent::LEFT, Kit::LEFT_DOWN, *farmAt);
    runner.mouse(runner.getWindow()->getSignalMouseUp(), Kit::MouseEvent::LEFT, Kit::LEFT_DOWN, *farmAt);
    runner.frames(3);
    RUNNER_CHECK(!settle.isFinished());
    RUNNER_CHECK(place(runner, B::BUILD_FARM, farms));
    RUNNER_CHECK(farmCount(settle) == 7);
}

// The campaign's folder of the test's own, kept by a fresh keeper that reads
// it as the game does at a start.
void keepCampaign(const std::filesystem::path& home) {
    keeper() = std::make_unique<Keeper>(home / "scenarios", home / "campaign.sav");
}

// On the mission screen the player picks the second mission from the list.
void pickSecondMission(CampaignPlay& runner) {
    auto* list = runner.missionPage().FindName<Xaml::ListBox>("Missions");
    RUNNER_CHECK(list != nullptr);
    if (list)
        runner.click(runner.centreOf(dynamic_cast<Xaml::FrameworkElement*>(list->ContainerFromIndex(1))));
    runner.frames(10);
}

// From the mission screen, the second mission picked and started; whether
// it is being played.
bool openSecondMission(CampaignPlay& runner) {
    if (runner.campaign()) {
        pickSecondMission(runner);
        startSelected(runner, "settlements");
    }
    return runner.play() != nullptr;
}

class CampaignPlayTest : public RunnerTest {};

// The game with the test campaign in a fresh home, opened on the campaign
// page, then played by `play`. `progress` may mark missions won before the
// page opens, as an earlier game would have left them.
void playCampaign(std::function<void(CampaignPlay&)> play, std::function<void()> progress = {},
                  bool shippedLand = false, glm::ivec2 window = playWindow) {
    Harness::scenario = [play, progress, shippedLand](Harness& base) {
        auto& runner = static_cast<CampaignPlay&>(base);
        const std::filesystem::path home = std::getenv("DURNHOLT_RUNNER_TEST_HOME");
        writeCampaign(home / "scenarios", shippedLand);
        keepCampaign(home);
        if (progress) {
            progress();
            keeper()->waitForSave();
            keepCampaign(home);
        }
        runner.request(Games::Controller::requestSwitch, {nullptr, "campaign", Util::Time()});
        runner.frames(20);
        play(runner);
        keeper()->waitForSave();
        keeper().reset();
    };
    runGame<CampaignPlay>(window);
}

TEST_F(CampaignPlayTest, TheFirstMissionsCameraStepsEndByThePlayersInput) {
    EXPECT_EXIT(playCampaign([](CampaignPlay& runner) {
                    startSelected(runner, "scenario_first");
                    if (runner.play()) {
                        runner.frames(5);
                        runner.screenshot("campaign_play_first.png");
                        playFirstLesson(runner, 0, firstBrushStep);
                    }
                }),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(CampaignPlayTest, TheFirstMissionIsWonByPlayingItAndOpensTheSecond) {
    EXPECT_EXIT(playCampaign([](CampaignPlay& runner) {
                    startSelected(runner, "scenario_first");
                    if (runner.play()) {
                        playFirstLesson(runner, firstBrushStep, std::nullopt);
                        RUNNER_CHECK(runner.until([&] { return runner.settle().isFinished(); }, 30));
                        leaveThroughThePanel(runner);
                    }

                    // The second mission is open now; the player picks it and
                    // may start it.
                    if (runner.campaign()) {
                        pickSecondMission(runner);
                        auto* selected = runner.missionPage().getData().getSelectedMission();
                        RUNNER_CHECK(selected && selected->getId() == "settlements" && selected->getPlayable());
                        auto* missions = runner.missionPage().getData().getMissions();
                        RUNNER_CHECK(missions->Count() == 3);
                        RUNNER_CHECK(missions->Get(0)->getCompleted() && !missions->Get(1)->getCompleted());
                    }
                }),
                ::testing::ExitedWithCode(0), "");
}

// The first mission won, as a progress file of an earlier game has it.
void markFirstWon() {
    for (const auto& scenario : keeper()->getScenarios())
        if (scenario.id == "scenario_first")
            keeper()->markCompleted(scenario);
}

// The second mission on the land it ships with: while the player sets a farm
// down, the land shows the ground that would feed it, and while a lumberjack
// is set down, the forest the lesson sends the player to.
TEST_F(CampaignPlayTest, TheSecondMissionsLandShowsWhatABuildingBeingPlacedWouldYield) {
    EXPECT_EXIT(playCampaign(
                    [](CampaignPlay& runner) {
                        if (!openSecondMission(runner))
                            return;
                        auto& settle = runner.settle();
                        auto& overlay = runner.play()->getRegistry().get<Display::Manager>().terrainOverlay;
                        const struct {
                            B button;
                            Currency::Type currency;
                            const char* shot;
                        } buildings[] = {{B::BUILD_FARM, Currency::FOOD, "campaign_play_placing_farm.png"},
                                         {B::BUILD_LUMBERJACK, Currency::WOOD, "campaign_play_placing_lumberjack.png"}};
                        for (const auto& building : buildings) {
                            if (!runner.buttonOf(building.button) || !runner.buttonOf(building.button)->GetIsVisible())
                                runner.clickItem(B::BUILD);
                            RUNNER_CHECK(runner.clickItem(building.button));
                            RUNNER_CHECK(settle.getState() == SettleComponent::Placing);
                            // The pointer over the land beside the settlement.
                            RUNNER_CHECK(runner.until([&] {
                                runner.moveTo(land);
                                return settle.getCurrentBuilding() && settle.getCurrentBuilding()->entity.has_value();
                            }));
                            // The land's objects (its trees) stand before the picture.
                            auto& display = runner.play()->getRegistry().get<Display::Manager>();
                            runner.frames(10);
                            // A view whose objects are never all built (the
                            // world runs on under the preview) still goes on
                            // after its 110 frames.
                            framesUntil([&] { return display.objects && display.objects->isReady(); },
                                        [&] { runner.frames(1); }, std::chrono::seconds(30), 110);
                            runner.frames(4);
                            RUNNER_CHECK(overlay.overlayMode == 3 && overlay.intensityCurrency == building.currency);
                            runner.screenshot(building.shot);
                            runner.key(27);
                            runner.frames(3);
                            RUNNER_CHECK(settle.getState() != SettleComponent::Placing);
                        }
                    },
                    markFirstWon, true),
                ::testing::ExitedWithCode(0), "");
}

// The second mission on the land it ships with: a farm's preview moved in
// steps across the land by the settlement shows, at each stop, the distance
// of the path drawn from it to the settlement; a step of the pointer changes
// it by no more than the dearest steps over the cells moved could; and the
// panel names the path's steps over water and steep ground whenever it has
// them. Screenshot: campaign_play_farm_distance.png.
TEST_F(CampaignPlayTest, AFarmsDistanceFollowsThePathDrawnToTheSettlement) {
    EXPECT_EXIT(
        playCampaign(
            [](CampaignPlay& runner) {
                if (!openSecondMission(runner))
                    return;
                auto& settle = runner.settle();
                auto& display = runner.play()->getRegistry().get<Display::Manager>();
                const int scale = runner.play()->getWorld()->resolution;
                if (!runner.buttonOf(B::BUILD_FARM) || !runner.buttonOf(B::BUILD_FARM)->GetIsVisible())
                    runner.clickItem(B::BUILD);
                RUNNER_CHECK(runner.clickItem(B::BUILD_FARM));
                RUNNER_CHECK(settle.getState() == SettleComponent::Placing);
                // Drawn back, the view holds the valley around the settlement.
                runner.drawBack();
                for (int notch = 0; notch < 6; ++notch) {
                    runner.mouse(runner.getWindow()->getSignalMouseWheel(), Kit::MouseEvent::NONE, 0, view, -1.0f);
                    runner.frames(2);
                }
                struct Stop {
                    glm::ivec2 cell;
                    double distance;
                    int rough;
                };
                std::vector<Stop> stops;
                bool shot = false;
                // Around the settlement as this view shows it: across below
                // it, up its east side and back across above it.
                std::optional<glm::vec3> site;
                for (const auto& [id, record] : settle.getBuildings())
                    if (record.type == Games::Components::SettleScenario::BuildingType::SETTLEMENT)
                        site = record.position;
                RUNNER_CHECK(site.has_value());
                if (!site)
                    return;
                const glm::ivec2 home = runner.pixelAt(*site);
                std::vector<glm::ivec2> sweep;
                for (int x = -200; x <= 240; x += 40)
                    sweep.push_back(home + glm::ivec2(x, 80));
                for (int y = 80; y >= -160; y -= 40)
                    sweep.push_back(home + glm::ivec2(240, y));
                for (int x = 240; x >= -200; x -= 40)
                    sweep.push_back(home + glm::ivec2(x, -160));
                int beyondTheRoads = 0;
                for (const glm::ivec2 at : sweep) {
                    const auto* farm = settle.getCurrentBuilding();
                    glm::ivec2 cell(0);
                    Display::PathMaps::Path path;
                    // The preview is measured on the objects' thread: the
                    // wait is for its answer at this stop. Where no road
                    // reaches the preview's cell at all (the far side of
                    // the valley, from this view) there is no path to follow.
                    bool beyond = false;
                    const bool measured = runner.until([&] {
                        runner.moveTo(at);
                        farm = settle.getCurrentBuilding();
                        if (!farm || !farm->entity)
                            return false;
                        cell = Util::Scale::divide(glm::ivec2(int(farm->position.x), int(farm->position.z)), scale);
                        path = display.heightCache.roadPath(cell);
                        beyond = path.empty();
                        double sum = 0.0;
                        for (const auto& segment : path)
                            sum += segment.distance;
                        return beyond || (path.size() > 1 && std::abs(sum - farm->distance) < 0.01);
                    });
                    RUNNER_CHECK(measured);
                    if (!measured)
                        return;
                    if (beyond) {
                        ++beyondTheRoads;
                        continue;
                    }
                    int rough = 0;
                    for (const auto& segment : path)
                        rough += (segment.flags & (Display::PathMaps::overWater | Display::PathMaps::overSteepGround))
                                     ? 1
                                     : 0;
                    stops.push_back({cell, farm->distance, rough});
                    std::fprintf(stderr, "farm at (%d, %d): distance %.1f over %zu steps, %d rough\n", cell.x, cell.y,
                                 farm->distance, path.size() - 1, rough);
                    runner.frames(2);
                    auto* explanation = runner.shownOverlayElement("DistanceExplanation");
                    const std::string& text = settle.getOverlay()->getHover().getDistanceExplanation();
                    std::fprintf(stderr, "  the panel says: %s\n", text.c_str());
                    RUNNER_CHECK((rough > 0) == !text.empty());
                    RUNNER_CHECK((rough > 0) == (explanation && explanation->GetIsVisible()));
                    if (rough > 0 && !shot) {
                        runner.screenshot("campaign_play_farm_distance.png");
                        shot = true;
                    }
                }
                if (!shot)
                    runner.screenshot("campaign_play_farm_distance.png");
                std::fprintf(stderr, "%zu stops measured, %d beyond the roads\n", stops.size(), beyondTheRoads);
                RUNNER_CHECK(stops.size() >= sweep.size() / 2);
                const float dearest = Display::PathMaps::roughFactor * 1.414f;
                for (size_t i = 1; i < stops.size(); ++i) {
                    const glm::ivec2 moved = glm::abs(stops[i].cell - stops[i - 1].cell);
                    const double change = std::abs(stops[i].distance - stops[i - 1].distance);
                    RUNNER_CHECK(change <= dearest * float(std::max(moved.x, moved.y)) + 0.01);
                }
                runner.key(27);
                runner.frames(3);
            },
            markFirstWon, true),
        ::testing::ExitedWithCode(0), "");
}

// The second mission on the land it ships with opens over its settlement
// with the forest its lesson sends the player to drawn: tree billboards
// stand within a lumberjack's reach of the settlement, and the opening
// picture without them differs where they stood.
TEST_F(CampaignPlayTest, TheSecondMissionOpensWithTheForestByItsSettlementDrawn) {
    EXPECT_EXIT(playCampaign(
                    [](CampaignPlay& runner) {
                        if (!openSecondMission(runner))
                            return;
                        using Games::Components::SettleScenario::BuildingType;
                        std::optional<glm::vec2> site;
                        for (const auto& [id, record] : runner.settle().getBuildings())
                            if (record.type == BuildingType::SETTLEMENT)
                                site = glm::vec2(record.position.x, record.position.z);
                        RUNNER_CHECK(site.has_value());
                        auto& display = runner.play()->getRegistry().get<Display::Manager>();
                        const auto trees = display.findLayer("trees");
                        RUNNER_CHECK(trees != nullptr);
                        if (!site || !trees)
                            return;
                        // The first frames: the trees' chunks have their data.
                        RUNNER_CHECK(runner.until([&] { return !trees->drawList.empty() && trees->allChunksReady(); }));
                        runner.frames(10);
                        const float reach = float(Games::Components::SettleScenario::buildingConfig(
                                                      Simulation::Objects::Components::Building::LUMBERJACK, 1)
                                                      .radius);
                        int drawnNearby = 0;
                        for (const auto& node : trees->drawList) {
                            const glm::vec2 low(node.position), high(node.position + node.size);
                            if (glm::distance(glm::clamp(*site, low, high), *site) > reach)
                                continue;
                            for (const auto* chunk : trees->chunksAt((low + high) / 2.0f))
                                drawnNearby += chunk->key == node && chunk->visible && chunk->mesh->isReady();
                        }
                        std::fprintf(stderr, "tree billboard chunks drawn within %.0f of the settlement: %d\n", reach,
                                     drawnNearby);
                        RUNNER_CHECK(drawnNearby > 0);
                        runner.screenshot("campaign_play_forest.png");
                        const auto with = capture(*runner.getWindow());
                        display.setLayerVisible("trees", false);
                        runner.frames(3);
                        runner.screenshot("campaign_play_forest_hidden.png");
                        const auto without = capture(*runner.getWindow());
                        display.setLayerVisible("trees", true);
                        const double changed = TestSupport::comparePictures(with, without).changedShare;
                        std::fprintf(stderr, "the trees cover %.1f%% of the opening view\n", 100.0 * changed);
                        RUNNER_CHECK(changed > 0.05);
                    },
                    markFirstWon, true),
                ::testing::ExitedWithCode(0), "");
}

// The second mission begins where the first one's win leaves the campaign:
// the progress file the game writes for that win is made at the test's start
// and read by a fresh keeper, as at the next start of the game.
TEST_F(CampaignPlayTest, TheSecondMissionIsWonOnlyOnceItsSevenFarmsMakeFood) {
    const auto firstWon = [] {
        for (const auto& scenario : keeper()->getScenarios())
            if (scenario.id == "scenario_first")
                keeper()->markCompleted(scenario);
    };
    EXPECT_EXIT(playCampaign(
                    [](CampaignPlay& runner) {
                        RUNNER_CHECK(keeper()->getProgress().scenariosCompleted.count("scenario_first") == 1);
                        openSecondMission(runner);
                        bool won = false;
                        if (runner.play()) {
                            playSettlements(runner);
                            // Seven farms stand. The mission is won once the
                            // economy books food for all seven, never before:
                            // on ground that gives a farm nothing it stands
                            // idle and does not count.
                            auto& settle = runner.settle();
                            for (int i = 0; i < 600 && !won; ++i) {
                                runner.frames(1);
                                won = settle.isFinished();
                                if (won)
                                    RUNNER_CHECK(workingFarms(settle) >= 7);
                            }
                            std::fprintf(stderr, "farms making food: %d of %d\n", workingFarms(settle), farmCount(settle));
                            RUNNER_CHECK(won || workingFarms(settle) < 7);
                            runner.frames(3);
                            runner.screenshot(won ? "campaign_play_won.png" : "campaign_play_idle_farms.png");
                            // The objectives met (the lesson) are ticked.
                            runner.moveTo(runner.centreOf(runner.hudElement("ScenarioToolbar")));
                            runner.frames(3);
                            runner.screenshot("campaign_play_objectives_ticked.png");
                            if (won)
                                RUNNER_CHECK(runner.clickShown(runner.overlayElement("ContinueButton")));
                            leaveThroughThePanel(runner);
                        }

                        // The first won, the second as the farms made it, and
                        // the third open on the mission screen once it is won.
                        if (runner.campaign()) {
                            auto* missions = runner.missionPage().getData().getMissions();
                            RUNNER_CHECK(missions->Count() == 3);
                            RUNNER_CHECK(missions->Get(0)->getCompleted() && missions->Get(1)->getCompleted() == won);
                            RUNNER_CHECK(missions->Get(2)->getPlayable() == won && !missions->Get(2)->getCompleted());
                            runner.screenshot("campaign_play_next.png");
                        }
                    },
                    firstWon),
                ::testing::ExitedWithCode(0), "");
}

// The first mission's opening on the land it ships with: pointing at the
// settlement's sign opens its panel clear of the HUD's bars; Escape puts the
// panel away rather than opening the pause menu. Saving is not open in this mission, so after the
// brush has changed the land the leave question offers no save.
TEST_F(CampaignPlayTest, AtTheFirstMissionsOpeningTheSignsPanelKeepsOffTheBarsAndEscapePutsItAway) {
    EXPECT_EXIT(playCampaign([](CampaignPlay& runner) {
                    startSelected(runner, "scenario_first");
                    if (!runner.play())
                        return;
                    runner.frames(5);
                    runner.screenshot("campaign_play_first_opening.png");
                    const auto* home = runner.settle().getSettlement();
                    RUNNER_CHECK(home != nullptr);
                    const auto at = home ? pointAt(runner, home->getId()) : std::nullopt;
                    RUNNER_CHECK(at.has_value());
                    if (!at)
                        return;
                    runner.frames(3);
                    runner.screenshot("campaign_play_sign_panel.png");
                    RUNNER_CHECK(panelClearOfBars(runner));
                    runner.key(27);
                    runner.frames(3);
                    RUNNER_CHECK(!runner.settle().getOverlay()->isPanelVisible());
                    RUNNER_CHECK(runner.play()->getMode() == 1);
                    runner.screenshot("campaign_play_sign_panel_escaped.png");
                    // With no panel open, Escape is the pause menu's.
                    runner.moveTo(land);
                    runner.frames(10);
                    runner.key(27);
                    runner.frames(3);
                    RUNNER_CHECK(runner.play()->getMode() == 2);
                    runner.key(27);
                    runner.frames(10);

                    RUNNER_CHECK(runner.clickItem(B::EDIT));
                    runner.hold(Kit::MouseEvent::LEFT, Kit::LEFT_DOWN, land, 30);
                    runner.frames(2);
                    exitAsksThenStays(runner, false, "campaign_play_leave_unsaveable.png");
                }, {}, true),
                ::testing::ExitedWithCode(0), "");
}

// The first mission won, and saving opened, as a campaign could have it.
void firstWonWithSaving() {
    markFirstWon();
    keeper()->waitForSave();
    auto progress = keeper()->getProgress();
    for (B button : {B::IO, B::SAVE})
        progress.buttonStates[std::int32_t(button)] = true;
    Games::Components::CampaignData::writeProgress(
        progress, std::filesystem::path(std::getenv("DURNHOLT_RUNNER_TEST_HOME")) / "campaign.sav");
}

// The second mission with saving open: a farm set down has its panel clear
// of the HUD's bars, and the objectives open clear of the currency bar.
// Saved (under the mission's title, which the save box offers), then the
// farm removed from its panel: the exit asks whether to save first.
TEST_F(CampaignPlayTest, AFarmRemovedAfterASaveMakesTheExitAskAndItsPanelKeepsOffTheBars) {
    EXPECT_EXIT(playCampaign(
                    [](CampaignPlay& runner) {
                        if (!openSecondMission(runner))
                            return;
                        auto& settle = runner.settle();
                        std::vector<glm::ivec2> farms;
                        RUNNER_CHECK(place(runner, B::BUILD_FARM, farms));
                        std::int64_t farm = 0;
                        for (const auto& [id, record] : settle.getBuildings())
                            if (record.type == Games::Components::SettleScenario::BuildingType::FARM)
                                farm = id;
                        RUNNER_CHECK(farm != 0 && pointAt(runner, farm).has_value());
                        runner.frames(3);
                        runner.screenshot("campaign_play_farm_panel.png");
                        RUNNER_CHECK(panelClearOfBars(runner));

                        // The objectives, pointed at, open clear of the currency bar.
                        runner.moveTo(runner.centreOf(runner.hudElement("ScenarioToolbar")));
                        runner.frames(3);
                        auto* objectives = runner.hudElement("ScenarioDetails");
                        auto* currencies = runner.hudElement("SettleCurrencyBar");
                        RUNNER_CHECK(objectives && objectives->GetIsVisible() && currencies);
                        if (objectives && currencies)
                            RUNNER_CHECK(!overlaps(objectives->GetViewBounds(), currencies->GetViewBounds()));
                        runner.screenshot("campaign_play_objectives_clear.png");
                        runner.moveTo(land);
                        runner.frames(3);

                        // Saved through the sidebar, under the name the box offers.
                        RUNNER_CHECK(runner.play()->getUnsavedEdits().any());
                        RUNNER_CHECK(runner.clickItem(B::IO));
                        RUNNER_CHECK(runner.clickItem(B::SAVE));
                        runner.frames(3);
                        auto& saves = getComponent<Games::Components::Serialisation::Manager>(runner.play()->getComponents());
                        RUNNER_CHECK(saves.getScreen() == Games::Components::Serialisation::Manager::Screen::Save);
                        const std::string offered = saves.savePage()->getData().save().filename();
                        std::fprintf(stderr, "the save box offers \"%s\"\n", offered.c_str());
                        RUNNER_CHECK(offered == "Settlements");
                        runner.screenshot("campaign_play_save_box.png");
                        RUNNER_CHECK(runner.clickShown(saves.savePage()->FindName<Xaml::FrameworkElement>("SaveButton")));
                        RUNNER_CHECK(runner.until([&] { return !runner.play()->getUnsavedEdits().any(); }, 120));
                        RUNNER_CHECK(std::filesystem::exists(Util::Config::savesPath() / "Settlements.dhs"));

                        // The farm opened and removed from its panel.
                        const auto at = pointAt(runner, farm);
                        RUNNER_CHECK(at.has_value());
                        if (!at)
                            return;
                        runner.mouse(runner.getWindow()->getSignalMouseDown(), Kit::MouseEvent::LEFT, Kit::LEFT_DOWN, *at);
                        runner.mouse(runner.getWindow()->getSignalMouseUp(), Kit::MouseEvent::LEFT, Kit::LEFT_DOWN, *at);
                        runner.frames(3);
                        RUNNER_CHECK(settle.getState() == SettleComponent::ShowingDetails);
                        RUNNER_CHECK(runner.clickShown(runner.shownOverlayElement("RemoveButton")));
                        RUNNER_CHECK(runner.until([&] { return farmCount(settle) == 0; }));
                        exitAsksThenStays(runner, true, "campaign_play_removed_asks.png");
                    },
                    firstWonWithSaving),
                ::testing::ExitedWithCode(0), "");
}

// The second mission as a player meets it on a software renderer, at the
// window sizes such players play at: from its first frame the player looks
// about (drag, wheel, keys) with the world running, and after each move the
// cards of the forest the mission stands in are drawn within a stated number
// of frames, cover the land in sight and read as trees there (crowns and
// shade, see TreeCover::readTrees), the cards near the eye and the canopy
// beyond them alike. Screenshots: campaign_play_forest_moving_WIDTH_*.png.
class SecondMissionForest : public RunnerTest, public ::testing::WithParamInterface<glm::ivec2> {};

TEST_P(SecondMissionForest, StandsAndReadsAsForestAsThePlayerLooksAbout) {
    const glm::ivec2 window = GetParam();
    EXPECT_EXIT(playCampaign(
                    [window](CampaignPlay& runner) {
                        if (!openSecondMission(runner))
                            return;
                        auto& display = runner.play()->getRegistry().get<Display::Manager>();
                        const auto trees = display.findLayer("trees");
                        RUNNER_CHECK(trees != nullptr);
                        if (!trees)
                            return;
                        const std::string size = std::to_string(window.x) + "_";
                        TreeCover::CanopyFill fill(display);
                        RUNNER_CHECK(fill.land != nullptr);
                        const TreeCover::Player player{runner.getWindow().get(),
                                                       fill.watching([&](int count) { runner.frames(count); }),
                                                       [&] { return capture(*runner.getWindow()); },
                                                       [&](const std::string& name) {
                                                           runner.screenshot("campaign_play_forest_moving_" +
                                                                             size + name);
                                                       },
                                                       [&] { return display.getCamera()->getEyePosition(); }};
                        // The mission's land is forest wherever the eye
                        // looks, and it reads as forest over most of it.
                        constexpr double looked = 0.05;
                        for (const auto& seen : TreeCover::lookAbout(player, display, *trees, looked)) {
                            std::fprintf(stderr,
                                         "%s: cards near the eye stood after %d frames, trees cover %.1f%% after %d "
                                         "more, read as trees in %.1f%% (spread %.1f against the ground's %.1f)\n",
                                         seen.move, seen.frames, 100.0 * seen.cover, seen.shownAfter,
                                         100.0 * seen.reading.readsAsTrees, seen.reading.treeSpread,
                                         seen.reading.groundSpread);
                            RUNNER_CHECK(seen.stood);
                            RUNNER_CHECK(seen.cover > looked);
                            RUNNER_CHECK(seen.readsAsTrees());
                        }
                        // Beyond the cards, the canopy holds the woods in view
                        // within the stated frames of the opening.
                        RUNNER_CHECK(fill.coversTheViewInTime(player));
                    },
                    markFirstWon, true, window),
                ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(PlayersWindows, SecondMissionForest,
                         ::testing::Values(glm::ivec2(1280, 800), glm::ivec2(1920, 1080)),
                         [](const ::testing::TestParamInfo<glm::ivec2>& size) {
                             return std::to_string(size.param.x) + "x" + std::to_string(size.param.y);
                         });

// The running world's ground as a quarry and a mine see it, by cell: bare
// rock (the cells whose first biome is bare rock over most of the cell, as
// the land shows it and the economy books a quarry's stone and a mine's iron
// from it), and what the economy makes of the climate there: a quarry works
// the better the drier its own cell (nothing from a quarter of the wettest
// rainfall up), a mine the colder.
struct Ground {
    explicit Ground(Simulation::Worlds::World& world) {
        namespace Layout = Simulation::Data::Layers::Layout;
        namespace BiomeIds = Simulation::Data::Layers::BiomeIds;
        const Simulation::Data::Array2D<std::array<std::uint8_t, 4>> biomes(
            world.getLayer("biome", 0, {0, 0})->readRow(Layout::Biome::biome1Id.row));
        const Simulation::Data::Array2D<std::array<std::uint16_t, 2>> rain(
            world.getLayer("rainfall", 0, {0, 0})->readRow(Layout::Rainfall::totalRainfall.row));
        const Simulation::Data::Array2D<std::array<std::uint8_t, 2>> warmth(
            world.getLayer("temperature", 0, {0, 0})->readRow(Layout::Temperature::yearlyAverage.row));
        const Simulation::Data::Array2D<std::array<float, 4>> heights(
            world.getLayer("water", 0, {0, 0})->readRow(Layout::Water::landHeight.row));
        size = biomes.size;
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x) {
                const auto& texel = biomes.at({x, y});
                const glm::ivec2 cell(x, y);
                const float rainfall =
                    float(rain.at(glm::min(cell * rain.size / size, rain.size - 1))[Layout::Rainfall::totalRainfall.channel]) /
                    65535.0f;
                const float celsius =
                    (float(warmth.at(glm::min(cell * warmth.size / size,
                                              warmth.size - 1))[Layout::Temperature::yearlyAverage.channel]) -
                     Layout::Temperature::zeroByte) *
                    Layout::Temperature::degreesPerByte;
                dryness.push_back(std::clamp(1.0f - 4.0f * rainfall, 0.0f, 1.0f));
                coldness.push_back(std::clamp((32.0f - celsius) / 48.0f, 0.0f, 1.0f));
                rock.push_back(texel[Layout::Biome::biome1Id.channel] == BiomeIds::bareRock &&
                               texel[Layout::Biome::biome1Coverage.channel] > 128);
                // A building stands on land above height 0 only.
                dry.push_back(heights.at(glm::min(cell * heights.size / size, heights.size - 1))
                                  [Layout::Water::landHeight.channel] > 1.0f);
            }
    }

    bool inside(glm::ivec2 cell) const { return cell.x >= 0 && cell.y >= 0 && cell.x < size.x && cell.y < size.y; }
    size_t index(glm::ivec2 cell) const { return size_t(cell.y * size.x + cell.x); }
    bool isRock(glm::ivec2 cell) const { return inside(cell) && rock[index(cell)]; }
    bool buildable(glm::ivec2 cell) const { return inside(cell) && dry[index(cell)]; }
    // Rock cells within `reach` cells of the cell.
    int rockWithin(glm::ivec2 cell, int reach) const {
        int count = 0;
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx)
                count += dx * dx + dy * dy <= reach * reach && isRock(cell + glm::ivec2(dx, dy)) ? 1 : 0;
        return count;
    }

    glm::ivec2 size;
    std::vector<bool> rock, dry;
    std::vector<float> dryness, coldness;
};

// The land under a pixel, in map units.
glm::vec2 landAt(CampaignPlay& runner, glm::ivec2 pixel) {
    auto& window = runner.play()->getRegistry().get<Graphics::Window>();
    const glm::vec3 land = runner.play()->landPosition(window.toNormalisedPosition(pixel));
    return {land.x, land.z};
}

// The player drags the land until the spot lies under the middle of the
// view, each drag at most a few hundred pixels.
void dragOver(CampaignPlay& runner, glm::vec2 spot) {
    const glm::ivec2 middle = glm::ivec2(runner.getWindow()->getSize()) / 2;
    for (int drag = 0; drag < 40; ++drag) {
        const glm::vec2 here = landAt(runner, middle);
        if (glm::distance(here, spot) < 64.0f)
            return;
        // Map units per pixel across and down the window, near its middle.
        const glm::vec2 across = (landAt(runner, middle + glm::ivec2(40, 0)) - here) / 40.0f;
        const glm::vec2 down = (landAt(runner, middle + glm::ivec2(0, 40)) - here) / 40.0f;
        glm::vec2 pixels = glm::inverse(glm::mat2(across, down)) * (spot - here);
        pixels *= std::min(1.0f, 200.0f / glm::length(pixels));
        // The land under the pointer follows it: dragging from the spot's
        // side toward the middle brings the spot nearer the middle.
        const glm::ivec2 from = middle + glm::ivec2(pixels / 2.0f), to = middle - glm::ivec2(pixels / 2.0f);
        runner.moveTo(from);
        runner.mouse(runner.getWindow()->getSignalMouseDown(), Kit::MouseEvent::LEFT, Kit::LEFT_DOWN, from);
        for (int step = 1; step <= 8; ++step) {
            runner.mouse(runner.getWindow()->getSignalMouseDrag(), Kit::MouseEvent::LEFT, Kit::LEFT_DOWN,
                         from + (to - from) * step / 8);
            runner.frames(1);
        }
        runner.mouse(runner.getWindow()->getSignalMouseUp(), Kit::MouseEvent::LEFT, Kit::LEFT_DOWN, to);
        runner.frames(3);
    }
}

// The pixel over open land (no page in the way, at least six cells from
// every other building) whose cell suits, nearest the spot.
std::optional<glm::ivec2> spotNear(CampaignPlay& runner, glm::vec2 spot, const std::function<bool(glm::ivec2)>& suits) {
    auto& settle = runner.settle();
    auto* overlay = settle.getOverlay();
    const float unitsPerCell = float(runner.play()->getWorld()->resolution);
    const glm::ivec2 window(runner.getWindow()->getSize());
    std::optional<glm::ivec2> best;
    float bestDistance = 0.0f;
    for (int y = 140; y <= window.y - 60; y += 6)
        for (int x = 160; x <= window.x - 40; x += 6) {
            const Xaml::Point pixel{float(x), float(y)};
            if (runner.hud().getView()->HitTest(pixel) || (overlay && overlay->HitTest(pixel)))
                continue;
            const glm::vec2 at = landAt(runner, {x, y});
            if (!suits(glm::ivec2(at / unitsPerCell)))
                continue;
            bool apart = true;
            for (const auto& [id, building] : settle.getBuildings())
                apart = apart && (&building == settle.getCurrentBuilding() ||
                                  glm::distance(at, glm::vec2(building.position.x, building.position.z)) >=
                                      6.0f * unitsPerCell);
            if (apart && (!best || glm::distance(at, spot) < bestDistance)) {
                best = glm::ivec2{x, y};
                bestDistance = glm::distance(at, spot);
            }
        }
    return best;
}

// The first and second missions won, as a progress file of an earlier game
// has them: the second's win unlocks the mine and the quarry.
void markFirstTwoWon() {
    for (const auto& scenario : keeper()->getScenarios())
        if (scenario.id == "scenario_first" || scenario.id == "settlements")
            keeper()->markCompleted(scenario);
}

// A won mission played again, with the mine and the quarry its win (or an
// earlier one) unlocked, from the mission screen's list.
struct RockMission {
    int listed;
    const char* id;
    // Where the quarry may stand: on dry rock itself, or, where the rock is
    // all too wet for one, on the driest ground beside it.
    bool quarryOnRock;
    const char* shots;
};

// The player drags the view over an outcrop of bare rock and sets a mine
// down on it; it digs iron. The quarry goes on the cell of its ground with
// the most rock within its reach; it cuts stone. Each works the cells of its
// own reach: the two stand further apart than that.
void workTheRock(CampaignPlay& runner, const RockMission& mission) {
    if (runner.campaign()) {
        auto* list = runner.missionPage().FindName<Xaml::ListBox>("Missions");
        RUNNER_CHECK(list != nullptr);
        if (list)
            runner.click(runner.centreOf(
                dynamic_cast<Xaml::FrameworkElement*>(list->ContainerFromIndex(mission.listed))));
        runner.frames(10);
        startSelected(runner, mission.id);
    }
    if (!runner.play())
        return;
    using Games::Components::SettleScenario::BuildingType;
    using Simulation::Objects::Components::Building;
    auto& settle = runner.settle();
    const Ground ground(*runner.play()->getWorld());
    const float unitsPerCell = float(runner.play()->getWorld()->resolution);
    std::optional<glm::vec2> site;
    for (const auto& [id, record] : settle.getBuildings())
        if (record.type == BuildingType::SETTLEMENT)
            site = glm::vec2(record.position.x, record.position.z);
    RUNNER_CHECK(site.has_value());
    if (!site)
        return;
    const int reach = int(Games::Components::SettleScenario::buildingConfig(Building::QUARRY, 1).radius /
                          unitsPerCell);
    int rock = 0, dryRock = 0;
    for (size_t i = 0; i < ground.rock.size(); ++i) {
        rock += ground.rock[i] ? 1 : 0;
        dryRock += ground.rock[i] && ground.dryness[i] > 0.0f ? 1 : 0;
    }
    std::fprintf(stderr, "%s: %d rock cells of %zu, %d of them dry enough for a quarry\n", mission.id, rock,
                 ground.rock.size(), dryRock);

    // The mine: the outcrop (rock among rock, cold enough) nearest the
    // settlement. The quarry: the cell of its ground that has the most rock
    // in its reach, beyond the mine's reach.
    const auto centre = [&](glm::ivec2 cell) { return (glm::vec2(cell) + 0.5f) * unitsPerCell; };
    std::optional<glm::ivec2> mineCell, quarryCell;
    int quarryRock = 0;
    for (int y = 0; y < ground.size.y; ++y)
        for (int x = 0; x < ground.size.x; ++x) {
            const glm::ivec2 cell(x, y);
            if (ground.isRock(cell) && ground.buildable(cell) && ground.coldness[ground.index(cell)] > 0.0f &&
                ground.rockWithin(cell, 2) >= 12 &&
                (!mineCell || glm::distance(centre(cell), *site) < glm::distance(centre(*mineCell), *site)))
                mineCell = cell;
        }
    RUNNER_CHECK(mineCell.has_value());
    if (!mineCell)
        return;
    for (int y = 0; y < ground.size.y; ++y)
        for (int x = 0; x < ground.size.x; ++x) {
            const glm::ivec2 cell(x, y);
            const bool allowed = mission.quarryOnRock ? ground.isRock(cell) && ground.dryness[ground.index(cell)] > 0.0f
                                                      : ground.dryness[ground.index(cell)] >= 0.25f;
            if (!allowed || !ground.buildable(cell) ||
                glm::distance(glm::vec2(cell), glm::vec2(*mineCell)) <= 2.0f * float(reach) + 2.0f)
                continue;
            const int within = ground.rockWithin(cell, reach - 1);
            if (within > quarryRock) {
                quarryCell = cell;
                quarryRock = within;
            }
        }
    RUNNER_CHECK(quarryCell.has_value() && quarryRock > 0);
    if (!quarryCell)
        return;
    std::fprintf(stderr, "mine's outcrop %.0f units from the settlement; quarry's ground %.0f units,"
                         " %d rock cells in its reach, dryness %.2f\n",
                 glm::distance(centre(*mineCell), *site), glm::distance(centre(*quarryCell), *site),
                 quarryRock, ground.dryness[ground.index(*quarryCell)]);
    runner.drawBack();

    const auto onRock = [&](glm::ivec2 cell) {
        return ground.buildable(cell) && ground.rockWithin(cell, 1) == 5;
    };
    const auto dryByRock = [&](glm::ivec2 cell) {
        return ground.buildable(cell) &&
               glm::distance(glm::vec2(cell), glm::vec2(*quarryCell)) <= 2.0f &&
               (mission.quarryOnRock ? ground.isRock(cell) && ground.dryness[ground.index(cell)] > 0.0f
                                     : ground.dryness[ground.index(cell)] >= 0.25f);
    };
    const struct {
        B button;
        BuildingType type;
        Currency::Type currency;
        glm::ivec2 cell;
        std::function<bool(glm::ivec2)> suits;
        std::string shot;
    } works[] = {
        {B::BUILD_MINE, BuildingType::MINE, Currency::IRON, *mineCell, onRock,
         fmt::format("{}_placing_mine.png", mission.shots)},
        {B::BUILD_QUARRY, BuildingType::QUARRY, Currency::STONE, *quarryCell, dryByRock,
         fmt::format("{}_placing_quarry.png", mission.shots)}};
    auto& overlay = runner.play()->getRegistry().get<Display::Manager>().terrainOverlay;
    for (const auto& work : works) {
        // The player drags the view over the ground, then
        // chooses the work and sets it down there.
        dragOver(runner, centre(work.cell));
        const size_t before = settle.getBuildings().size();
        if (!runner.buttonOf(work.button) || !runner.buttonOf(work.button)->GetIsVisible())
            runner.clickItem(B::BUILD);
        RUNNER_CHECK(runner.clickItem(work.button));
        RUNNER_CHECK(settle.getState() == SettleComponent::Placing);
        const auto at = spotNear(runner, centre(work.cell), work.suits);
        RUNNER_CHECK(at.has_value());
        if (!at)
            return;
        RUNNER_CHECK(runner.until([&] {
            runner.moveTo(*at);
            return settle.getCurrentBuilding() && settle.getCurrentBuilding()->entity.has_value();
        }));
        runner.frames(4);
        RUNNER_CHECK(overlay.overlayMode == 3 && overlay.intensityCurrency == work.currency);
        runner.screenshot(work.shot);
        runner.mouse(runner.getWindow()->getSignalMouseDown(), Kit::MouseEvent::LEFT,
                     Kit::LEFT_DOWN, *at);
        runner.mouse(runner.getWindow()->getSignalMouseUp(), Kit::MouseEvent::LEFT,
                     Kit::LEFT_DOWN, *at);
        runner.frames(2);
        RUNNER_CHECK(settle.getState() != SettleComponent::Placing &&
                     settle.getBuildings().size() == before + 1);
        if (settle.getState() == SettleComponent::Placing)
            return;
        runner.key(27);
        runner.frames(2);
    }

    // The world runs on; the economy books each its yield.
    const auto producing = [&](BuildingType type) {
        for (const auto& [id, record] : settle.getBuildings())
            if (record.type == type && record.isWorking())
                return true;
        return false;
    };
    runner.speedUp();
    RUNNER_CHECK(runner.until([&] {
        return producing(BuildingType::QUARRY) && producing(BuildingType::MINE);
    }));
    for (const auto& [id, record] : settle.getBuildings())
        if (record.type == BuildingType::QUARRY || record.type == BuildingType::MINE)
            std::fprintf(stderr, "%s: %s, %.3f a step\n",
                         record.type == BuildingType::QUARRY ? "quarry" : "mine",
                         record.isWorking() ? "working" : "idle",
                         record.efficiency.production.value2);
    // Drawn back over the mine: the stores show its iron.
    dragOver(runner, centre(*mineCell));
    for (int notch = 0; notch < 3; ++notch) {
        runner.mouse(runner.getWindow()->getSignalMouseWheel(), Kit::MouseEvent::NONE, 0, view, -1.0f);
        runner.frames(2);
    }
    runner.frames(3);
    runner.screenshot(fmt::format("{}_rock_works.png", mission.shots));
}

// The settlements mission won, the player plays it again: its land has
// outcrops of bare rock, dry enough for a quarry, by the settlement.
// Screenshots: campaign_play_second_placing_mine.png,
// campaign_play_second_placing_quarry.png, campaign_play_second_rock_works.png.
TEST_F(CampaignPlayTest, AMineAndAQuarryOnTheSecondMissionsRockProduceWhenItIsPlayedAgain) {
    EXPECT_EXIT(playCampaign([](CampaignPlay& runner) { workTheRock(runner, {1, "settlements", true, "campaign_play_second"}); },
                             markFirstTwoWon, true),
                ::testing::ExitedWithCode(0), "");
}

// The town's rock lies on its steepest ground and is wet: its quarry stands
// on the driest ground within reach of it.
// Screenshots: campaign_play_placing_mine.png, campaign_play_placing_quarry.png,
// campaign_play_rock_works.png.
TEST_F(CampaignPlayTest, AMineOnTheTownsRockAndAQuarryBesideItProduce) {
    EXPECT_EXIT(playCampaign([](CampaignPlay& runner) { workTheRock(runner, {2, "town", false, "campaign_play"}); },
                             markFirstTwoWon, true),
                ::testing::ExitedWithCode(0), "");
}

} // namespace
