// The tutorial scripts walked event by event: which events end which steps,
// and which are ignored.
#include "Games/Components/Tutorials/Introduction.h"
#include "Games/Components/Tutorials/ScenarioFirst.h"
#include "Games/Components/Tutorials/Snowy.h"
#include "TutorialSignals.h"

using namespace TutorialTest;
namespace Tutorials = Games::Components::Tutorials;

namespace {

std::vector<Move> keyPans(int first) {
    return {
        sendOn("pan down before up", &Signals::pannedDown, true, 5, first),
        sendOn("pan up", &Signals::pannedUp, true, 20, first + 1),
        sendOn("pan down", &Signals::pannedDown, true, 20, first + 2),
        sendOn("pan left", &Signals::pannedLeft, true, 20, first + 3),
        sendOn("pan right", &Signals::pannedRight, true, 20, first + 4),
    };
}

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
    ASSERT_EQ(tutorial.getSteps().size(), 24u);
    std::vector<Move> moves = {
        sendOn("zoom in before Next", &Signals::zoomed, -0.1f, 30, 0),
        next(1),
        sendOn("zoom out while zoom in is asked", &Signals::zoomed, 0.1f, 30, 1),
        sendOn("zoom in, one short", &Signals::zoomed, -0.1f, 19, 1),
        sendOn("zoom in", &Signals::zoomed, -0.1f, 1, 2),
        sendOn("zoom in while zoom out is asked", &Signals::zoomed, -0.1f, 30, 2),
        sendOn("zoom out", &Signals::zoomed, 0.1f, 20, 3),
    };
    const auto pans = keyPans(3);
    moves.insert(moves.end(), pans.begin(), pans.end());
    const std::vector<Move> rest = {
        sendOn("mouse pan, one short", &Signals::mousePanned, glm::vec3(1.0f), 66, 7),
        sendOn("mouse pan", &Signals::mousePanned, glm::vec3(1.0f), 1, 8),
        sendOn("rotate right first", &Signals::rotatedRight, true, 1, 8),
        sendOn("rotate left", &Signals::rotatedLeft, true, 1, 9),
        sendOn("rotate right", &Signals::rotatedRight, true, 1, 10),
        sendOn("terrain added before the tool", &Signals::terrainAdded, true, 60, 10),
        sendOn("edit opened", &Signals::editOpened, true, 1, 11),
        sendOn("terrain added, one short", &Signals::terrainAdded, true, 50, 11),
        sendOn("terrain added", &Signals::terrainAdded, true, 1, 12),
        sendOn("brush resized", &Signals::brushResized, true, 20, 13),
        sendOn("terrain removed", &Signals::terrainRemoved, true, 51, 14),
        sendOn("material opened", &Signals::materialOpened, true, 1, 15),
        sendOn("dirt chosen", &Signals::editSelected, edit(0, 0), 1, 15),
        sendOn("igneous chosen", &Signals::editSelected, edit(0, 1), 1, 16),
        sendOn("igneous added", &Signals::terrainAdded, true, 51, 17),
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
    walk(s, tutorial, moves);
    finishWithNext(tutorial, 23);
}

TEST(TutorialScripts, TheIntroductionsStepsShowWhatTheyAsk) {
    Signals s;
    const Tutorials::Introduction tutorial(s.camera(), s.edits(), s.sidebar(), s.toolbar());
    const auto& steps = tutorial.getSteps();
    EXPECT_EQ(steps[0].textKey, "tutorial_intro_welcome");
    EXPECT_TRUE(steps[0].nextShown);
    EXPECT_FALSE(steps[0].progressShown);
    EXPECT_FALSE(steps[0].image);
    EXPECT_EQ(steps[1].image, "images/tutorial/Mouse Scroll Wheel.png");
    EXPECT_EQ(steps[5].image, "images/tutorial/Arrow Left (64x).png");
    EXPECT_EQ(steps[15].anchors, (std::vector<std::string>{"EDIT", "EDIT_MATERIAL", "EDIT_IGNEOUS"}));
    EXPECT_EQ(steps[23].textKey, "tutorial_intro_conclusion");
}

TEST(TutorialScripts, TheFirstScenarioTakesAnyKeyPanAndSkipsMaterials) {
    Signals s;
    Tutorials::ScenarioFirst tutorial(s.camera(), s.edits(), s.sidebar(), s.toolbar());
    ASSERT_EQ(tutorial.getSteps().size(), 17u);
    walk(s, tutorial,
         {
             next(1),
             sendOn("zoom in", &Signals::zoomed, -0.5f, 20, 2),
             sendOn("zoom out", &Signals::zoomed, 0.5f, 20, 3),
             sendOn("pan up", &Signals::pannedUp, true, 5, 3),
             sendOn("pan down", &Signals::pannedDown, true, 5, 3),
             sendOn("pan left", &Signals::pannedLeft, true, 5, 3),
             sendOn("pan right", &Signals::pannedRight, true, 5, 4),
             sendOn("mouse pan", &Signals::mousePanned, glm::vec3(0.0f), 67, 5),
             sendOn("rotate left", &Signals::rotatedLeft, true, 1, 6),
             sendOn("rotate right", &Signals::rotatedRight, true, 1, 7),
             sendOn("material opened is not asked", &Signals::materialOpened, true, 1, 7),
             sendOn("edit opened", &Signals::editOpened, true, 1, 8),
             sendOn("terrain added", &Signals::terrainAdded, true, 51, 9),
             sendOn("brush resized", &Signals::brushResized, true, 20, 10),
             sendOn("terrain removed", &Signals::terrainRemoved, true, 51, 11),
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
    tutorial.stepAdvanced.connect(listener, [&](const bool& value) { left += value; });
    for (int i = 0; i < 19; ++i)
        s.zoomed.emit(-1.0f);
    EXPECT_NEAR(tutorial.getProgress(), 0.95f, 1e-6f);
    s.zoomed.emit(-1.0f);
    EXPECT_EQ(left, 1);
    EXPECT_EQ(tutorial.getCurrent(), 2);
    EXPECT_EQ(tutorial.getProgress(), 0.0f);
}

TEST(TutorialScripts, DestroyingATutorialDisconnectsIt) {
    Signals s;
    {
        Tutorials::Introduction tutorial(s.camera(), s.edits(), s.sidebar(), s.toolbar());
    }
    s.zoomed.emit(-1.0f);
    s.speedChanged.emit(1);
    SUCCEED() << "events after the tutorial went reach nothing";
}
