// The autoplayers: which names make one, the commands they open with, the
// rounds of camera moves and edits they draw from the game's generator over
// a world, and edits reaching the world through the play mode's edit
// controls (over a game window: xvfb-run).
#include "Controls/WorldHarness.h"

#include "Games/Autoplay/EditCommand.h"
#include "Games/Autoplay/MenuCommands.h"
#include "Games/Autoplay/PlayCommands.h"
#include "Games/Autoplay/Player.h"
#include "Games/Autoplay/Random.h"
#include "Games/Autoplay/RandomView.h"
#include "Games/Autoplay/WaitCommand.h"
#include "Simulation/Worlds/EditCodes.h"
#include "Util/Random.h"

#include <algorithm>

namespace {

using namespace Games::Autoplay;

// Null means either that the index is past the queue's end or that the command there is of another
// kind. The pointer still belongs to the queue, so it holds only while that command stays queued.
template <typename T>
const T* commandAt(const Player& player, size_t index) {
    return index < player.getQueue().size() ? dynamic_cast<const T*>(player.getQueue()[index].get()) : nullptr;
}

// A player past its opening commands, as once the play mode is reached.
template <typename Base>
class Opened : public Base {
public:
    // The base constructor has already queued the opening commands when this runs. With the queue
    // emptied, the first step draws a round. The `this->` is needed because the base depends on
    // the template parameter.
    Opened() { this->queue.clear(); }
};

TEST(Autoplay, OnlyTheTwoScriptedNamesMakeAPlayer) {
    EXPECT_NE(dynamic_cast<Random*>(createPlayer("random").get()), nullptr);
    EXPECT_NE(dynamic_cast<RandomView*>(createPlayer("random_view").get()), nullptr);
    // Names match whole and exactly: a capital, a trailing space, a left-out underscore or only
    // part of a name gives null, as the empty name does.
    for (const char* name : {"", "Random", "random ", "randomview", "view"})
        EXPECT_EQ(createPlayer(name), nullptr) << "'" << name << "'";
}

TEST(Autoplay, PlayersOpenWithTheSandboxASampleTheSpeedAndTheErosionAndWaitForTheMenu) {
    struct Case {
        std::unique_ptr<Player> player;
        std::string sample;
        int erosion;
    };
    // The commands must come in this order, sandbox, sample, speed, erosion, since each is looked
    // up at a fixed index. Only the sample and the erosion index differ between the two players.
    Case cases[] = {{std::make_unique<Random>(), "test_world", 5}, {std::make_unique<RandomView>(), "Appalachia", 2}};
    for (Case& c : cases) {
        const Player& player = *c.player;
        ASSERT_EQ(player.getQueue().size(), 4u);
        EXPECT_NE(commandAt<StartSandboxCommand>(player, 0), nullptr);
        const auto* sample = commandAt<StartSampleCommand>(player, 1);
        EXPECT_TRUE(sample && sample->getSample() == c.sample);
        const auto* speed = commandAt<ChangeSpeedCommand>(player, 2);
        EXPECT_TRUE(speed && speed->getSpeed() == 3);
        const auto* erosion = commandAt<ChangeErosionCommand>(player, 3);
        EXPECT_TRUE(erosion && erosion->getIndex() == c.erosion);
        // Nothing acts before the main menu is there, however long it takes.
        Util::ObjectRegistry empty;
        // With an empty registry the first command cannot run, so it stays at the front and holds
        // back the three behind it; the count is still four after five steps.
        for (int frame = 0; frame < 5; ++frame)
            c.player->step(empty);
        EXPECT_EQ(player.getQueue().size(), 4u);
    }
}

class AutoplayRounds : public ::testing::Test {
protected:
    void SetUp() override { registry.add(world.world.get()); }
    // The engine is shared by the whole process, so the default seed is put back for tests that
    // run after this one.
    void TearDown() override { Util::reseedRandomEngine(Util::randomEngineSeed); }

    // 64 cells of 16 world units.
    DisplaySupport::DisplayWorld world{{64, 64}, 16};
    // Declared after the world, so it is destroyed first and the raw pointer added in SetUp does
    // not outlive the world.
    Util::ObjectRegistry registry;
};

TEST_F(AutoplayRounds, ARandomRoundLooksAtOnePointEditsThereAndWaits) {
    for (std::uint32_t seed : {310u, 7u, 12345u}) {
        SCOPED_TRACE(seed);
        Util::reseedRandomEngine(seed);
        Opened<Random> player;
        // The camera component is missing, so the first command holds the round in the queue.
        player.step(registry);
        const auto& queue = player.getQueue();
        // A round is two to five looks and edits followed by one wait. The lower bound also keeps
        // the `size() - 1` indexing below from wrapping.
        ASSERT_GE(queue.size(), 3u);
        ASSERT_LE(queue.size(), 6u);
        const auto* look = commandAt<SetCameraPositionCommand>(player, 0);
        ASSERT_NE(look, nullptr);
        const glm::vec2 point = look->getPosition();
        // The world is 64 cells of 16 units, 1024 a side, with the far edge left out.
        EXPECT_TRUE(point.x >= 0.0f && point.x < 1024.0f && point.y >= 0.0f && point.y < 1024.0f);
        // Stops before the last entry, which is the wait checked after the loop. Anything else
        // that is not a look must be an edit.
        for (size_t i = 0; i + 1 < queue.size(); ++i) {
            if (const auto* camera = commandAt<SetCameraPositionCommand>(player, i)) {
                EXPECT_EQ(camera->getPosition(), point);
                EXPECT_TRUE(camera->getDistance() >= 4.0f && camera->getDistance() < 4096.0f);
                continue;
            }
            const auto* edit = commandAt<EditCommand>(player, i);
            ASSERT_NE(edit, nullptr) << i;
            const auto& e = edit->getEdit();
            // The point lies on the ground plane: its second coordinate becomes the edit's z, and
            // the height stays 0.
            EXPECT_EQ(e.position, glm::vec3(point.x, 0.0f, point.y));
            EXPECT_TRUE(e.method >= 0 && e.method < 8);
            // The object codes are checked against the list of editable ones, not as a range.
            EXPECT_NE(std::find(Simulation::Worlds::editObjects.begin(), Simulation::Worlds::editObjects.end(),
                                Simulation::Worlds::EditObject(e.object)),
                      Simulation::Worlds::editObjects.end());
            EXPECT_TRUE(e.size >= 32.0f && e.size < 2048.0f);
            EXPECT_TRUE(e.magnitude >= 0.1f && e.magnitude < 16.0f);
            EXPECT_TRUE(edit->getDuration().seconds() >= 1.0 && edit->getDuration().seconds() < 10.0);
        }
        const auto* wait = commandAt<WaitCommand>(player, queue.size() - 1);
        ASSERT_NE(wait, nullptr);
        EXPECT_TRUE(wait->getDuration().seconds() >= 1.0 && wait->getDuration().seconds() < 5.0);
    }
}

// The first point's coordinates are the generator's first two outputs, x first.
TEST_F(AutoplayRounds, ARoundIsTheSameForTheSameGeneratorState) {
    // Reseeding inside the lambda starts both rounds from the same state; otherwise the second
    // would go on from where the first left the generator.
    const auto round = [this] {
        Util::reseedRandomEngine(Util::randomEngineSeed);
        auto player = std::make_unique<Opened<Random>>();
        player->step(registry);
        return player;
    };
    const auto first = round(), second = round();
    ASSERT_EQ(first->getQueue().size(), second->getQueue().size());
    std::mt19937 reference(Util::randomEngineSeed);
    // The shift keeps the top 24 of 32 bits, which a float holds exactly. An output of 2147483648
    // becomes 8388608, then 0.5, then 512; the largest becomes 16777215 and stays just under 1024.
    // Nothing is rounded, so the points can be compared for equality.
    const float x = float(reference() >> 8) / float(1 << 24) * 1024.0f;
    const float y = float(reference() >> 8) / float(1 << 24) * 1024.0f;
    EXPECT_EQ(commandAt<SetCameraPositionCommand>(*first, 0)->getPosition(), glm::vec2(x, y));
    for (size_t i = 0; i < first->getQueue().size(); ++i) {
        const auto* a = commandAt<EditCommand>(*first, i);
        const auto* b = commandAt<EditCommand>(*second, i);
        // Both rounds must have an edit at the same indices; looks and waits are null on both
        // sides and are passed over.
        ASSERT_EQ(a == nullptr, b == nullptr) << i;
        if (a) {
            EXPECT_TRUE(a->getEdit().method == b->getEdit().method && a->getEdit().size == b->getEdit().size);
        }
    }
}

TEST_F(AutoplayRounds, AViewRoundIsShortLooksThenOneLongOne) {
    Util::reseedRandomEngine(99);
    Opened<RandomView> player;
    player.step(registry);
    const auto& queue = player.getQueue();
    // Every look is paired with a wait, so the count is even: 4 entries are one short pair and the
    // long one, 30 are fourteen short pairs and the long one.
    ASSERT_EQ(queue.size() % 2, 0u);
    ASSERT_GE(queue.size(), 4u);
    ASSERT_LE(queue.size(), 30u);
    // Leaves out the last pair, whose distance and wait have ranges of their own. With 4 entries
    // only i = 0 is visited.
    for (size_t i = 0; i + 2 < queue.size(); i += 2) {
        const auto* look = commandAt<SetCameraPositionCommand>(player, i);
        const auto* wait = commandAt<WaitCommand>(player, i + 1);
        ASSERT_TRUE(look && wait) << i;
        EXPECT_TRUE(look->getDistance() >= 4.0f && look->getDistance() < 128.0f);
        EXPECT_TRUE(wait->getDuration().getMilliseconds() >= 1.0 && wait->getDuration().getMilliseconds() < 50.0);
    }
    const auto* last = commandAt<SetCameraPositionCommand>(player, queue.size() - 2);
    const auto* wait = commandAt<WaitCommand>(player, queue.size() - 1);
    ASSERT_TRUE(last && wait);
    EXPECT_TRUE(last->getDistance() >= 128.0f && last->getDistance() < 4096.0f);
    EXPECT_TRUE(wait->getDuration().seconds() >= 1.0 && wait->getDuration().seconds() < 2.0);
}

TEST(AutoplayWait, ANothingWaitEndsAtOnceAndALongOneDoesNot) {
    Util::ObjectRegistry registry;
    WaitCommand none(Util::Time::fromMilliseconds(0));
    EXPECT_TRUE(none.canRun(registry));
    EXPECT_TRUE(none.run(registry));
    WaitCommand hour(Util::Time::fromMinutes(60));
    EXPECT_FALSE(hour.run(registry));
    // Running it again must not finish it either; an hour is long enough that a slow machine
    // cannot reach the end.
    EXPECT_FALSE(hour.run(registry));
}

class AutoplayEdits : public BrushTest::Harness {};

TEST_F(AutoplayEdits, AnEditReachesTheWorldControlsEveryFrameUntilItsTimeIsUp) {
    if (!appWindow)
        GTEST_SKIP() << "no X display";
    Simulation::Worlds::WorldEdit edit;
    edit.method = 2;
    edit.object = 16;
    edit.magnitude = 3.5f;
    edit.size = 100.0f;
    edit.position = {300.0f, 0.0f, 400.0f};
    EditCommand command(edit, Util::Time::fromMinutes(60));
    ASSERT_TRUE(command.canRun(registry));
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_FALSE(command.run(registry));
    // Each run applies the edit once, so three unfinished runs leave three entries.
    ASSERT_EQ(brush->applied.size(), 3u);
    for (const auto& applied : brush->applied)
        EXPECT_TRUE(applied.method == 2 && applied.object == 16 && applied.magnitude == 3.5f &&
                    applied.size == 100.0f && applied.position == edit.position);

    // A negative duration is over before the first run, yet that run still applies the edit once
    // before reporting it finished, making four.
    EditCommand quick(edit, Util::Time::fromMilliseconds(-1));
    EXPECT_TRUE(quick.run(registry));
    EXPECT_EQ(brush->applied.size(), 4u);
}

TEST_F(AutoplayEdits, AnEditWaitsWhileThereAreNoWorldControls) {
    if (!appWindow)
        GTEST_SKIP() << "no X display";
    Util::ObjectRegistry withoutControls;
    // The duration is zero, so it is the missing controls and not the time that keep the command
    // from finishing.
    EditCommand command(Simulation::Worlds::WorldEdit{}, Util::Time::fromMilliseconds(0));
    EXPECT_FALSE(command.canRun(withoutControls));
    EXPECT_FALSE(command.run(withoutControls));
    EXPECT_TRUE(brush->applied.empty());
}

} // namespace
