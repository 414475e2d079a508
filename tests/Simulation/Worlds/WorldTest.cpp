/*
 * Drives a World through a ScheduleWorld, frame by frame, and checks which stores ran at which
 * step numbers, how many steps a frame took and what was sent to the objects. Tests set state or
 * apply an edit, call update once per frame, then read the recorded runs, the step count or the
 * level waiting in a store. Worlds are built anew for each test or case, but the performance
 * repository and the simulation parameters are shared by the process, so the tests that change
 * them put them back.
 */
#include "ScheduleWorld.h"

#include "Simulation/Data/SimulationParameters.h"
#include "Support/GLTest.h"
#include "Util/Assert.h"
#include "Util/Exception.h"
#include "Util/Performance/ProgramClock.h"
#include "Util/Performance/Repository.h"
#include "Util/Services/MessageKind.h"

#include <algorithm>
#include <cctype>

using namespace ScheduleWorldSupport;
using Simulation::Worlds::EditObject;
using Simulation::Worlds::World;
using Simulation::Worlds::WorldEdit;
namespace Kind = Util::Services::MessageKind;

namespace {

// Whether a soft check with this message has failed in this process.
bool assertReported(const std::string& message) {
    // The message must stand at the start of the reported text and be followed by a space, so "no
    // layer ice" does not match a text that goes on as "no layer iceberg".
    for (const auto& seen : Util::reportedAssertTexts())
        if (seen.rfind(message + " ", 0) == 0)
            return true;
    return false;
}

// Adds nothing of its own: GLTest makes the shared context current before each test body, so
// worlds are built with a GL context in place.
class WorldTest : public GLTest {};

// Counts frames, not steps. The two agree only while the world takes one step a frame, which
// pausing, a faster speed mode or costly frame records can change.
void frames(World& world, int count) {
    for (int i = 0; i < count; ++i)
        world.update();
}

TEST_F(WorldTest, IdIsEightLowerCaseLetters) {
    ScheduleWorld schedule;
    const std::string& id = schedule.world->id;
    // all_of is true for an empty range, so this length check is what catches an empty id.
    EXPECT_EQ(id.size(), 8u);
    EXPECT_TRUE(std::all_of(id.begin(), id.end(), [](char c) { return c >= 'a' && c <= 'z'; })) << id;
    EXPECT_EQ(schedule.world->size, glm::ivec2(8, 8));
}

TEST_F(WorldTest, ListsTheStoresItSteps) {
    ScheduleWorld schedule;
    const auto& stores = schedule.world->getStores();
    for (const char* name : {"water", "biome", "animals", "measures"})
        EXPECT_EQ(stores.count(name), 1u) << name;
    EXPECT_EQ(stores.count("no such store"), 0u);
}

TEST_F(WorldTest, StoresRunOnTheirSteps) {
    ScheduleWorld schedule;
    // At one step a frame this covers steps 1 to 125. Biome runs on multiples of 24, five times;
    // animals run where the step leaves 1 over 60 and biodiversity where it leaves 2, three times
    // each and on different steps.
    frames(*schedule.world, 125);
    EXPECT_EQ(schedule.world->stepCount, 125);
    EXPECT_EQ(schedule.stepsOf("biome", 1), (std::vector<std::int32_t>{24, 48, 72, 96, 120}));
    EXPECT_EQ(schedule.stepsOf("animals", 1), (std::vector<std::int32_t>{1, 61, 121}));
    EXPECT_EQ(schedule.stepsOf("biodiversity", 1), (std::vector<std::int32_t>{2, 62, 122}));
    EXPECT_EQ(schedule.stepsOf("water", 2).size(), 125u) << "the water at level 2 every step";
    for (const char* name : {"rockProperties", "ice"})
        EXPECT_EQ(schedule.stepsOf(name, 1).size(), 125u) << name;
    EXPECT_TRUE(schedule.stepsOf("lava").empty()) << "no lava without a flow";
    EXPECT_EQ(schedule.stepsOf("waterOffset", 1).size(), 125u) << "once after the steps of each frame";
    EXPECT_EQ(schedule.stepsOf("landHeight", 1).size(), 125u);
    EXPECT_TRUE(schedule.stepsOf("plants").empty()) << "only invalidated";
    // The level shows that plants was marked for an update, while the empty list above shows that
    // no step carried it out.
    EXPECT_EQ(schedule.world->updateService->getStore("plants").maxLevel(), 1);
    // A step is one hour of game time, so 125 steps make 125 / 24 days, about 5.2.
    EXPECT_NEAR(schedule.world->config.time.gameTime.days, 125.0 / 24.0, 1e-9);
}

TEST_F(WorldTest, LavaFlowsForExactly3600Steps) {
    ScheduleWorld schedule;
    schedule.world->startLavaFlow();
    EXPECT_TRUE(schedule.world->isLavaFlowing());
    // Runs 50 frames past the expected end, so a flow that lasted too long would show as more than
    // 3,600 runs.
    frames(*schedule.world, 3650);
    const auto lava = schedule.stepsOf("lava", 1);
    ASSERT_EQ(lava.size(), 3600u);
    EXPECT_EQ(lava.front(), 1);
    EXPECT_EQ(lava.back(), 3600);
    EXPECT_FALSE(schedule.world->isLavaFlowing());
    EXPECT_EQ(schedule.world->lavaSteps, 0) << "the count stops at zero";
}

TEST_F(WorldTest, TheStepCountWrapsWithoutBreakingTheSchedule) {
    ScheduleWorld schedule;
    // The first frame takes step 1,200,000,000, still a multiple of 24, so biome runs. The next is
    // step 1, not 1,200,000,001, then step 2, which is where animals and biodiversity are due.
    // Skipping or repeating a number at the wrap would shift these lists.
    schedule.world->stepCount = 1'199'999'999;
    frames(*schedule.world, 3);
    EXPECT_EQ(schedule.world->stepCount, 2);
    EXPECT_EQ(schedule.stepsOf("biome", 1), (std::vector<std::int32_t>{1'200'000'000}));
    EXPECT_EQ(schedule.stepsOf("animals", 1), (std::vector<std::int32_t>{1}));
    EXPECT_EQ(schedule.stepsOf("biodiversity", 1), (std::vector<std::int32_t>{2}));
}

TEST_F(WorldTest, RainfallChangesWithTheFirstEighthOfTheYear) {
    ScheduleWorld schedule;
    // Each entry differs from its own index, so a world that used the number of the eighth
    // directly would give 1 in the last check instead of the mapped 6.
    schedule.world->config.rainfall.attributeMappings = {5, 6, 7, 4, 3, 2, 1, 0};
    // A year has 360 * 24 = 8,640 steps, so an eighth is 1,080 and 1,090 frames cross one
    // boundary. The run may fall on either side of it, at step 1080 or 1081, but rainfall and
    // temperature must share the step.
    frames(*schedule.world, 1090);
    const auto rainfall = schedule.stepsOf("rainfall");
    ASSERT_EQ(rainfall.size(), 1u);
    EXPECT_TRUE(rainfall.front() == 1080 || rainfall.front() == 1081) << rainfall.front();
    const auto temperature = schedule.stepsOf("temperature", 2);
    ASSERT_EQ(temperature.size(), 1u);
    EXPECT_EQ(temperature.front(), rainfall.front());
    const auto& store = dynamic_cast<Simulation::Data::Stores::Rainfall&>(
        schedule.world->updateService->getStore("rainfall"));
    EXPECT_EQ(store.currentAttribute, 6) << "the mapping of the second eighth";
}

TEST_F(WorldTest, SpeedsReachTheObjectsEveryFrame) {
    struct Case {
        int mode;
        bool paused;
        double speed;
        bool fastForward;
    };
    // Modes 1 and 2 send the same speed. The last case shows that pausing sends 0 yet leaves the
    // fast-forward flag set, and that a paused frame still sends its one message.
    for (const Case c : {Case{0, false, 2.0, false}, Case{1, false, 4.0, true}, Case{2, false, 4.0, true},
                         Case{2, true, 0.0, true}}) {
        ScheduleWorld schedule;
        schedule.world->setSpeedMode(c.mode);
        schedule.world->setPaused(c.paused);
        const auto elapsed = schedule.world->update();
        const auto messages = schedule.objectMessages();
        ASSERT_EQ(messages.size(), 1u) << "mode " << c.mode;
        EXPECT_EQ(messages[0].kind, Kind::SetFastForwardSpeedRequest);
        EXPECT_EQ(messages[0].speed, c.speed) << "mode " << c.mode;
        EXPECT_EQ(elapsed.running, !c.paused);
        EXPECT_EQ(elapsed.paused, c.paused);
        EXPECT_FALSE(elapsed.reserved);
        EXPECT_EQ(elapsed.fourth, c.fastForward);
    }
}

TEST_F(WorldTest, APausedFrameTakesNoStepButProcessesAndInvalidatesMeasures) {
    ScheduleWorld schedule;
    World& world = *schedule.world;
    world.setPaused(true);
    // Queued before the frame, so its single run proves that update processes waiting work even
    // when no step is taken.
    world.updateService->updateAsync("animals", 0, {0, 0}, 1);
    const auto elapsed = world.update();
    EXPECT_EQ(world.stepCount, 0);
    EXPECT_EQ(elapsed.frame.days, 0.0);
    EXPECT_EQ(elapsed.total.days, 0.0);
    EXPECT_EQ(schedule.stepsOf("animals").size(), 1u) << "the update service ran once";
    // Measures is marked at level 1 but does not run in the paused frame, so the mark is still
    // there to read.
    EXPECT_EQ(world.updateService->getStore("measures").maxLevel(), 1);
    EXPECT_TRUE(schedule.stepsOf("measures").empty());
    world.setPaused(false);
    world.update();
    EXPECT_EQ(world.stepCount, 1);
}

TEST_F(WorldTest, AnEditMakesTheNextFrameTakeOneStep) {
    ScheduleWorld schedule;
    World& world = *schedule.world;
    world.setSpeedMode(2);
    world.update();
    // Kept as the base for the later counts, because the number of steps in a fast frame is not
    // fixed here. It must exceed 1, or the single step after the edit would look like an ordinary
    // frame.
    const std::int32_t fast = world.stepCount;
    ASSERT_GT(fast, 1) << "speed mode 2 starts from the learned count";
    WorldEdit edit;
    edit.object = std::int32_t(EditObject::Dirt);
    world.applyEdit(edit);
    EXPECT_TRUE(world.edited) << "the display recomputes its lighting";
    // This frame uses up the edit: it clears the flag and takes one step in spite of the speed
    // mode. With fast at 4, say, the count goes to 5, and the frame after must bring it to at
    // least 7.
    world.update();
    EXPECT_FALSE(world.edited);
    EXPECT_EQ(world.stepCount, fast + 1);
    world.update();
    EXPECT_GT(world.stepCount, fast + 2);
    const auto messages = schedule.objectMessages();
    EXPECT_TRUE(std::any_of(messages.begin(), messages.end(),
                            [](const auto& m) { return m.kind == Kind::ClearTransientObjectsRequest; }));
}

// The runner's frame records (a frame late) hold the steps to what the frame
// affords; where the steps fit, the world keeps its speed of one a frame.
TEST_F(WorldTest, FrameRecordsHoldTheStepsToTheFramesBudget) {
    struct Case {
        const char* name;
        double rest, step; // milliseconds of a frame besides the world, of a step
        int fewest, most;  // steps over 60 frames
    };
    // In the last row a step in every frame would cost too much, so it comes about every second
    // frame: 2 in the first two frames, then about 29 in the other 58, with one either way
    // allowed.
    const Case cases[] = {
        {"cheap steps keep the set speed", 5.0, 2.0, 60, 60},
        {"a slow frame whose share holds the step", 340.0, 59.0, 60, 60},
        // The first two frames have no record of their own yet.
        {"a slow frame and a step twice its share", 400.0, 200.0, 2 + 28, 2 + 30},
    };
    auto& repository = Util::Performance::Repository::instance();
    for (const Case& c : cases) {
        // Records live in a process-wide repository, so those of the previous case would otherwise
        // decide the first frames of this one.
        repository.clear();
        ScheduleWorld schedule;
        World& world = *schedule.world;
        for (int frame = 0; frame < 60; ++frame) {
            // The start time and the count are taken before update, so that the record carries
            // this frame's start and the difference gives its steps alone.
            const double start = double(Util::Performance::elapsedMicroseconds()) / 1000.0;
            const std::int32_t before = world.stepCount;
            const auto elapsed = world.update();
            const int steps = world.stepCount - before;
            ASSERT_LE(steps, 1) << c.name;
            EXPECT_NEAR(elapsed.frame.days, steps / 24.0, 1e-12) << c.name;
            // The durations are computed from the case, not measured, so the machine's real speed
            // does not enter the record. A frame without a step costs only its rest, which is what
            // lets a later frame afford one.
            const double spent = steps * c.step;
            repository.addFrame(start, c.rest + spent, spent, c.rest, spent, c.rest + spent, spent, c.rest, false,
                                {}, {});
        }
        EXPECT_GE(world.stepCount, c.fewest) << c.name;
        EXPECT_LE(world.stepCount, c.most) << c.name;
        EXPECT_NEAR(world.config.time.gameTime.days, world.stepCount / 24.0, 1e-9) << c.name;
    }
    // Leaves no invented frame times behind for later tests in the process.
    repository.clear();
}

TEST_F(WorldTest, LavaAndRainfallStrokesTakeTheirOwnRoads) {
    ScheduleWorld schedule;
    World& world = *schedule.world;
    WorldEdit rain;
    rain.object = std::int32_t(EditObject::Rainfall);
    // The rainfall stroke comes first, while singleStep, edited and the lava flow are still unset,
    // so the checks after it cannot be confused by what the lava stroke sets.
    world.applyEdit(rain);
    EXPECT_FALSE(world.singleStep) << "a rainfall stroke is no terrain edit";
    EXPECT_FALSE(world.edited);
    EXPECT_EQ(world.updateService->getStore("rainfall").maxLevel(), 1);
    EXPECT_FALSE(world.isLavaFlowing());
    WorldEdit lava;
    lava.object = std::int32_t(EditObject::Lava);
    world.applyEdit(lava);
    EXPECT_TRUE(world.isLavaFlowing());
    EXPECT_TRUE(world.singleStep);
    EXPECT_EQ(world.updateService->getStore("ice").maxLevel(), 2);
}

TEST_F(WorldTest, AnEditWithoutItsLayerIsDropped) {
    // Builds the world without its ice layer. The water edit is then refused as a whole: it
    // reports a soft failure and leaves singleStep unset, so no frame is cut to one step for it.
    ScheduleWorld schedule({}, "ice");
    World& world = *schedule.world;
    WorldEdit edit;
    edit.object = std::int32_t(EditObject::Water);
    world.applyEdit(edit);
    EXPECT_FALSE(world.singleStep);
    EXPECT_TRUE(assertReported("edit dropped: no layer ice"));
}

TEST_F(WorldTest, MissingStoresAreNamedBeforeAnyFrame) {
    ScheduleWorld schedule({"measures", "animals"});
    World& world = *schedule.world;
    try {
        world.startThreads();
        // FAIL returns from the test, so the checks below run only if startThreads has thrown.
        FAIL() << "started without its stores";
    } catch (const ::Exception& error) {
        const std::string text = error.what();
        // Both names must be in the one text, so the world has to gather what is missing and not
        // stop at the first store.
        EXPECT_NE(text.find("measures"), std::string::npos) << text;
        EXPECT_NE(text.find("animals"), std::string::npos) << text;
    }
    // update refuses too, before it counts a step or runs a store.
    EXPECT_THROW(world.update(), ::Exception);
    EXPECT_EQ(world.stepCount, 0);
    EXPECT_TRUE(schedule.runs.empty());
}

TEST_F(WorldTest, SettingsReachTheConfiguration) {
    ScheduleWorld schedule;
    World& world = *schedule.world;
    Simulation::Worlds::TemperatureSettings temperature;
    temperature.sealevelMeanTemperatureCelsiusPoints = {1.0f, 2.0f, 3.0f, 4.0f};
    temperature.annualTemperatureVariationCelsius = 7.0f;
    world.setTemperature(temperature);
    EXPECT_EQ(world.config.sealevelMeanTemperatureCelsiusPoints, temperature.sealevelMeanTemperatureCelsiusPoints);
    EXPECT_EQ(world.config.annualTemperatureVariationCelsius, 7.0f);
    // Setting the temperature also marks its store at level 2, so the new values lead to a
    // recomputation.
    EXPECT_EQ(world.updateService->getStore("temperature").maxLevel(), 2);

    const auto preset = Simulation::Data::Operations::SetRainfall::defaultOptions(2);
    world.setRainfall(preset);
    EXPECT_EQ(world.config.rainfall.attributeMappings, preset.attributeMappings);
    EXPECT_TRUE(world.config.rainfall.rainfallAdvancedMode);

    world.config.time.yearsPerCycle = 50;
    // The speed parameter is written during update, not when the configuration changes; 50 years
    // per cycle gives 0.5.
    world.update();
    EXPECT_FLOAT_EQ(Simulation::Data::simulationParameters().simulationSpeed, 0.5f);
    // The parameters are global, so the defaults go back for the tests that follow.
    Simulation::Data::simulationParameters() = Simulation::Data::SimulationParameters();
}

} // namespace
