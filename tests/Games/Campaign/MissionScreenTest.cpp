// The campaign mode's mission screen in the real runner: the missions of a
// campaign folder of the test's own, what a locked one shows, starting a
// mission and going back. Screenshots: build/screenshots/campaign_*.png.
// Needs an X display (xvfb-run).
#include "../MenuHarness.h"
#include "CampaignFiles.h"
#include "Games/Campaign.h"
#include "Games/Components/CampaignData/Component.h"
#include "Games/Components/GameData.h"
#include "Games/Components/GameUI/SidebarButton.h"
#include "Games/Startup.h"
#include "Platform/Xaml/Selector.h"
#include "Util/Assert.h"

using namespace RunnerHarness;
using namespace MenuTest;
using namespace CampaignFiles;
using B = Games::Components::GameUI::SidebarButton;

namespace {

inline const glm::vec3 green{0, 1, 0};

class CampaignHarness : public MenuHarness {
public:
    CampaignHarness() {
        addGame<TestCampaign>("campaign");
        // The name "default" is taken by a ColourMode, so a started mission lands in a mode whose
        // name and shared data a test can read.
        addGame("default", [](Games::Controller& c) { return std::make_shared<ColourMode>(c, "default", green); });
    }

    Games::Campaign& campaign() { return dynamic_cast<Games::Campaign&>(*getGames().front().game); }
    Games::Components::Campaign::GUIView& page() { return *campaign().getScreen()->getPage().page; }
    Games::Components::Campaign::GUIData& data() { return page().getData(); }
    template <typename T = Xaml::FrameworkElement>
    T* element(const char* name) {
        return page().FindName<T>(name);
    }
    // False for a name that is not found as well as for a hidden element. A check that something
    // is not shown therefore means most after an earlier check that it was shown.
    bool shown(const char* name) { return element(name) && element(name)->GetIsVisible(); }

    // Switches with null shared data, then settles so that the page can be queried. The keeper has
    // to be in place before this call.
    void openCampaign() {
        request(Games::Controller::requestSwitch, {nullptr, "campaign", Util::Time()});
        settle();
    }
};

ScenarioButton power(B id, bool visible = true) { return {static_cast<std::int32_t>(id), visible}; }

// Three missions: the first open and bringing tools, the second waiting for
// it, the third with its file gone after the campaign was read.
void makeCampaign() {
    // A path cannot be built from a null pointer, so the variable must be set before this runs.
    const std::filesystem::path home = std::getenv("DURNHOLT_RUNNER_TEST_HOME");
    const auto folder = home / "scenarios";
    std::filesystem::create_directories(folder);
    auto fjords = scenario("fjords", 1);
    // Three powers are given but the mill is marked not visible, so the screen is expected to list
    // two rewards: the farm and the lumberjack.
    fjords.newPowers = {power(B::BUILD_FARM), power(B::BUILD_LUMBERJACK), power(B::BUILD_MILL, false)};
    fjords.restrictions = {power(B::EDIT_LAVA)};
    writeScenarioFile(folder / "fjords.dhs", fjords, {8, 8});
    // Names fjords as its prerequisite, which keeps it locked as long as fjords is not completed.
    writeScenarioFile(folder / "desert.dhs", scenario("desert", 2, {"fjords"}));
    writeScenarioFile(folder / "islands.dhs", scenario("islands", 3));
    // The keeper must be built while all three files exist. Removing islands.dhs first would leave
    // two missions, and the failed load could not be provoked.
    keeper() = std::make_unique<Keeper>(folder, home / "campaign.sav");
    std::filesystem::remove(folder / "islands.dhs");
}

// Matches only the start of a reported text, since rfind with position 0 can find nothing further
// along. A caller can thus give the fixed part of a message and leave out the detail that follows
// it.
bool reported(const std::string& text) {
    const auto texts = Util::reportedAssertTexts();
    return std::any_of(texts.begin(), texts.end(), [&](const std::string& seen) { return seen.rfind(text, 0) == 0; });
}

// Stores the set-up and the test's steps as the harness scenario, then hands over to the runner
// and does not return, so it belongs inside EXPECT_EXIT. With `empty` set, the keeper gets a
// folder that is not created here, which gives a campaign without missions.
[[noreturn]] void playCampaign(std::function<void(CampaignHarness&)> scenario, bool empty = false) {
    // Captured by value: the stored function must not refer to this call's parameters.
    Harness::scenario = [scenario, empty](Harness& base) {
        if (empty) {
            const std::filesystem::path home = std::getenv("DURNHOLT_RUNNER_TEST_HOME");
            keeper() = std::make_unique<Keeper>(home / "no scenarios", home / "campaign.sav");
        } else {
            makeCampaign();
        }
        // The unchecked cast is valid only because the game below is run with CampaignHarness; the
        // two types have to be changed together.
        auto& runner = static_cast<CampaignHarness&>(base);
        runner.openCampaign();
        scenario(runner);
        // The keeper lives outside this function, so it is released here, after the last step that
        // uses the screen.
        keeper().reset();
    };
    runGame<CampaignHarness>(menuWindow);
}

class MissionScreen : public RunnerTest {};

} // namespace

// Takes one screen through an open, a locked and a broken mission before a start that works. The
// order matters, because the successful start replaces the campaign and ends the use of its page.
// EXPECT_EXIT runs it in a child process, and the empty pattern accepts any error output, so the
// exit code decides.
TEST_F(MissionScreen, ListsTheCampaignAndStartsOnlyAnOpenMission) {
    EXPECT_EXIT(playCampaign([](CampaignHarness& runner) {
                    auto& data = runner.data();
                    auto* missions = data.getMissions();
                    RUNNER_CHECK(missions->Count() == 3);
                    auto* fjords = missions->Get(0);
                    // Nothing has been clicked yet: the screen itself preselects the first
                    // mission.
                    RUNNER_CHECK(data.getSelectedMission() == fjords);
                    RUNNER_CHECK(fjords->getId() == "fjords" && fjords->getPlayable() && !fjords->getCompleted());
                    RUNNER_CHECK(fjords->getRewards()->Count() == 2 && fjords->getRewardsVisible());
                    RUNNER_CHECK(fjords->getRestrictions()->Count() == 1 && fjords->getRestrictionsVisible());
                    RUNNER_CHECK(fjords->getRewards()->Get(0)->getName() == "BUILD_FARM");
                    RUNNER_CHECK(fjords->getRewards()->Get(0)->getDescription() == "Farms, for food.");
                    RUNNER_CHECK(!missions->Get(1)->getPlayable() && !missions->Get(1)->getRewardsVisible());
                    RUNNER_CHECK(runner.shown("StartMission"));
                    runner.screenshot("campaign_missions.png");

                    // A click on the second card selects it; its start button goes.
                    auto* list = runner.element<Xaml::ListBox>("Missions");
                    // Checked before use because the next step calls through this pointer.
                    RUNNER_CHECK(list != nullptr);
                    runner.click(runner.centreOf(dynamic_cast<Xaml::FrameworkElement*>(list->ContainerFromIndex(1))));
                    runner.settle();
                    RUNNER_CHECK(data.getSelectedMission() == missions->Get(1));
                    RUNNER_CHECK(!runner.shown("StartMission"));
                    runner.screenshot("campaign_locked.png");

                    // A mission whose file is gone is reported and the screen stays.
                    data.setSelectedMission(missions->Get(2));
                    runner.settle();
                    // Islands has no prerequisite, so it can be started although its file was
                    // removed; the load fails only at this click.
                    runner.click(runner.centreOf(runner.element("StartMission")));
                    runner.update();
                    RUNNER_CHECK(reported("failed to load scenario islands: "));
                    RUNNER_CHECK(dynamic_cast<Games::Campaign*>(runner.getGames().front().game.get()));

                    // Selecting fjords again after the failure also shows that a failed start does
                    // not block the next one.
                    data.setSelectedMission(fjords);
                    runner.settle();
                    runner.click(runner.centreOf(runner.element("StartMission")));
                    runner.update();
                    runner.draw();
                    // A size of one means the play mode took the campaign's place and was not
                    // stacked on top of it.
                    RUNNER_CHECK(runner.getGames().size() == 1);
                    auto* started = dynamic_cast<ColourMode*>(runner.getGames().front().game.get());
                    RUNNER_CHECK(started && started->name == "default");
                    // The shared data carries the mission into the play mode: its scenario with id
                    // and path, and a world that is already filled. The null guards here and below
                    // turn a wrong mode into failed checks instead of a crash.
                    auto gameData = started ? std::dynamic_pointer_cast<Games::Components::GameData>(started->sharedData)
                                            : nullptr;
                    RUNNER_CHECK(gameData && gameData->scenario && gameData->scenario->id == "fjords");
                    RUNNER_CHECK(gameData && gameData->world && *gameData->world);
                    // The test's scenario names no start view, so the play mode keeps its own.
                    RUNNER_CHECK(gameData && !gameData->settings);
                    RUNNER_CHECK(gameData && gameData->scenario &&
                                 gameData->scenario->path.filename() == "fjords.dhs");
                }),
                ::testing::ExitedWithCode(0), "");
}

// Leaves the screen by both routes, the Back button and the Escape key. The campaign is reopened
// in between, which also shows that it can be entered again after being left.
TEST_F(MissionScreen, BackAndEscapeReturnToTheMainMenu) {
    EXPECT_EXIT(playCampaign([](CampaignHarness& runner) {
                    runner.click(runner.centreOf(runner.element("Back")));
                    runner.update();
                    RUNNER_CHECK(dynamic_cast<Games::Startup*>(runner.getGames().front().game.get()));
                    runner.openCampaign();
                    RUNNER_CHECK(dynamic_cast<Games::Campaign*>(runner.getGames().front().game.get()));
                    runner.pressEscape();
                    runner.update();
                    RUNNER_CHECK(dynamic_cast<Games::Startup*>(runner.getGames().front().game.get()));
                }),
                ::testing::ExitedWithCode(0), "");
}

// A fifth of a second is 12 frames at sixty a second. The test looks after 11 frames, when the
// page must still be visible, and after 13, when it must be gone, so rounding around the twelfth
// frame cannot upset it.
TEST_F(MissionScreen, HidingFadesForAFifthOfASecond) {
    EXPECT_EXIT(playCampaign([](CampaignHarness& runner) {
                    auto* screen = runner.campaign().getScreen();
                    RUNNER_CHECK(screen->isVisible());
                    screen->setVisible(false);
                    for (int i = 0; i < 11; ++i)
                        screen->updateTree(Simulation::Data::TimeElapsed::fixedFrame());
                    RUNNER_CHECK(screen->isVisible() && screen->getPage().visible);
                    screen->setVisible(true);
                    // 11 frames of hiding and these 20 make 31, well past the fade, so a hide that
                    // was still counting would have finished by now.
                    for (int i = 0; i < 20; ++i)
                        screen->updateTree(Simulation::Data::TimeElapsed::fixedFrame());
                    // Showing again cancels the hide.
                    RUNNER_CHECK(screen->isVisible());
                    screen->setVisible(false);
                    for (int i = 0; i < 13; ++i)
                        screen->updateTree(Simulation::Data::TimeElapsed::fixedFrame());
                    RUNNER_CHECK(!screen->isVisible() && !screen->getPage().visible);
                }),
                ::testing::ExitedWithCode(0), "");
}

// With no missions the selection is null, and starting must cope with that.
TEST_F(MissionScreen, AnEmptyCampaignStartsNothing) {
    EXPECT_EXIT(playCampaign(
                    [](CampaignHarness& runner) {
                        RUNNER_CHECK(runner.data().getMissions()->Count() == 0);
                        RUNNER_CHECK(runner.data().getSelectedMission() == nullptr);
                        runner.screenshot("campaign_empty.png");
                        // The call returns true although there is nothing to start, so the return
                        // value alone does not tell that a mission began. The check after the
                        // update shows the campaign still in front.
                        RUNNER_CHECK(runner.campaign().startMission(true));
                        runner.update();
                        RUNNER_CHECK(dynamic_cast<Games::Campaign*>(runner.getGames().front().game.get()));
                    },
                    true),
                ::testing::ExitedWithCode(0), "");
}
