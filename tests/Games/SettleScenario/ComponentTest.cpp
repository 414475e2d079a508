// The settlement component in a play mode's HUD with the object service
// replaced by a recorder: a sandbox game does not notice it, a scenario
// credits its starting currency once, charges edits in mana, keeps a hover
// through a few missed rays, and places a building through the requests
// and answers of the object service. Needs an X display (xvfb-run).
#include "SettleHarness.h"

#include "Games/Components/GameUI/Sidebar.h"
#include "Games/Components/SettleScenario/GUI/Currency.h"
#include "Games/Components/SettleScenario/GUI/Scenario.h"
#include "Simulation/Worlds/Serialisation/SaveFile.h"
#include "Simulation/Worlds/WorldEdit.h"
#include "Util/Config.h"
#include "Platform/Kit/ImageIo.h"
#include "Platform/Xaml/Panels.h"

#include <filesystem>
#include <functional>

#include <cmath>
#include <numbers>

namespace {

using namespace SettleTest;
using B = GameUI::SidebarButton;
using Games::Components::SettleScenario::BuildingHover;
using Games::Components::SettleScenario::OverlayView;

// Adds nothing to RunnerTest except a suite name. The tests below hand their body to EXPECT_EXIT,
// so it runs in a child process and the verdict is that process's exit code, which must be 0.
// Nothing a body changes in memory reaches the next test.
class SettleScenario : public RunnerTest {};

// A window pixel, not a place in the world. The tests pair it by hand with the farm at world (512,
// 20, 512), so moving either one means moving the other.
constexpr glm::ivec2 centre{640, 360};

// The one edit the payment tests make. Its size is the radius used in raisePrice below, so a
// different size, method or object here needs a new price there, or the stroke and payment counts
// come out wrong.
Simulation::Worlds::WorldEdit raiseEdit() {
    Simulation::Worlds::WorldEdit edit;
    edit.method = std::int32_t(Simulation::Worlds::EditMethod::Linear);
    edit.object = std::int32_t(Simulation::Worlds::EditObject::Dirt);
    edit.magnitude = 1.0f;
    edit.size = 100.0f;
    return edit;
}
// Linear dirt: area × 1.3 × 0.75 × 10⁻⁶.
const double raisePrice = std::numbers::pi * 100.0 * 100.0 * 1.3 * 0.75 * 0.000001;

// The scenario most tests start from. A target of 1000 people keeps it unfinished while the
// treasuries given hold too few of them; a target of 0 would be won at the first update. The 400
// wood and 50 stone are the amounts the crediting test expects to see sent.
Simulation::Worlds::Serialisation::ScenarioDescription description(bool unlimited = false) {
    Simulation::Worlds::Serialisation::ScenarioDescription scenario;
    scenario.setId("test_scenario");
    scenario.targetPopulation = 1000;
    scenario.unlimitedEditing = unlimited;
    scenario.currency[CurrencyType::WOOD] = 400.0;
    scenario.currency[CurrencyType::STONE] = 50.0;
    return scenario;
}

// Sets mana and wood and leaves the other currencies as a new Currency has them, so a store from
// here cannot be counted on to pay for buildings or upgrades.
Objects::Components::Currency storeOf(double mana, double wood = 0.0) {
    Objects::Components::Currency store;
    store[CurrencyType::MANA] = mana;
    store[CurrencyType::WOOD] = wood;
    return store;
}

// The currency entries of the modify requests among the messages, as "6:-400 ...".
std::string currencyChanges(std::vector<std::unique_ptr<Util::Services::MessageWrapper>> messages) {
    // Entries of several requests run together in one string, in the order sent. An empty result
    // means nothing was charged or credited, which is different from "6:0", a request whose amount
    // rounds to zero.
    std::string text;
    for (const auto& message : messages) {
        // The kind is checked first because the cast below is unchecked: it is valid only for a
        // message that really holds a ModifyCurrencyRequest.
        if (message->kind != Kind::ModifyCurrencyRequest)
            continue;
        for (const auto& entry : static_cast<const Objects::ModifyCurrencyRequest&>(*message->message).amounts)
            text += (text.empty() ? "" : " ") + std::to_string(int(entry.currency)) + ":" +
                    std::to_string(int(std::lround(entry.amount)));
    }
    return text;
}

// No scenario is started here, so the component stays out of the way: edits and temperature
// changes are allowed although no treasury has ever answered.
TEST_F(SettleScenario, InASandboxGameItAllowsEveryEditAndSendsNothing) {
    EXPECT_EXIT(playHud([](HudHarness& runner) {
                    Settle settle(runner);
                    auto& component = *settle.component;
                    RUNNER_CHECK(!component.isRunning());
                    // A few updates come first, so that the empty recorder checked below also
                    // covers what the component might send by itself in a frame, not just what the
                    // calls after this cause.
                    for (int i = 0; i < 3; ++i)
                        settle.frame();
                    RUNNER_CHECK(component.allowEdit(raiseEdit(), centre));
                    RUNNER_CHECK(component.chargeTemperatureChange(5.0));
                    // A building button does nothing before a scenario starts.
                    component.onBuildingButtonSelected(B::BUILD_SETTLEMENT);
                    RUNNER_CHECK(component.getState() == SettleComponent::Idle);
                    // The false result means the component did not take the click, which leaves it
                    // to the rest of the game. While placing, the same call returns true.
                    RUNNER_CHECK(!settle.leftClick(centre));
                    RUNNER_CHECK(settle.recorder.kinds().empty());
                    // The HUD as free play has it.
                    GameUI::Sidebar& sidebar = runner.sidebar();
                    // Buttons the sidebar does not have are passed over, so this checks that those
                    // present are enabled, not that they exist.
                    for (B button : {B::EDIT, B::BUILD, B::SETTINGS, B::BUILD_MILL})
                        if (auto* item = sidebar.findItem(button))
                            RUNNER_CHECK(item->isEnabled());
                    RUNNER_CHECK(!component.getCurrencyToolbar().getVisible());
                    RUNNER_CHECK(!component.getScenarioPanel().visible);
                }),
                ::testing::ExitedWithCode(0), "");
}

// The credit waits for the first treasury answer. Frames before it send no currency change, and a
// second answer does not bring the credit again.
TEST_F(SettleScenario, StartingCurrencyIsCreditedOnceWithTheFirstTreasury) {
    EXPECT_EXIT(playHud([](HudHarness& runner) {
                    Settle settle(runner);
                    settle.component->startScenario(description());
                    settle.frame();
                    // Taking the messages also empties the recorder, so the comparisons further
                    // down see just what was sent since the previous take.
                    RUNNER_CHECK(currencyChanges(settle.recorder.take()).empty());
                    settle.answerTreasury(storeOf(100.0));
                    settle.frame();
                    // The object service subtracts: a negative amount credits.
                    RUNNER_CHECK(currencyChanges(settle.recorder.take()) == "2:-400 5:-50");
                    // Answers as the service would once the credit is booked: 400 wood now in the
                    // store. A component that credited on every answer would send a second change
                    // here.
                    settle.answerTreasury(storeOf(100.0, 400.0));
                    settle.frame();
                    RUNNER_CHECK(currencyChanges(settle.recorder.take()).empty());
                    // The store shown is the one last answered. Had the component also added its
                    // own credit to it, this would read 800.
                    RUNNER_CHECK(settle.component->getCurrency().store[CurrencyType::WOOD] == 400.0);
                }),
                ::testing::ExitedWithCode(0), "");
}

// A held brush stops once its stroke has spent a quarter of the mana it
// found; letting go of the button starts a new stroke with a new allowance.
TEST_F(SettleScenario, OneStrokeSpendsAtMostAQuarterOfTheMana) {
    EXPECT_EXIT(playHud([](HudHarness& runner) {
                    Settle settle(runner);
                    settle.component->startScenario(description());
                    // A quarter of 41 prices is 10.25 prices, so ten edits fit and an eleventh
                    // does not. The spare quarter of a price keeps the count away from an exact
                    // tie, where rounding could decide it.
                    const double mana = 41.0 * raisePrice;
                    settle.answerTreasury(storeOf(mana));
                    settle.frame();
                    // Counts how many of 40 tries are let through. Forty is fewer than the 41
                    // prices in the store, so when tries are refused it is the stroke's limit that
                    // refuses them and not an empty treasury.
                    const auto strokeEdits = [&] {
                        int allowed = 0;
                        for (int i = 0; i < 40; ++i)
                            allowed += settle.component->allowEdit(raiseEdit(), centre) ? 1 : 0;
                        return allowed;
                    };
                    // The lookup may give null; noteShown then answers false, so a missing box
                    // fails the first check for a visible note instead of crashing.
                    auto* note = runner.view().FindName<Xaml::Grid>("HoverGrid");
                    const auto noteShown = [&] { return note && note->GetVisibility() == Xaml::Visibility::Visible; };
                    // Ten of the forty-one edits the store would pay for.
                    RUNNER_CHECK(strokeEdits() == 10);
                    // No button was released in between, so this is still the first stroke and its
                    // allowance is used up.
                    RUNNER_CHECK(strokeEdits() == 0);
                    // Why the brush stopped stands by the pointer, in the box
                    // a greyed tool explains itself in, while the button is held.
                    runner.moveMouse(centre);
                    runner.frames(3);
                    RUNNER_CHECK(noteShown());
                    RUNNER_CHECK(runner.view().getHover().text == "settle_stroke_limit");
                    std::filesystem::create_directories("screenshots");
                    Kit::writeImage("screenshots/settle_stroke_stopped.png", capture(*runner.getWindow()));
                    // The note must outlast a good number of frames: it belongs to the held button
                    // and is not a message that fades after a moment.
                    runner.frames(60);
                    RUNNER_CHECK(noteShown());
                    // The release comes before the new treasury and the next edits, because it is
                    // what ends the stroke. Without it the edits below would still count against
                    // the spent allowance.
                    settle.mouse(runner.getWindow()->getSignalMouseUp(), Kit::MouseEvent::LEFT, Kit::LEFT_DOWN, centre);
                    runner.frames(2);
                    RUNNER_CHECK(!noteShown());
                    // The treasury as the service answers after the first stroke.
                    settle.answerTreasury(storeOf(30.5 * raisePrice));
                    settle.frame();
                    // A quarter of 30.5 prices is 7.625 prices, so seven edits pass. The allowance
                    // is worked out anew from the mana in the latest treasury, not carried over
                    // from the first 10.25.
                    const int second = strokeEdits();
                    RUNNER_CHECK(second == 7);
                }),
                ::testing::ExitedWithCode(0), "");
}

// Two tables of a treasury and a wanted change. In both, mana exactly equal to the price is
// refused: the store has to hold more than the price, not just enough.
TEST_F(SettleScenario, EditsAndTemperatureChangesArePaidInManaWhileTheStoreExceedsThePrice) {
    EXPECT_EXIT(playHud([](HudHarness& runner) {
                    // One edit tried against one treasury. The expected charge is the text
                    // currencyChanges makes, where 0.0306 mana rounds to "6:0"; that still proves
                    // a request went out. With unlimited editing the edit passes on zero mana and
                    // no request is sent at all.
                    struct Case {
                        bool unlimited;
                        double mana;
                        bool allowed;
                        const char* charged;
                    };
                    // The price is about 0.0306 mana.
                    const Case cases[] = {
                        {false, 0.0, false, ""},
                        {false, raisePrice, false, ""},
                        {false, 1.0, true, "6:0"},
                        {true, 0.0, true, ""},
                    };
                    for (const Case& c : cases) {
                        // A new component for each row, so neither a spent stroke allowance nor an
                        // earlier treasury can affect the next one.
                        Settle settle(runner);
                        settle.component->startScenario(description(c.unlimited));
                        settle.answerTreasury(storeOf(c.mana));
                        settle.frame();
                        // The first treasury has just triggered the starting credit. It is thrown
                        // away here, or "2:-400 5:-50" would stand in front of the charge being
                        // compared.
                        settle.recorder.take();
                        RUNNER_CHECK(settle.component->allowEdit(raiseEdit(), centre) == c.allowed);
                        auto sent = settle.recorder.take();
                        RUNNER_CHECK(currencyChanges(std::move(sent)) == c.charged);
                    }

                    // A temperature change in degrees, with the mana on hand. Half a degree up
                    // costs 0.5 × 500 = 250, so 251 mana pays for it. That spends nearly the whole
                    // store, so the quarter limit on a brush stroke does not hold for these
                    // charges.
                    struct Temperature {
                        double change;
                        double mana;
                        bool allowed;
                    };
                    // Lowering costs 100 a degree, raising 500.
                    const Temperature changes[] = {{-1.0, 100.0, false}, {-1.0, 100.5, true}, {1.0, 500.0, false},
                                                   {1.0, 501.0, true}, {0.5, 251.0, true}};
                    for (const Temperature& c : changes) {
                        Settle settle(runner);
                        settle.component->startScenario(description());
                        settle.answerTreasury(storeOf(c.mana));
                        settle.frame();
                        settle.recorder.take();
                        RUNNER_CHECK(settle.component->chargeTemperatureChange(c.change) == c.allowed);
                        const std::string charged = currencyChanges(settle.recorder.take());
                        // The expected text is worked out from the row: -1 degree gives "6:100",
                        // +0.5 gives "6:250", and a refused change gives no request. The amounts
                        // are positive because the object service subtracts them.
                        RUNNER_CHECK(charged == (c.allowed ? "6:" + std::to_string(int(std::lround(std::fabs(c.change) * (c.change > 0 ? 500 : 100)))) : ""));
                    }
                }),
                ::testing::ExitedWithCode(0), "");
}

// The three charges come to 1500 of 10000 mana, so none is refused for lack of money and the
// number of texts depends on the merging alone.
TEST_F(SettleScenario, ChargesWithinHalfASecondShowAsOneText) {
    EXPECT_EXIT(playHud([](HudHarness& runner) {
                    Settle settle(runner);
                    settle.component->startScenario(description());
                    settle.answerTreasury(storeOf(10000.0));
                    settle.frame();
                    auto* view = runner.play().hud->getView();
                    // The count is compared with its value before the charges, so texts the HUD
                    // already shows do not matter.
                    const size_t before = view->overlayTextCount();
                    for (int i = 0; i < 3; ++i)
                        RUNNER_CHECK(settle.component->chargeTemperatureChange(1.0));
                    // Half a second of frames: one text of the three charges.
                    for (int i = 0; i < 40; ++i)
                        settle.frame();
                    // One more text, not three: charges close together are gathered into a single
                    // one. No text at all would fail as well.
                    RUNNER_CHECK(view->overlayTextCount() == before + 1);
                }),
                ::testing::ExitedWithCode(0), "");
}

// Follows one building from button to standing settlement: the choice sends a request, the answer
// gives the preview its object, and the click sets it down. No treasury is answered anywhere in
// this test, and the settlement can be placed all the same.
TEST_F(SettleScenario, PlacingTheSettlementGoesThroughTheObjectService) {
    EXPECT_EXIT(playHud([](HudHarness& runner) {
                    Settle settle(runner);
                    auto& component = *settle.component;
                    component.startScenario(description());
                    settle.frame();
                    // Clears what starting the scenario sent, so the kinds read later belong to
                    // the placing.
                    settle.recorder.take();
                    // The pointer is given a place before the building is chosen, since the
                    // preview stands where it points.
                    settle.moveTo(centre);
                    std::vector<int> started;
                    Util::Listener listener;
                    // Collects every start of placing. The later comparison with a list of exactly
                    // one entry therefore also shows that the refused farm did not announce
                    // itself.
                    component.placingStarted.connect(listener, [&](const BuildingType& type) { started.push_back(type); });

                    // Before the settlement stands, other buildings cannot be chosen.
                    component.onBuildingButtonSelected(B::BUILD_FARM);
                    RUNNER_CHECK(component.getState() == SettleComponent::Idle);
                    // The refusal leaves no half-made record behind, so a later count of buildings
                    // is not thrown off.
                    RUNNER_CHECK(component.getBuildings().empty());

                    component.onBuildingButtonSelected(B::BUILD_SETTLEMENT);
                    RUNNER_CHECK(component.getState() == SettleComponent::Placing);
                    RUNNER_CHECK(started == std::vector<int>{BuildingType::SETTLEMENT});
                    // The terrain overlay follows the state: 2 while placing, 3 while a building's
                    // details are open, and 0 again when either ends.
                    RUNNER_CHECK(settle.display.terrainOverlay.overlayMode == 2);
                    // Choosing the building sends a single message. Reading the kinds also empties
                    // the recorder, which the check after the early click relies on.
                    RUNNER_CHECK(settle.recorder.kinds() == "16");
                    // A click before the preview exists is taken but does nothing.
                    RUNNER_CHECK(settle.leftClick(centre));
                    RUNNER_CHECK(component.getState() == SettleComponent::Placing);
                    RUNNER_CHECK(settle.recorder.kinds().empty());

                    // This is the component's own number for the building, known before any object
                    // exists. The answer has to carry it, as it is what ties the new object to the
                    // right record.
                    const std::int64_t id = component.getCurrentBuilding()->getId();
                    settle.answerAdd(77, id);
                    settle.frame();
                    // The object's number arrives with the answer and is on the record after the
                    // next frame. From then on the preview can be set down.
                    RUNNER_CHECK(component.getCurrentBuilding()->entity == std::uint64_t(77));
                    // Discards whatever the frame with the new preview sent, so that the four
                    // kinds below are those of the click alone.
                    settle.recorder.take();
                    RUNNER_CHECK(settle.leftClick(centre));
                    RUNNER_CHECK(component.getState() == SettleComponent::Idle);
                    // The preview's record itself becomes the settlement: the id is the one it was
                    // chosen with, and no new record replaces it.
                    RUNNER_CHECK(component.getSettlement() && component.getSettlement()->getId() == id);
                    // Rise, set down, pay, and the treasury asked for.
                    RUNNER_CHECK(settle.recorder.kinds() == "29 18 31 15");
                    // Two records although one building was chosen: there were none before, so
                    // setting down the settlement brings a second one with it.
                    RUNNER_CHECK(component.getBuildings().size() == 2);
                    RUNNER_CHECK(settle.display.terrainOverlay.overlayMode == 0);

                    // While the settlement stands another cannot be chosen.
                    component.onBuildingButtonSelected(B::BUILD_SETTLEMENT);
                    // The rule turns round once the settlement stands. Before, it was the one
                    // building that could be chosen; now it is the one refused here.
                    RUNNER_CHECK(component.getState() == SettleComponent::Idle);
                }),
                ::testing::ExitedWithCode(0), "");
}

// Placing a building and paying for edits are the player's business, not
// the terminal's: nothing of them reaches standard output, not even an
// answer for a building the component does not know.
TEST_F(SettleScenario, PlacingAndPayingWriteNothingToStandardOutput) {
    // Runs an edit, a placing and two answers while standard output is being captured.
    EXPECT_EXIT(playHud([](HudHarness& runner) {
                    Settle settle(runner);
                    auto& component = *settle.component;
                    component.startScenario(description());
                    settle.answerTreasury(storeOf(10.0));
                    settle.frame();
                    settle.moveTo(centre);
                    // Text still waiting in the buffer is written out before the capture begins,
                    // or it would be counted as the component's.
                    std::fflush(stdout);
                    ::testing::internal::CaptureStdout();
                    RUNNER_CHECK(component.allowEdit(raiseEdit(), centre));
                    component.onBuildingButtonSelected(B::BUILD_SETTLEMENT);
                    // The test is about output, so if no building is being placed the answer is
                    // skipped instead of reading through a null pointer.
                    if (component.getCurrentBuilding())
                        settle.answerAdd(77, component.getCurrentBuilding()->getId());
                    settle.frame();
                    // No building has this number. The answer must be passed over without a crash
                    // and without a message.
                    settle.answerAdd(78, 987654321);
                    settle.frame();
                    // Flushes again, this time to bring buffered text into the capture before it
                    // is read. Without it, late text could escape the check.
                    std::fflush(stdout);
                    const std::string written = ::testing::internal::GetCapturedStdout();
                    // Goes to standard error and after the capture has ended, so the report itself
                    // is not part of what is tested.
                    std::fprintf(stderr, "standard output: \"%s\"\n", written.c_str());
                    RUNNER_CHECK(written.empty());
                }),
                ::testing::ExitedWithCode(0), "");
}

// Three ways to give up a placing, which must all end alike: Idle, no record left, and one message
// about the preview's object.
TEST_F(SettleScenario, PlacingEndsOnEscapeRightClickOrTheSameButtonAndTakesThePreviewAway) {
    EXPECT_EXIT(playHud([](HudHarness& runner) {
                    // The name is printed before the checks so that a failure can be matched to
                    // its row. The escape and right click rows also require that the component
                    // takes the input; the button has no result to check.
                    struct Case {
                        const char* name;
                        std::function<void(Settle&)> cancel;
                    };
                    const Case cases[] = {
                        {"escape", [](Settle& s) { RUNNER_CHECK(s.escape()); }},
                        {"right click", [](Settle& s) { RUNNER_CHECK(s.rightClick(centre)); }},
                        {"button", [](Settle& s) { s.component->onBuildingButtonDeselected(B::BUILD_SETTLEMENT); }},
                    };
                    for (const Case& c : cases) {
                        Settle settle(runner);
                        auto& component = *settle.component;
                        component.startScenario(description());
                        settle.moveTo(centre);
                        component.onBuildingButtonSelected(B::BUILD_SETTLEMENT);
                        // The preview gets its object before the cancel, so there is something in
                        // the world to take away. A cancel before the answer would be a different
                        // case.
                        settle.answerAdd(5, component.getCurrentBuilding()->getId());
                        settle.frame();
                        settle.recorder.take();
                        c.cancel(settle);
                        std::fprintf(stderr, "%s\n", c.name);
                        RUNNER_CHECK(component.getState() == SettleComponent::Idle);
                        RUNNER_CHECK(component.getBuildings().empty());
                        // Exactly one message of kind 22. The take before the cancel removed those
                        // of choosing and showing the preview.
                        RUNNER_CHECK(settle.recorder.kinds() == "22");
                    }
                }),
                ::testing::ExitedWithCode(0), "");
}

// A single missed ray must not make the panel flicker, so a hover has a grace of four misses. Here
// the rays are answered by hand, one a frame, to count them exactly.
TEST_F(SettleScenario, AHoverSurvivesFourMissedRaysAndEndsOnTheFifth) {
    EXPECT_EXIT(playHud([](HudHarness& runner) {
                    Settle settle(runner);
                    auto& component = *settle.component;
                    auto scenario = description();
                    scenario.buildings.push_back({BuildingType::FARM, {512.0f, 20.0f, 512.0f}});
                    component.startScenario(scenario);
                    // The scenario lists one building, so the first record is the farm. Its id is
                    // made by the component and has to be read back.
                    const std::int64_t id = component.getBuildings().begin()->first;
                    // Ties object 9 to the farm. The rays below name objects, not records, so the
                    // component needs this before it can recognise the building.
                    settle.answerAdd(9, id);
                    settle.frame();

                    settle.answerRay(9, true, Objects::Type::BUILDING);
                    settle.frame();
                    RUNNER_CHECK(component.getState() == SettleComponent::Hovering);
                    // A hit sets the grace to its full four, which the misses then use up.
                    RUNNER_CHECK(component.getHoverGrace() == 4);
                    // Misses one to four leave the state Hovering and the fifth ends it. The
                    // comparison checks both sides, so ending too early fails just as ending too
                    // late does.
                    for (int miss = 1; miss <= 5; ++miss) {
                        settle.answerRay(0, false, Objects::Type::NOTHING);
                        settle.frame();
                        RUNNER_CHECK((component.getState() == SettleComponent::Hovering) == (miss < 5));
                    }
                    // A ray on an object that is no building or road is a miss too.
                    settle.answerRay(9, true, Objects::Type::TREE);
                    // The object number is the farm's, so it is the type in the answer that
                    // decides here. The state was Idle already, and a tree does not start a hover.
                    settle.frame();
                    RUNNER_CHECK(component.getState() == SettleComponent::Idle);
                    settle.answerRay(9, true, Objects::Type::ROAD);
                    settle.frame();
                    RUNNER_CHECK(component.getState() == SettleComponent::Hovering);
                    // A left click opens the details; another closes them.
                    RUNNER_CHECK(settle.leftClick(centre));
                    RUNNER_CHECK(component.getState() == SettleComponent::ShowingDetails);
                    RUNNER_CHECK(settle.leftClick(centre));
                    RUNNER_CHECK(component.getState() == SettleComponent::Idle);
                }),
                ::testing::ExitedWithCode(0), "");
}

// The component drawn over the HUD's frame, and the frame captured.
Kit::Surface8u drawWithOverlay(HudHarness& runner, Settle& settle, const std::string& name) {
    // The order matters: HUD and component are updated, then the HUD is drawn, then the
    // component's tree. Drawn the other way round, the HUD's frame would cover the component's
    // panels. The capture comes last, to hold both.
    runner.update();
    settle.frame();
    runner.draw();
    settle.component->drawTree(hudWindow, Simulation::Data::TimeElapsed::fixedFrame());
    const Kit::Surface8u shot = capture(*runner.getWindow());
    std::filesystem::create_directories("screenshots");
    Kit::writeImage("screenshots/" + name, shot);
    return shot;
}

TEST_F(SettleScenario, AnOpenedFarmShowsItsPanelUnderTheCursorWithItsCostsAndButtons) {
    EXPECT_EXIT(playHud([](HudHarness& runner) {
                    Settle settle(runner);
                    auto& component = *settle.component;
                    auto scenario = description();
                    scenario.buildings.push_back({BuildingType::FARM, {512.0f, 20.0f, 512.0f}});
                    scenario.buildings.push_back({BuildingType::SETTLEMENT, {200.0f, 20.0f, 200.0f}});
                    component.startScenario(scenario);
                    std::int64_t farm = 0, home = 0;
                    // The ids are found by type, because the order of the records need not be that
                    // of the scenario's list. The conditional picks which variable is assigned, so
                    // anything that is not a farm ends up in home.
                    for (const auto& [id, record] : component.getBuildings())
                        (record.type == BuildingType::FARM ? farm : home) = id;
                    settle.answerAdd(9, farm);
                    settle.answerAdd(10, home);
                    settle.frame();
                    // A settlement given by the scenario counts as the settlement just like one
                    // placed by hand, once its object is answered.
                    RUNNER_CHECK(component.getSettlement() && component.getSettlement()->getId() == home);
                    settle.moveTo(centre);
                    settle.answerRay(9, true, Objects::Type::BUILDING);
                    settle.frame();
                    RUNNER_CHECK(settle.leftClick(centre));
                    RUNNER_CHECK(component.getState() == SettleComponent::ShowingDetails);
                    OverlayView& overlay = *component.getOverlay();
                    // Hovering the remove button prices the refund.
                    overlay.removeHovered.emit(true);
                    // Drawn three times under one name, so the picture left on disk is that of the
                    // last frame.
                    for (int i = 0; i < 3; ++i)
                        drawWithOverlay(runner, settle, "settle_details.png");
                    BuildingHover& panel = overlay.getHover();
                    RUNNER_CHECK(panel.getName() == "Farm");
                    RUNNER_CHECK(panel.buttons_visible && panel.enabled_button && panel.upgrade_enabled);
                    // The explanation follows the hovered remove button: the amounts shown are
                    // what removing the farm returns, not what it costs.
                    RUNNER_CHECK(panel.getCostExplanation() == "Gives back");
                    RUNNER_CHECK(overlay.isPanelVisible() && overlay.getPanelType() == 0);
                    auto* shown = overlay.getCurrentPanel();
                    RUNNER_CHECK(shown && shown->GetVisibility() == Xaml::Visibility::Visible);
                    // The panel hangs 30 pixels below where the details were opened, centred on it.
                    RUNNER_CHECK(std::abs(Xaml::Canvas::GetTop(shown) - (centre.y + 30)) < 1.0f);
                    // Open details also mark the ground: mode 3 with a radius of 384 for the farm.
                    // Closing the panel has to put the mode back to 0, or the mark would stay.
                    RUNNER_CHECK(settle.display.terrainOverlay.overlayMode == 3);
                    RUNNER_CHECK(settle.display.terrainOverlay.mouseRadius == 384.0f);
                    // Escape closes it.
                    RUNNER_CHECK(settle.escape());
                    RUNNER_CHECK(component.getState() == SettleComponent::Idle);
                    RUNNER_CHECK(!overlay.isPanelVisible());
                    RUNNER_CHECK(settle.display.terrainOverlay.overlayMode == 0);
                }),
                ::testing::ExitedWithCode(0), "");
}

// A treasury holding plenty of everything a building costs.
Objects::Components::Currency richStore() {
    Objects::Components::Currency store;
    // Runs by reference over the whole array, so every currency is filled, including any added to
    // it later.
    for (double& amount : store.amounts)
        amount = 1.0e6;
    return store;
}

// A settlement with a farm at the window's centre and a mill to its right,
// their objects made, and the treasury as given. The farm's object is 21,
// the mill's 22.
void standTown(Settle& settle, const Objects::Components::Currency& store) {
    // The settlement is part of the town because a farm cannot be chosen without one, which
    // chooseFarm depends on.
    auto scenario = description();
    scenario.buildings.push_back({BuildingType::SETTLEMENT, {200.0f, 20.0f, 200.0f}});
    scenario.buildings.push_back({BuildingType::FARM, {512.0f, 20.0f, 512.0f}});
    scenario.buildings.push_back({BuildingType::MILL, {800.0f, 20.0f, 300.0f}});
    settle.component->startScenario(scenario);
    // The type picks the object number, whatever order the records come in: 20 for the settlement,
    // 21 for the farm, 22 for the mill. The tests name these numbers in their rays.
    for (const auto& [id, record] : settle.component->getBuildings())
        settle.answerAdd(record.type == BuildingType::SETTLEMENT ? 20 : record.type == BuildingType::FARM ? 21 : 22, id);
    // As the first treasury, this also sets off the starting credit. The tests using the town
    // count signals and states, not messages, so it is left in the recorder.
    settle.answerTreasury(store);
    settle.frame();
}

// The pointer on a building and a click: its panel opens.
void openPanel(Settle& settle, std::uint64_t entity, glm::ivec2 at) {
    // The ray's answer decides which building is meant, and the position just says where the
    // pointer is. The caller has to pass a matching pair, such as 21 with centre or 22 with
    // millAt.
    settle.moveTo(at);
    settle.answerRay(entity, true, Objects::Type::BUILDING);
    // The frame turns the answer into a hover. The click must come after it, since a click opens
    // the details of a hovered building.
    settle.frame();
    RUNNER_CHECK(settle.leftClick(at));
    RUNNER_CHECK(settle.component->getState() == SettleComponent::ShowingDetails);
}

// Open land well away from every building of the town.
constexpr glm::ivec2 openLand{300, 560};
// The pixel to use for the mill at world (800, 20, 300); it has to change along with that
// position.
constexpr glm::ivec2 millAt{1000, 509};

// Choosing a farm on the sidebar, its preview made under the pointer.
void chooseFarm(Settle& settle) {
    // Needs a town whose settlement stands, or the farm is refused and the state check fails. It
    // returns with the preview's object made, so the next click can place it.
    settle.moveTo(openLand);
    settle.component->onBuildingButtonSelected(B::BUILD_FARM);
    RUNNER_CHECK(settle.component->getState() == SettleComponent::Placing);
    // Object 90 is none of the town's 20 to 22, so the preview is not mistaken for a building
    // already standing.
    settle.answerAdd(90, settle.component->getCurrentBuilding()->getId());
    settle.frame();
}

// Every change of the settlement a save keeps is said once by the
// settlement's own change signal, whichever panel or click made it; what
// changes nothing a save keeps (a panel opened, a placing or move given up,
// a refused place or upgrade) says nothing.
TEST_F(SettleScenario, EveryChangeOfTheSettlementASaveKeepsIsSaidOnce) {
    EXPECT_EXIT(playHud([](HudHarness& runner) {
                    // One action and the number of change signals it may cause. The flag picks the
                    // treasury: one that pays for everything, or 1000 mana and no wood, too little
                    // for an upgrade.
                    struct Row {
                        const char* name;
                        bool rich;
                        std::function<void(Settle&)> act;
                        int changes;
                    };
                    const Row rows[] = {
                        {"a panel opened", true, [](Settle& s) { openPanel(s, 21, centre); }, 0},
                        {"a farm placed", true, [](Settle& s) {
                             chooseFarm(s);
                             // A paid and allowed place is a single change, although several
                             // messages go out for it.
                             RUNNER_CHECK(s.leftClick(openLand));
                             RUNNER_CHECK(s.component->getState() == SettleComponent::Idle);
                         }, 1},
                        {"placing given up", true, [](Settle& s) {
                             chooseFarm(s);
                             RUNNER_CHECK(s.escape());
                         }, 0},
                        {"placing refused", true, [](Settle& s) {
                             chooseFarm(s);
                             // The town's farm already stands at this spot, so the place is
                             // refused. The component stays in Placing, which lets the player try
                             // elsewhere.
                             RUNNER_CHECK(s.leftClick(centre));
                             RUNNER_CHECK(s.component->getState() == SettleComponent::Placing);
                         }, 0},
                        {"a farm removed", true, [](Settle& s) {
                             openPanel(s, 21, centre);
                             // Emits the panel's signal directly instead of clicking the button,
                             // so the row does not depend on where the button is drawn.
                             s.component->getOverlay()->removeClicked.emit(true);
                         }, 1},
                        {"a farm moved", true, [](Settle& s) {
                             openPanel(s, 21, centre);
                             s.component->getOverlay()->moveClicked.emit(true);
                             RUNNER_CHECK(s.component->getState() == SettleComponent::Moving);
                             s.moveTo(openLand);
                             // Lets the moved farm follow the pointer to the open land before the
                             // click. The click would otherwise come while it still stands at its
                             // old place.
                             s.frame();
                             RUNNER_CHECK(s.leftClick(openLand));
                         }, 1},
                        {"a move given up", true, [](Settle& s) {
                             openPanel(s, 21, centre);
                             s.component->getOverlay()->moveClicked.emit(true);
                             RUNNER_CHECK(s.escape());
                         }, 0},
                        {"an upgrade paid", true, [](Settle& s) {
                             openPanel(s, 21, centre);
                             s.component->getOverlay()->upgradeClicked.emit(true);
                         }, 1},
                        {"an upgrade refused", false, [](Settle& s) {
                             openPanel(s, 21, centre);
                             s.component->getOverlay()->upgradeClicked.emit(true);
                         }, 0},
                        {"a farm switched off", true, [](Settle& s) {
                             openPanel(s, 21, centre);
                             s.component->getOverlay()->getHover().setEnabled(false);
                         }, 1},
                        // The panel shows the next building's own switch: no change.
                        {"switched off, then another opened", true, [](Settle& s) {
                             openPanel(s, 21, centre);
                             s.component->getOverlay()->getHover().setEnabled(false);
                             RUNNER_CHECK(s.escape());
                             // Filling the panel for the mill sets its switch from the mill's own
                             // state. If that were taken for a click by the player, the count
                             // would be two instead of one.
                             openPanel(s, 22, millAt);
                         }, 1},
                        {"a mill's currency chosen", true, [](Settle& s) {
                             openPanel(s, 22, millAt);
                             s.component->getOverlay()->getHover().mill->setSelectedCurrencyIndex(2);
                         }, 1},
                    };
                    for (const Row& row : rows) {
                        std::fprintf(stderr, "%s\n", row.name);
                        // Each row gets its own component and town, so a farm removed or switched
                        // off in one row is there again in the next.
                        Settle settle(runner);
                        standTown(settle, row.rich ? richStore() : storeOf(1000.0));
                        int changes = 0;
                        Util::Listener listener;
                        // Connected after the town stands, so the changes made while setting it up
                        // are not counted.
                        settle.component->changed.connect(listener, [&](const bool&) { ++changes; });
                        row.act(settle);
                        // One more frame before counting, so a change signalled on the following
                        // update is seen, and so is a wrongly repeated one.
                        settle.frame();
                        if (changes != row.changes)
                            std::fprintf(stderr, "  said %d times\n", changes);
                        RUNNER_CHECK(changes == row.changes);
                    }
                }),
                ::testing::ExitedWithCode(0), "");
}

// Escape with a building's panel showing puts the panel away rather than
// reaching the pause menu; the panel stays away while the pointer stays on
// the building, and comes back once the pointer has left it and returns.
TEST_F(SettleScenario, EscapePutsAPointedAtPanelAwayUntilThePointerLeavesTheBuilding) {
    // Two kinds of panel close on Escape: the one shown by pointing, which must then stay away,
    // and the one opened by a click.
    EXPECT_EXIT(playHud([](HudHarness& runner) {
                    Settle settle(runner);
                    auto& component = *settle.component;
                    standTown(settle, richStore());
                    settle.moveTo(centre);
                    settle.answerRay(21, true, Objects::Type::BUILDING);
                    settle.frame();
                    RUNNER_CHECK(component.getState() == SettleComponent::Hovering);
                    // The panel is filled at the frame after the pointer found the building.
                    settle.frame();
                    RUNNER_CHECK(component.getOverlay()->isPanelVisible());
                    // The true result says the component used the key. That is what keeps it from
                    // going on to the pause menu.
                    RUNNER_CHECK(settle.escape());
                    RUNNER_CHECK(component.getState() == SettleComponent::Idle);
                    RUNNER_CHECK(!component.getOverlay()->isPanelVisible());
                    // The pointer has not moved off the farm, so the next ray hits it again.
                    // Without remembering what was put away, the component would bring the panel
                    // straight back.
                    settle.answerRay(21, true, Objects::Type::BUILDING);
                    settle.frame();
                    RUNNER_CHECK(component.getState() == SettleComponent::Idle);
                    // Six misses are one more than the five that end a hover, so the pointer
                    // surely counts as having left the building.
                    for (int miss = 0; miss < 6; ++miss) {
                        settle.answerRay(0, false, Objects::Type::NOTHING);
                        settle.frame();
                    }
                    settle.answerRay(21, true, Objects::Type::BUILDING);
                    settle.frame();
                    RUNNER_CHECK(component.getState() == SettleComponent::Hovering);
                    // An opened panel closes on Escape too.
                    RUNNER_CHECK(settle.leftClick(centre));
                    RUNNER_CHECK(component.getState() == SettleComponent::ShowingDetails);
                    RUNNER_CHECK(settle.escape());
                    RUNNER_CHECK(component.getState() == SettleComponent::Idle);
                }),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(SettleScenario, AScenarioWithoutObjectivesIsWonOnItsFirstUpdate) {
    EXPECT_EXIT(playHud([](HudHarness& runner) {
                    Settle settle(runner);
                    auto& component = *settle.component;
                    auto scenario = description();
                    scenario.targetPopulation = 0;
                    component.startScenario(scenario);
                    // Starting the scenario does not win it. The objectives are looked at in an
                    // update, which the drawing below includes.
                    RUNNER_CHECK(!component.isFinished());
                    const Kit::Surface8u shot = drawWithOverlay(runner, settle, "settle_completed.png");
                    RUNNER_CHECK(component.isFinished());
                    RUNNER_CHECK(component.getScenarioPanel().complete);
                    // A target population of 0 makes no objective at all, rather than one that is
                    // met at once. With nothing left to reach, the scenario is complete.
                    RUNNER_CHECK(component.getScenarioPanel().objectives->Count() == 0);
                    auto* completed = component.getOverlay()->FindName<Xaml::FrameworkElement>("ScenarioCompleted");
                    RUNNER_CHECK(completed && completed->GetVisibility() == Xaml::Visibility::Visible);
                    // "continue_command" puts the message away; the scenario stays won.
                    component.getOverlay()->getData().getContinueCommand()->Execute(Xaml::Value());
                    RUNNER_CHECK(completed && completed->GetVisibility() == Xaml::Visibility::Collapsed);
                    int exits = 0;
                    Util::Listener listener;
                    // The component does not leave the game itself; it asks for it through this
                    // signal. The overlay's exit command and the scenario panel's click each ask
                    // once, which makes two.
                    component.exitRequested.connect(listener, [&](const bool&) { ++exits; });
                    component.getOverlay()->getData().getExitCommand()->Execute(Xaml::Value());
                    component.getScenarioPanel().getClickCommand()->Execute(Xaml::Value());
                    RUNNER_CHECK(exits == 2);
                    settle.frame();
                    // Checked after another update, so winning is seen to last: neither the
                    // dismissed message nor the exit requests undo it.
                    RUNNER_CHECK(component.isFinished());
                }),
                ::testing::ExitedWithCode(0), "");
}

// The shipped town's objective is its people: the mission is won the frame
// after its treasury holds as many as it asks for, and not one short of them.
TEST_F(SettleScenario, TheShippedTownIsWonOnceItsTreasuryHoldsItsPeople) {
    EXPECT_EXIT(playHud([](HudHarness& runner) {
                    Settle settle(runner);
                    // Reads just the header, which is where the scenario is kept. The description
                    // is copied out, because the loaded file is a temporary that is gone at the
                    // end of this statement.
                    const auto town = *Simulation::Worlds::Serialisation::load(
                                           Util::Config::assetsPath() / "scenarios" / "town.dhs",
                                           Simulation::Worlds::Serialisation::ReadMode::HeaderOnly)
                                           .scenario;
                    // Pins the number in the shipped file. The rows below work from the file's own
                    // target, so without this a changed target would pass unnoticed.
                    RUNNER_CHECK(town.targetPopulation == 300);
                    settle.component->startScenario(town);
                    struct Case {
                        double people;
                        bool won;
                    };
                    const double target = town.targetPopulation;
                    // The rows share one component and run upward: 100, 299, then 300 people. The
                    // winning row has to be last, since a won scenario stays won and would spoil
                    // any row after it.
                    for (const Case& c : {Case{100.0, false}, Case{target - 1.0, false}, Case{target, true}}) {
                        Objects::Components::Currency store;
                        store[CurrencyType::PEOPLE] = c.people;
                        settle.answerTreasury(store);
                        // The first frame takes in the treasury and the second judges the
                        // objective by it. With one frame the row at 300 would still read as not
                        // won.
                        settle.frame();
                        settle.frame();
                        RUNNER_CHECK(settle.component->isFinished() == c.won);
                        // People are the town's only objective, so the count of those achieved
                        // goes from 0 to 1 together with the win.
                        RUNNER_CHECK(settle.component->getScenarioPanel().objectives_achieved == (c.won ? 1 : 0));
                    }
                }),
                ::testing::ExitedWithCode(0), "");
}

} // namespace
