// The settlement scenarios' lessons walked event by event.
#include "Games/Components/Tutorials/Desert.h"
#include "Games/Components/Tutorials/Fjords.h"
#include "Games/Components/Tutorials/Islands.h"
#include "Games/Components/Tutorials/Mills.h"
#include "Games/Components/Tutorials/Roads.h"
#include "Games/Components/Tutorials/Settlements.h"
#include "Games/Components/Tutorials/Temple.h"
#include "Simulation/Objects/Components/Building.h"
#include "TutorialSignals.h"

#include <fmt/format.h>

using namespace TutorialTest;
using Simulation::Objects::Components::Building;

namespace {

// The building type goes into the move's label as a number, so a failing walk names the event.
// `expected` is the index of the step the lesson must be at afterwards, and it equals the current
// index when the event has to be ignored.
Move placing(Tutorials::BuildingType type, int expected) {
    return sendOn(fmt::format("placing {}", type), &Signals::placingStarted, type, 1, expected);
}
// The counterpart of placing(): this event stands for the finished placement. The lessons tell the
// two apart, so a step waiting for one must not end on the other.
Move placed(Tutorials::BuildingType type, int expected) {
    return sendOn(fmt::format("placed {}", type), &Signals::buildingPlaced, type, 1, expected);
}

// Sends the last move outside walk(), because finishing puts the step index back to 0. An index of
// 0 alone looks the same as a lesson that has not begun, so isFinished() is checked as well.
void endsWith(Signals& s, Tutorial& tutorial, const Move& last) {
    last.send(s, tutorial);
    EXPECT_TRUE(tutorial.isFinished()) << last.what;
    EXPECT_EQ(tutorial.getCurrent(), 0);
}

} // namespace

// Each building step first gets the wrong event and must stay put: at step 1 placing a farm and a
// placed lumberjack both leave it at 1, and only placing a lumberjack moves it to 2. Speeds 1 and
// 0 both leave step 9 as it is; speed 2 ends it.
TEST(TutorialLessons, SettlementsAsksForTheRightBuildingsAndASpeedAboveOne) {
    Signals s;
    Tutorials::Settlements tutorial(s.settlement(), s.toolbar());
    ASSERT_EQ(tutorial.getSteps().size(), 12u);
    walk(s, tutorial,
         {next(1), placing(Building::FARM, 1), placed(Building::LUMBERJACK, 1), placing(Building::LUMBERJACK, 2),
          placed(Building::FARM, 2), placed(Building::LUMBERJACK, 3), next(4), next(5), next(6), placing(Building::LUMBERJACK, 6),
          placing(Building::FARM, 7), placed(Building::FARM, 8), next(9), sendOn("speed 1", &Signals::speedChanged, 1, 1, 9),
          sendOn("speed 0", &Signals::speedChanged, 0, 1, 9), sendOn("speed 2", &Signals::speedChanged, 2, 1, 10),
          sendOn("details", &Signals::scenarioDetailsShown, true, 1, 11)});
    endsWith(s, tutorial, next(0));
}

// Step 5 needs eight additions of dirt: seven leave the lesson at 5 and one more takes it to 6.
// The igneous edit before it must leave step 4 standing.
TEST(TutorialLessons, RoadsTakesAnEditThatAlreadyUsesDirt) {
    Signals s;
    Tutorials::Roads tutorial(s.settlement(), s.sidebar(), s.edits());
    walk(s, tutorial,
         {next(1), placing(Building::ROAD, 2), placed(Building::ROAD, 3), next(4),
          sendOn("igneous", &Signals::editSelected, edit(1, 1), 1, 4),
          // Opening the edit tool sends the current edit: dirt already chosen ends the step.
          sendOn("current edit of dirt", &Signals::editSelected, edit(3, 0), 1, 5),
          heldOn("dirt", &Signals::terrainAdded, true, 7, 5), heldOn("dirt", &Signals::terrainAdded, true, 1, 6),
          next(7)});
    EXPECT_TRUE(tutorial.getSteps()[5].progressShown);
    endsWith(s, tutorial, next(0));
}

// The same smoothing edit is sent at steps 2, 3 and 4 and counts only at the last. Step 3 wants
// the levelling edit in between, and an upgrade requested before the mine is placed does not count
// either.
TEST(TutorialLessons, FjordsIsCompleteOnceTheSmoothingBrushIsChosen) {
    Signals s;
    Tutorials::Fjords tutorial(s.settlement(), s.sidebar());
    walk(s, tutorial,
         {placing(Building::MINE, 1), sendOn("upgrade early", &Signals::upgradeRequested, true, 1, 1),
          placed(Building::MINE, 2), sendOn("smoothing early", &Signals::editSelected, edit(7, 0), 1, 2),
          sendOn("upgrade", &Signals::upgradeRequested, true, 1, 3), sendOn("smoothing", &Signals::editSelected, edit(7, 0), 1, 3),
          sendOn("levelling", &Signals::editSelected, edit(3, 0), 1, 4)});
    endsWith(s, tutorial, sendOn("smoothing", &Signals::editSelected, edit(7, 0), 1, 0));
}

// Each value gets its own signals and lesson, since a finished lesson cannot be walked again.
// Painting at step 1 is ignored until a rainfall preset is chosen; the same event then ends step
// 2.
TEST(TutorialLessons, DesertEndsOnTheSwitchEitherWay) {
    for (bool on : {false, true}) {
        Signals s;
        Tutorials::Desert tutorial(s.settlement(), s.sidebar(), s.edits());
        walk(s, tutorial,
             {next(1), sendOn("painted before choosing", &Signals::terrainAdded, true, 1, 1),
              sendOn("rain preset", &Signals::rainfallPresetSelected, 9, 1, 2),
              sendOn("painted", &Signals::terrainAdded, true, 1, 3), next(4), next(5), placing(Building::QUARRY, 6),
              placed(Building::QUARRY, 7)});
        endsWith(s, tutorial, sendOn("switched", &Signals::buildingEnabledChanged, on, 1, 0));
    }
}

TEST(TutorialLessons, IslandsMovesOnWithAnyEditOfTheLeftButton) {
    Signals s;
    Tutorials::Islands tutorial(s.settlement(), s.sidebar(), s.edits());
    walk(s, tutorial,
         {sendOn("edit", &Signals::terrainAdded, true, 1, 1), placed(Building::STABLE, 2),
          sendOn("dirt", &Signals::editSelected, edit(0, 0), 1, 2), sendOn("lava", &Signals::editSelected, edit(0, 17), 1, 3)});
    endsWith(s, tutorial, sendOn("lava poured", &Signals::terrainAdded, true, 1, 0));
    // Step 0 of this lesson ends on just this event, so a finished lesson that still listened
    // would move to 1 here.
    s.terrainAdded.emit(true);
    EXPECT_EQ(tutorial.getCurrent(), 0) << "a finished lesson takes no more edits";
}

TEST(TutorialLessons, MillsAndTempleAskForTheirBuilding) {
    Signals s;
    Tutorials::Mills mills(s.settlement());
    walk(s, mills, {next(1), placing(Building::TEMPLE, 1), placing(Building::MILL, 2)});
    endsWith(s, mills, placed(Building::MILL, 0));

    // A second set of signals, because the mills lesson is still alive and would otherwise share
    // its events with the temple's.
    Signals t;
    Tutorials::Temple temple(t.settlement());
    walk(t, temple, {next(1), placing(Building::TEMPLE, 2), sendOn("switch early", &Signals::buildingEnabledChanged, false, 1, 2),
                     placed(Building::TEMPLE, 3)});
    endsWith(t, temple, sendOn("switched on", &Signals::buildingEnabledChanged, true, 1, 0));
}
