// The settlement component in the real play mode: every game has exactly
// one, the brush asks it before each edit, a sandbox game edits freely and a
// scenario game pays for its edits in mana or, with unlimited editing, not
// at all; leaving a scenario goes back to the campaign. Screenshots go to
// build/screenshots/settle_play_*.png. Needs an X display (xvfb-run).
#include "Games/DefaultHarness.h"

#include "Games/Components/SettleScenario/Component.h"
#include "Games/Components/SettleScenario/GUI/Currency.h"
#include "Games/Components/SettleScenario/GUI/Scenario.h"
#include "Games/Components/GameUI/SidebarToggleButton.h"
#include "Games/Components/Tutorials/Manager.h"
#include "Games/Components/Tutorials/Tutorial.h"
#include "Graphics/GUI/DHNoesis/Manager.h"
#include "Graphics/GUI/DHNoesis/Tutorials.h"
#include "Platform/Xaml/Transform.h"
#include "Platform/Xaml/VisualStateManager.h"
#include "Simulation/Data/Layers/Layer.h"
#include "Util/Assert.h"
#include "Support/WaitUntil.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace DefaultTest;
using SettleComponent = Games::Components::SettleScenario::Component;
using Simulation::Worlds::Serialisation::ScenarioDescription;

class SettlePlayMode : public RunnerTest {};

float landAt(Simulation::Worlds::World& world, glm::ivec2 cell) {
    const Simulation::Data::Array2D<std::array<float, 4>> cells(world.getLayer("water", 0, {0, 0})->readRow(0));
    return cells.at(cell)[0];
}

// The sidebar's buttons on a page, wherever they stand in its tree.
void sidebarButtons(Xaml::UIElement* element, std::vector<GameUI::SidebarToggleButton*>& found) {
    if (auto* button = dynamic_cast<GameUI::SidebarToggleButton*>(element))
        found.push_back(button);
    for (int i = 0; i < element->GetVisualChildrenCount(); ++i)
        sidebarButtons(element->GetVisualChild(i), found);
}

// The state a button shows of its "Enabled"/"Disabled" pair, read from the
// template's groups; empty when it has none.
std::string lockState(GameUI::SidebarToggleButton* button) {
    std::vector<Xaml::FrameworkElement*> holders{button};
    for (int i = 0; i < button->GetVisualChildrenCount(); ++i)
        holders.push_back(dynamic_cast<Xaml::FrameworkElement*>(button->GetVisualChild(i)));
    for (Xaml::FrameworkElement* holder : holders)
        if (holder)
            for (const auto& group : Xaml::VisualStateManager::GetVisualStateGroups(holder))
                if (group->FindState("Disabled"))
                    return group->GetCurrentState() ? group->GetCurrentState()->GetName() : "";
    return "";
}

ScenarioDescription scenarioWith(bool unlimitedEditing) {
    ScenarioDescription scenario;
    scenario.setId("play_test");
    scenario.unlimitedEditing = unlimitedEditing;
    return scenario;
}

TEST_F(SettlePlayMode, TheBrushEditsFreelyInASandboxAndPaysInAScenario) {
    EXPECT_EXIT(playDefault([](DefaultHarness& runner) {
                    struct Case {
                        const char* name;
                        std::optional<ScenarioDescription> scenario;
                        bool raises;
                    };
                    const Case cases[] = {
                        {"sandbox", std::nullopt, true},
                        // No treasury yet, so no mana to pay with.
                        {"scenario", scenarioWith(false), false},
                        {"unlimited", scenarioWith(true), true},
                    };
                    for (const Case& c : cases) {
                        std::fprintf(stderr, "%s\n", c.name);
                        runner.enter("default", {128, 128}, c.scenario);
                        auto& play = runner.play();
                        auto& world = *play.getWorld();
                        // Exactly one, found by the brush and by the registry.
                        int found = 0;
                        for (const auto& component : play.getComponents())
                            found += dynamic_cast<Controls::EditControl*>(component.get()) ? 1 : 0;
                        RUNNER_CHECK(found == 1);
                        SettleComponent* settle = play.getScenarioComponent();
                        RUNNER_CHECK(settle && &play.getRegistry().get<SettleComponent>() == settle);
                        RUNNER_CHECK(settle->isRunning() == c.scenario.has_value());
                        RUNNER_CHECK(settle->getCurrencyToolbar().getVisible() == c.scenario.has_value());

                        runner.frames(20);
                        glm::vec3 point(0.0f);
                        framesUntil([&] { return (point = play.landPosition({0.5f, 0.5f})) != glm::vec3(0.0f); },
                                    [&] { runner.frames(1); });
                        const glm::ivec2 cell = glm::ivec2(point.x, point.z) / SceneSupport::sceneScale;
                        Simulation::Worlds::WorldEdit raise;
                        raise.method = std::int32_t(Simulation::Worlds::EditMethod::Linear);
                        raise.object = std::int32_t(Simulation::Worlds::EditObject::Dirt);
                        play.getWorldControls()->selectEdit(raise);
                        const float before = landAt(world, cell);
                        runner.holdMouse(playWindow / 2, 15);
                        const float after = landAt(world, cell);
                        std::fprintf(stderr, "land %f then %f\n", before, after);
                        RUNNER_CHECK((after > before + 1.0f) == c.raises);
                        if (c.scenario && !c.scenario->unlimitedEditing)
                            runner.screenshot("settle_play_scenario.png");
                        play.getWorldControls()->clearEdit();
                    }
                }),
                ::testing::ExitedWithCode(0), "");
}

// A game starts without a soft check on the way (a text made from no key
// reports its missing translation once a start), and a scenario opens on the
// view it names, not the sandbox's first view.
TEST_F(SettlePlayMode, AGameStartsWithoutReportsAndAScenarioOnItsOwnView) {
    EXPECT_EXIT(playDefault([](DefaultHarness& runner) {
                    const auto view =
                        Controls::TerrainCameraSettings::facing(3, false, glm::vec3(96.0f, 0.0f, 96.0f), 120.0f);
                    struct Case {
                        const char* name;
                        std::optional<ScenarioDescription> scenario;
                        std::optional<Controls::TerrainCameraSettings> settings;
                        glm::ivec2 size;
                    };
                    // A shipped scenario's id, whose title and description the dictionary holds.
                    ScenarioDescription shipped = scenarioWith(false);
                    shipped.setId("scenario_first");
                    const Case cases[] = {
                        {"sandbox", std::nullopt, std::nullopt, {256, 256}},
                        {"scenario", shipped, view, {256, 256}},
                        // The quick-start size, smaller than the display's largest
                        // chunk, seen whole: every part of it must be drawn.
                        {"small sandbox", std::nullopt,
                         Controls::TerrainCameraSettings::facing(3, false, glm::vec3(512.0f, 700.0f, 512.0f), 1800.0f),
                         {64, 64}},
                    };
                    for (const Case& c : cases) {
                        std::fprintf(stderr, "%s\n", c.name);
                        runner.enter("default", c.size, c.scenario, c.settings);
                        runner.frames(30);
                        for (const std::string& text : Util::reportedAssertTexts()) {
                            std::fprintf(stderr, "reported: %s\n", text.c_str());
                            RUNNER_CHECK(text.find("translation key") == std::string::npos);
                            RUNNER_CHECK(text.find("invalid chunkAt") == std::string::npos);
                        }
                        const glm::vec3 eye = runner.play().getCamera()->getEyePosition();
                        std::fprintf(stderr, "eye %f %f %f\n", eye.x, eye.y, eye.z);
                        if (c.settings) {
                            RUNNER_CHECK(std::abs(eye.x - c.settings->eyePosition.x) < 0.5f);
                            RUNNER_CHECK(std::abs(eye.z - c.settings->eyePosition.z) < 0.5f);
                            runner.screenshot(c.scenario ? "settle_play_scenario_view.png"
                                                         : "settle_play_small_world.png");
                        } else {
                            RUNNER_CHECK(std::abs(eye.x - view.eyePosition.x) > 1.0f ||
                                         std::abs(eye.z - view.eyePosition.z) > 1.0f);
                        }
                    }
                }),
                ::testing::ExitedWithCode(0), "");
}

// What the HUD page shows, element by element: a scenario hides the calendar
// and the erosion choice and shows its treasury and objectives; a sandbox
// the other way round. Read from the laid-out page, not the view models.
TEST_F(SettlePlayMode, TheHudShowsTheScenarioPanelsAndHidesTheTimeControlsOnlyInAScenario) {
    EXPECT_EXIT(playDefault([](DefaultHarness& runner) {
                    struct Case {
                        const char* name;
                        std::optional<ScenarioDescription> scenario;
                    };
                    const Case cases[] = {{"scenario", scenarioWith(false)},
                                          {"sandbox", std::nullopt},
                                          {"scenario after a sandbox", scenarioWith(false)}};
                    for (const Case& c : cases) {
                        std::fprintf(stderr, "%s\n", c.name);
                        runner.enter("default", {64, 64}, c.scenario);
                        runner.frames(3);
                        auto* page = runner.play().getRegistry().get<GameUI::Component>().getView();
                        RUNNER_CHECK(page != nullptr);
                        auto shown = [page](const char* name) {
                            auto* element = page->FindName<Xaml::FrameworkElement>(name);
                            RUNNER_CHECK(element != nullptr);
                            return element->GetIsVisible();
                        };
                        const bool scenario = c.scenario.has_value();
                        RUNNER_CHECK(shown("TimeDisplayGrid") == !scenario);
                        RUNNER_CHECK(shown("ErosionListBox") == !scenario);
                        RUNNER_CHECK(shown("SettleCurrencyToolbar") == scenario);
                        RUNNER_CHECK(shown("ScenarioToolbar") == scenario);
                        // Inside the panel's control, so it hides with the panel.
                        RUNNER_CHECK(shown("ScenarioExitButton") == scenario);
                        // The speed buttons stay: the lessons ask for them.
                        RUNNER_CHECK(shown("TimeToolbar"));
                        // Both toolbars share the top of the page: the speed
                        // list, with its note that the view holds the world,
                        // ends left of the scenario's title.
                        if (scenario) {
                            // The scenario opens close over the land, which
                            // holds the world and shows the note.
                            for (int frame = 0; frame < 120 && !shown("PauseHeldText"); ++frame)
                                runner.frames(1);
                            RUNNER_CHECK(shown("PauseHeldText"));
                            const Xaml::Rect speeds =
                                page->FindName<Xaml::FrameworkElement>("TimeToolbar")->GetViewBounds();
                            const Xaml::Rect title =
                                page->FindName<Xaml::FrameworkElement>("ScenarioToolbar")->GetViewBounds();
                            std::fprintf(stderr, "speeds %g..%g, title from %g\n", speeds.x, speeds.x + speeds.width,
                                         title.x);
                            RUNNER_CHECK(speeds.x + speeds.width <= title.x);
                        }
                        // A sidebar button that refuses clicks looks it: greyed,
                        // by its "Disabled" state; a scenario locks some
                        // (building waits for the treasury).
                        std::vector<GameUI::SidebarToggleButton*> buttons;
                        sidebarButtons(page, buttons);
                        RUNNER_CHECK(!buttons.empty());
                        int locked = 0;
                        for (auto* button : buttons) {
                            const bool open = button->isOpen();
                            locked += open ? 0 : 1;
                            RUNNER_CHECK(lockState(button) == (open ? "Enabled" : "Disabled"));
                        }
                        RUNNER_CHECK((locked > 0) == scenario);
                        if (scenario) {
                            runner.screenshot("settle_play_hud.png");
                            // A brush's cost rises where the player points: the
                            // pointer passes through it to the land, whose wheel
                            // and buttons are the brush's.
                            page->addOverlayText("-25", {600, 400}, {1.0f, 0.0f, 0.0f, 1.0f});
                            runner.frames(2);
                            RUNNER_CHECK(page->HitTest({606.0f, 410.0f}) == nullptr);
                        }
                    }
                }),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(SettlePlayMode, LeavingAScenarioGoesToTheCampaignAndASandboxToTheMenu) {
    EXPECT_EXIT(playDefault([](DefaultHarness& runner) {
                    struct Case {
                        std::optional<ScenarioDescription> scenario;
                        const char* next;
                    };
                    const Case cases[] = {{scenarioWith(false), "campaign"}, {std::nullopt, "startup"}};
                    for (const Case& c : cases) {
                        runner.enter("default", {64, 64}, c.scenario);
                        runner.frames(2);
                        runner.play().getScenarioComponent()->exitRequested.emit(true);
                        runner.update();
                        auto* mode = dynamic_cast<ColourMode*>(runner.getGames().front().game.get());
                        RUNNER_CHECK(mode && mode->name == c.next);
                    }
                }),
                ::testing::ExitedWithCode(0), "");
}

} // namespace

namespace {

// The settlements lesson's step that asks the player to point at the
// scenario bar shows one arrow, the one the step names: just left of the
// bar, at its height, turned toward it.
TEST_F(SettlePlayMode, TheLessonsObjectivesStepPointsItsArrowAtTheScenarioBar) {
    EXPECT_EXIT(playDefault([](DefaultHarness& runner) {
                    auto scenario = scenarioWith(false);
                    scenario.tutorialName = "settlements";
                    runner.enter("default", {64, 64}, scenario);
                    runner.frames(3);
                    auto& registry = runner.play().getRegistry();
                    auto* lesson = registry.get<Games::Components::Tutorials::Manager>().getTutorial();
                    RUNNER_CHECK(lesson != nullptr);
                    if (!lesson)
                        return;
                    // The steps before it are passed as their inputs would pass them.
                    int objectives = -1;
                    for (std::size_t i = 0; i < lesson->getSteps().size(); ++i)
                        if (lesson->getSteps()[i].textKey == "tutorial_settlements_show_scenario_objective")
                            objectives = int(i);
                    RUNNER_CHECK(objectives > 0);
                    while (lesson->getCurrent() < objectives && !lesson->isFinished())
                        lesson->advance();
                    const auto& named = lesson->currentStep().anchors;
                    RUNNER_CHECK(named && !named->empty());
                    if (!named || named->empty())
                        return;
                    auto& anchors = registry.get<Graphics::GUI::DHNoesis::Manager>().getTutorials();
                    auto* arrow = anchors.findAnchor(named->back());
                    auto* page = registry.get<GameUI::Component>().getView();
                    auto* bar = page ? page->FindName<Xaml::FrameworkElement>("ScenarioToolbar") : nullptr;
                    RUNNER_CHECK(arrow != nullptr && bar != nullptr);
                    if (!arrow || !bar)
                        return;
                    // The arrow shows once the notification has taken the step.
                    for (int frame = 0; frame < 120 && !arrow->GetIsVisible(); ++frame)
                        runner.frames(1);
                    runner.frames(3);
                    RUNNER_CHECK(arrow->GetIsVisible());
                    RUNNER_CHECK(anchors.shownAnchorBounds().size() == 1);
                    const Xaml::Rect at = arrow->GetViewBounds(), panel = bar->GetViewBounds();
                    std::fprintf(stderr, "arrow %g,%g %gx%g; bar %g,%g %gx%g\n", at.x, at.y, at.width, at.height,
                                 panel.x, panel.y, panel.width, panel.height);
                    RUNNER_CHECK(at.x + at.width <= panel.x + 2.0f && at.x + at.width >= panel.x - 8.0f);
                    const float middle = at.y + at.height / 2.0f;
                    RUNNER_CHECK(middle > panel.y && middle < panel.y + panel.height);
                    // Drawn pointing down: a quarter turn back points it right, at the bar.
                    const auto* turn = arrow->FindName<Xaml::RotateTransform>("ArrowRotation");
                    RUNNER_CHECK(turn && turn->GetAngle() == -90.0);
                    runner.screenshot("settle_play_objectives_arrow.png");
                }),
                ::testing::ExitedWithCode(0), "");
}

} // namespace
