// The tutorial scripts walked event by event: which events end which steps,
// and which are ignored.
#include "Games/Components/Tutorials/Introduction.h"
#include "Games/Components/Tutorials/ScenarioFirst.h"
#include "Games/Components/Tutorials/Snowy.h"
#include "TutorialSignals.h"
#include "Util/Config.h"

#include <filesystem>

using namespace TutorialTest;
namespace Tutorials = Games::Components::Tutorials;

namespace {

// Moves for four consecutive key pan steps, where `first` is the step that asks for up. Five
// frames of panning down leave that step where it is, then each direction ends its own step after
// 4 frames of 0.375 s, or 1.5 s. With first = 3 the walk ends at step 7.
std::vector<Move> keyPans(int first) {
    return {
        heldOn("pan down before up", &Signals::pannedDown, true, 5, first),
        heldOn("pan up", &Signals::pannedUp, true, 4, first + 1),
        heldOn("pan down", &Signals::pannedDown, true, 4, first + 2),
        heldOn("pan left", &Signals::pannedLeft, true, 4, first + 3),
        heldOn("pan right", &Signals::pannedRight, true, 4, first + 4),
    };
}

// Expects the tutorial to be on its last step, where one more advance finishes it and puts the
// counter back to 0. A failed ASSERT returns from this helper alone, not from the test that called
// it.
void finishWithNext(Tutorial& tutorial, int lastStep) {
    ASSERT_EQ(tutorial.getCurrent(), lastStep);
    tutorial.advance();
    EXPECT_TRUE(tutorial.isFinished());
    EXPECT_EQ(tutorial.getCurrent(), 0) << "the counter starts again";
}

} // namespace

TEST(TutorialScripts, TheIntroductionIsWalkedOneControlAtATime) {
    Signals s;
    Tutorials::Introduction tutorial(s.camera(), s.edits(), s.sidebar(), s.toolbar());
    // 24 steps are numbered 0 to 23, which is why the walk ends with next(23) and finishes from
    // there.
    ASSERT_EQ(tutorial.getSteps().size(), 24u);
    // Zoom steps add up to 0.5, two notches of 0.25. Three events of -0.125 make 0.375 and stay on
    // step 1; the fourth reaches 0.5 and moves to step 2. The 30 events in the wrong direction
    // before them leave no debt to work off.
    std::vector<Move> moves = {
        sendOn("zoom in before Next", &Signals::zoomed, -0.1f, 30, 0),
        next(1),
        sendOn("zoom out while zoom in is asked", &Signals::zoomed, 0.1f, 30, 1),
        // A wheel notch moves the camera by a quarter, spent over frames.
        sendOn("zoom in, one notch and a half", &Signals::zoomed, -0.125f, 3, 1),
        sendOn("zoom in, two notches", &Signals::zoomed, -0.125f, 1, 2),
        sendOn("zoom in while zoom out is asked", &Signals::zoomed, -0.1f, 30, 2),
        sendOn("zoom out, two notches", &Signals::zoomed, 0.25f, 2, 3),
    };
    // The zoom moves end at step 3, so the pans cover steps 3 to 6 and the list below picks up at
    // step 7.
    const auto pans = keyPans(3);
    moves.insert(moves.end(), pans.begin(), pans.end());
    // Progress carries over from one move to the next, which is how the "one short" pairs work: 7
    // frames of 0.375 s give 2.625 s and stay on step 11, and one more frame makes 3.0 s and ends
    // it. Events for a step not yet reached count for nothing, so 60 frames of adding terrain at
    // step 10 do not shorten step 11.
    const std::vector<Move> rest = {
        heldOn("mouse pan, one short", &Signals::mousePanned, glm::vec3(1.0f), 3, 7),
        heldOn("mouse pan", &Signals::mousePanned, glm::vec3(1.0f), 1, 8),
        sendOn("rotate right first", &Signals::rotatedRight, true, 1, 8),
        sendOn("rotate left", &Signals::rotatedLeft, true, 1, 9),
        sendOn("rotate right", &Signals::rotatedRight, true, 1, 10),
        heldOn("terrain added before the tool", &Signals::terrainAdded, true, 60, 10),
        sendOn("edit opened", &Signals::editOpened, true, 1, 11),
        heldOn("terrain added, one short", &Signals::terrainAdded, true, 7, 11),
        heldOn("terrain added", &Signals::terrainAdded, true, 1, 12),
        sendOn("brush resized, one notch short", &Signals::brushResized, true, 3, 12),
        sendOn("brush resized, four notches", &Signals::brushResized, true, 1, 13),
        heldOn("terrain removed", &Signals::terrainRemoved, true, 8, 14),
        sendOn("material opened", &Signals::materialOpened, true, 1, 15),
        sendOn("dirt chosen", &Signals::editSelected, edit(0, 0), 1, 15),
        sendOn("igneous chosen", &Signals::editSelected, edit(0, 1), 1, 16),
        heldOn("igneous added", &Signals::terrainAdded, true, 8, 17),
        sendOn("erosion changed", &Signals::erosionChanged, 2, 1, 18),
        sendOn("speed changed", &Signals::speedChanged, 2, 1, 19),
        sendOn("speed changed again", &Signals::speedChanged, 3, 1, 20),
        sendOn("resumed while pause is asked", &Signals::pausedChanged, false, 1, 20),
        sendOn("paused", &Signals::pausedChanged, true, 1, 21),
        sendOn("paused again", &Signals::pausedChanged, true, 1, 21),
        sendOn("resumed", &Signals::pausedChanged, false, 1, 22),
        next(23),
    };
    moves.insert(moves.end(), rest.begin(), rest.end());
    // A fatal failure inside walk ends walk but not this test; the step check in finishWithNext
    // then fails as well.
    walk(s, tutorial, moves);
    finishWithNext(tutorial, 23);
}

// The indices are the step numbers of the walk above: step 1 asks for zooming in, step 5 for
// panning left with the A key, and step 15 for choosing igneous. Inserting or removing a step
// shifts them, and both tests have to follow.
TEST(TutorialScripts, TheIntroductionsStepsShowWhatTheyAsk) {
    Signals s;
    const Tutorials::Introduction tutorial(s.camera(), s.edits(), s.sidebar(), s.toolbar());
    const auto& steps = tutorial.getSteps();
    EXPECT_EQ(steps[0].textKey, "tutorial_intro_welcome");
    EXPECT_TRUE(steps[0].nextShown);
    EXPECT_FALSE(steps[0].progressShown);
    EXPECT_FALSE(steps[0].image);
    EXPECT_EQ(steps[1].image, "images/tutorial/Mouse Scroll Wheel.png");
    EXPECT_EQ(steps[5].image, "images/settings/input/A_Flat_3.png");
    // The anchors run from the outer sidebar group to the button itself, so the order is part of
    // what is compared.
    EXPECT_EQ(steps[15].anchors, (std::vector<std::string>{"EDIT", "EDIT_MATERIAL", "EDIT_IGNEOUS"}));
    EXPECT_EQ(steps[23].textKey, "tutorial_intro_conclusion");
}

// The step about menus holding the world is about no bar of the HUD: no
// arrow points anywhere while it shows; the speed steps before it point at
// the speed bar.
TEST(TutorialScripts, TheMenuPauseStepPointsAtNothing) {
    Signals s;
    const Tutorials::Introduction introduction(s.camera(), s.edits(), s.sidebar(), s.toolbar());
    const Tutorials::ScenarioFirst first(s.camera(), s.edits(), s.sidebar(), s.toolbar());
    // The casts give both pointers one type, without which the braced list could not be deduced.
    for (const Tutorial* tutorial : {static_cast<const Tutorial*>(&introduction), static_cast<const Tutorial*>(&first)}) {
        int found = 0;
        for (const auto& step : tutorial->getSteps()) {
            if (step.textKey == "tutorial_intro_unpause")
                EXPECT_EQ(step.anchors, std::vector<std::string>{"SimulationSpeed"});
            if (step.textKey != "tutorial_intro_auto_pause")
                continue;
            ++found;
            // A missing list and an empty one both mean no arrow, so either is accepted.
            EXPECT_TRUE(!step.anchors || step.anchors->empty());
        }
        // Without the count, a renamed text key would let the loop pass without having checked a
        // step.
        EXPECT_EQ(found, 1);
    }
}

// A key step shows the keys its text names, in pictures the game ships.
TEST(TutorialScripts, KeyStepsShowTheKeysTheirTextsName) {
    Signals s;
    const Tutorials::Introduction introduction(s.camera(), s.edits(), s.sidebar(), s.toolbar());
    const Tutorials::ScenarioFirst first(s.camera(), s.edits(), s.sidebar(), s.toolbar());
    // Steps are looked up by text key rather than by index, so these cases survive a change in the
    // order of the steps.
    const struct {
        const Tutorial* tutorial;
        const char* textKey;
        const char* image;
    } cases[] = {
        {&introduction, "tutorial_intro_pan_w", "images/settings/input/W_Flat_3.png"},
        {&introduction, "tutorial_intro_pan_s", "images/settings/input/S_Flat_3.png"},
        {&introduction, "tutorial_intro_pan_a", "images/settings/input/A_Flat_3.png"},
        {&introduction, "tutorial_intro_pan_d", "images/settings/input/D_Flat_3.png"},
        {&first, "tutorial_intro_pan_wasd", "images/tutorial/Keys WASD.png"},
    };
    for (const auto& c : cases) {
        bool found = false;
        for (const auto& step : c.tutorial->getSteps())
            if (step.textKey == c.textKey) {
                found = true;
                EXPECT_EQ(step.image, c.image) << c.textKey;
                // A step's image path is relative to the ui folder of the assets. Checking the
                // file on disk catches a picture that was renamed or left out, which comparing
                // strings would miss.
                EXPECT_TRUE(std::filesystem::exists(Util::Config::assetsPath() / "ui" / c.image)) << c.image;
            }
        // Fails when no step has the key, a case in which the checks inside the loop would not
        // have run at all.
        EXPECT_TRUE(found) << c.textKey;
    }
}

// One step takes all four directions here: a single frame of each adds up to 4 x 0.375 = 1.5 s and
// moves from step 3 to 4. The mouse pan is sent with a zero vector and still counts, so it is the
// event that matters and not the distance. Opening materials and changing erosion are sent to show
// that this script ignores them.
TEST(TutorialScripts, TheFirstScenarioTakesAnyKeyPanAndSkipsMaterials) {
    Signals s;
    Tutorials::ScenarioFirst tutorial(s.camera(), s.edits(), s.sidebar(), s.toolbar());
    ASSERT_EQ(tutorial.getSteps().size(), 17u);
    walk(s, tutorial,
         {
             next(1),
             sendOn("zoom in, one notch", &Signals::zoomed, -0.25f, 1, 1),
             sendOn("zoom in, two notches", &Signals::zoomed, -0.25f, 1, 2),
             sendOn("zoom out, two notches", &Signals::zoomed, 0.25f, 2, 3),
             heldOn("pan up", &Signals::pannedUp, true, 1, 3),
             heldOn("pan down", &Signals::pannedDown, true, 1, 3),
             heldOn("pan left", &Signals::pannedLeft, true, 1, 3),
             heldOn("pan right", &Signals::pannedRight, true, 1, 4),
             heldOn("mouse pan", &Signals::mousePanned, glm::vec3(0.0f), 4, 5),
             sendOn("rotate left", &Signals::rotatedLeft, true, 1, 6),
             sendOn("rotate right", &Signals::rotatedRight, true, 1, 7),
             sendOn("material opened is not asked", &Signals::materialOpened, true, 1, 7),
             sendOn("edit opened", &Signals::editOpened, true, 1, 8),
             heldOn("terrain added", &Signals::terrainAdded, true, 8, 9),
             sendOn("brush resized, one notch short", &Signals::brushResized, true, 3, 9),
             sendOn("brush resized, four notches", &Signals::brushResized, true, 1, 10),
             heldOn("terrain removed", &Signals::terrainRemoved, true, 8, 11),
             sendOn("erosion is not asked", &Signals::erosionChanged, 1, 1, 11),
             sendOn("speed changed", &Signals::speedChanged, 2, 1, 12),
             next(13),
             sendOn("paused", &Signals::pausedChanged, true, 1, 14),
             sendOn("resumed", &Signals::pausedChanged, false, 1, 15),
             next(16),
         });
    EXPECT_EQ(tutorial.currentStep().textKey, "tutorial_intro_conclusion2");
    finishWithNext(tutorial, 16);
}

// Changing a corner is ignored at step 1 and ends step 4, so the same event counts only when its
// step is showing. The global switch is sent as false, which shows that turning it off is enough
// to end step 3.
TEST(TutorialScripts, TheSnowyLessonFollowsTheTemperaturePanel) {
    Signals s;
    Tutorials::Snowy tutorial(s.sidebar(), s.temperature());
    walk(s, tutorial,
         {
             sendOn("panel opened before Next", &Signals::temperatureOpened, true, 1, 0),
             next(1),
             sendOn("corner changed first", &Signals::cornerTemperatureChanged, true, 1, 1),
             sendOn("panel opened", &Signals::temperatureOpened, true, 1, 2),
             next(3),
             sendOn("global switched", &Signals::globalEditingChanged, false, 1, 4),
             sendOn("corner changed", &Signals::cornerTemperatureChanged, true, 1, 5),
         });
    finishWithNext(tutorial, 5);
}

TEST(TutorialScripts, ProgressLeavesAStepAtOneAndStartsTheNextAtNothing) {
    Signals s;
    Tutorials::Introduction tutorial(s.camera(), s.edits(), s.sidebar(), s.toolbar());
    tutorial.advance();
    int left = 0;
    Util::Listener listener;
    // Adds the signal's value, so `left` counts the emissions that carry true; the later check for
    // 1 proves that the step was left once and not once per event.
    tutorial.stepAdvanced.connect(listener, [&](const bool& value) { left += value; });
    for (int i = 0; i < 3; ++i)
        s.zoomed.emit(-0.125f);
    // Three events of -0.125 make 0.375 of the 0.5 asked for, which is 0.75. The fourth fills the
    // step, and the next one starts at exactly 0.
    EXPECT_NEAR(tutorial.getProgress(), 0.75f, 1e-6f);
    s.zoomed.emit(-0.125f);
    EXPECT_EQ(left, 1);
    EXPECT_EQ(tutorial.getCurrent(), 2);
    EXPECT_EQ(tutorial.getProgress(), 0.0f);
}

// The name becomes the suffix of the generated test's name, so it has to be made of letters,
// digits or underscores and differ between cases.
struct HoldCase {
    const char* name;
    double framesPerSecond;
};

class HeldSteps : public ::testing::TestWithParam<HoldCase> {};

// The brush step asks for three seconds of the brush, on a fast machine and
// on one that draws two frames a second alike.
TEST_P(HeldSteps, AHoldLastsItsSecondsAtAnyFrameRate) {
    Signals s;
    Tutorials::Introduction tutorial(s.camera(), s.edits(), s.sidebar(), s.toolbar());
    // Skips to step 11, the one that asks for adding terrain, without playing the steps before it.
    while (tutorial.getCurrent() < 11)
        tutorial.advance();
    // At two frames a second this is 0.5 s, just the most that one frame may count for. A slower
    // rate would lose time in each frame and need a longer hold.
    const double frame = 1.0 / GetParam().framesPerSecond;
    double held = 0.0;
    // The limit of 10 s ends the loop if the step does not advance, so a broken hold fails the
    // check below instead of hanging.
    while (tutorial.getCurrent() == 11 && held < 10.0) {
        s.terrainAdded.emit(true);
        tutorial.update(frameOf(frame));
        held += frame;
    }
    EXPECT_EQ(tutorial.getCurrent(), 12);
    // The event goes out before its frame's update, so the hold may run one frame over. At two
    // frames a second that allows 3.5 s, and the 1e-9 absorbs rounding in the sum.
    EXPECT_NEAR(held, 3.0, frame + 1e-9);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, HeldSteps,
                         ::testing::Values(HoldCase{"Sixty", 60.0}, HoldCase{"Ten", 10.0}, HoldCase{"Two", 2.0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Several events of one frame count as one frame, and a frame that stalled
// counts as half a second at most.
TEST(TutorialScripts, AFrameOfHoldingCountsOnceAndAStallLittle) {
    Signals s;
    Tutorials::Introduction tutorial(s.camera(), s.edits(), s.sidebar(), s.toolbar());
    while (tutorial.getCurrent() < 11)
        tutorial.advance();
    // The update sets the frame's length, and the events after it spend that length once: 50
    // events in a frame of 0.3 s give 0.3 / 3 = 0.1.
    tutorial.update(frameOf(0.3));
    for (int i = 0; i < 50; ++i)
        s.terrainAdded.emit(true);
    EXPECT_NEAR(tutorial.getProgress(), 0.1f, 1e-6f);
    // Of these 20 s only 0.5 count, adding 0.5 / 3 for a total of about 0.267. Counted in full,
    // the stall would have ended the step at once.
    tutorial.update(frameOf(20.0));
    s.terrainAdded.emit(true);
    EXPECT_NEAR(tutorial.getProgress(), 0.1f + 0.5f / 3.0f, 1e-6f);
    EXPECT_EQ(tutorial.getCurrent(), 11);
}

TEST(TutorialScripts, DestroyingATutorialDisconnectsIt) {
    // Declared outside the inner block so that the signals outlive the tutorial and can still be
    // emitted after its destructor has run.
    Signals s;
    {
        Tutorials::Introduction tutorial(s.camera(), s.edits(), s.sidebar(), s.toolbar());
    }
    // A listener left connected would be called here on a destroyed object. There is no value to
    // compare: the test passes by getting through both emits.
    s.zoomed.emit(-1.0f);
    s.speedChanged.emit(1);
    SUCCEED() << "events after the tutorial went reach nothing";
}
