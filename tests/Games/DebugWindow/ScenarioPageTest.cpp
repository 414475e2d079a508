// The debug window's scenario page: the chooser until a scenario is loaded,
// then the editor, whose fields write straight into the record it starts.
#include "Display/SceneWorld.h"
#include "Games/Campaign/CampaignFiles.h"
#include "Games/DebugWindow/DebugPages.h"
#include "Games/DebugWindow/PageDriver.h"
#include "Games/SandboxSupport.h"
#include "Games/DebugPages/Scenario.h"
#include "Simulation/Worlds/World.h"
#include "Util/Config.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using Graphics::GUI::Interfaces::Debug::Scenario;
using SandboxSupport::RecordingController;

TEST(ScenarioPrerequisites, TheTextSplitsAtEveryBlankAndDropsOnlyAFinalEmptyPiece) {
    struct Case {
        const char* text;
        std::vector<std::string> ids;
    };
    // Every blank ends a piece, so neighbouring blanks give empty ids. " a  b " splits into "",
    // "a", "", "b" and a last "", and only that last one is dropped; the leading and middle ones
    // stay.
    const Case cases[] = {
        {"", {}},
        {"first", {"first"}},
        {"first second", {"first", "second"}},
        {" a  b ", {"", "a", "", "b"}},
        {"a ", {"a"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Scenario::splitPrerequisites(c.text), c.ids) << '"' << c.text << '"';
}

class ScenarioPageTest : public DebugPages::DebugPageTest {
protected:
    ScenarioPageTest() {
        // This choice is reached without a page object and so outlives each page; it is reset here
        // so that a test does not start with the button an earlier one chose.
        Scenario::chosenButton() = 0;
        auto description = CampaignFiles::scenario("debug_page", 4, {"before"});
        CampaignFiles::writeScenarioFile(home.path() / "debug_page.dhs", description, {8, 8});
    }

    // The order of these members matters: the page is built on the runner and the world, and the
    // driver on the page, so each is made after what it refers to and destroyed before it.
    std::unique_ptr<Simulation::Worlds::World> world = SceneSupport::makeSceneWorld(settings, {64, 64});
    RecordingController runner;
    Scenario page{window, runner, registry, *world};
    PageDriver driver{page};
};

TEST_F(ScenarioPageTest, ShowsTheChooserUntilAScenarioIsLoadedThenEditsItsRecordAndStartsIt) {
    EXPECT_TRUE(driver.shows("Load Scenario")) << driver.shown();
    page.loadScenario(home.path() / "debug_page.dhs");
    // The page changes what it shows when it is drawn, so a frame has to pass before looking for
    // the chooser again.
    driver.frame();
    EXPECT_FALSE(driver.shows("Load Scenario")) << driver.shown();
    // A reference into the page's own record, so the checks below see each edit without fetching
    // it again.
    auto& description = *page.getGameData().scenario;
    EXPECT_EQ(description.id, "debug_page");

    // Every edit of the id rewrites the keys and the file the scenario saves to.
    driver.type({"Unique Id"}, "renamed");
    EXPECT_EQ(description.id, "renamed");
    EXPECT_EQ(description.titleKey, "MISSION_TITLE_renamed");
    EXPECT_EQ(description.path, Util::Config::assetsPath() / "scenarios" / "renamed.dhs");
    // An id that would leave the scenarios folder is refused with a reason.
    driver.type({"Unique Id"}, "../out");
    EXPECT_EQ(description.id, "renamed");
    EXPECT_FALSE(page.getFailure().empty());

    driver.type({"Scenario Description", "Prerequisites"}, " a  b ");
    // The field goes by the same splitting rule as splitPrerequisites, so the empty ids reach the
    // record too.
    EXPECT_EQ(description.prerequisiteScenarios, (std::vector<std::string>{"", "a", "", "b"}));

    driver.choose({"Rewards", "Button"}, 50, "VIEW_CINEMATIC");
    driver.click({"Rewards", "Add"});
    // Has to stop the test on failure, because back() on an empty vector is undefined.
    ASSERT_FALSE(description.rewards.empty());
    EXPECT_EQ(description.rewards.back().button, 50);
    EXPECT_TRUE(description.rewards.back().visible);

    driver.click({"Start Scenario"});
    // The recording controller only keeps the request, so what the page asked for can be examined
    // without a game being started.
    ASSERT_EQ(runner.requests.size(), 1u);
    // The request carries its data by a base type; the cast gives null for any other kind, and the
    // assertion below stops the test before it is used.
    auto started = std::dynamic_pointer_cast<Games::Components::GameData>(runner.requests.back().value.sharedData);
    ASSERT_TRUE(started && started->scenario);
    // The edited id arrives, which shows that the request carries the record the fields wrote to
    // and not the one in the file.
    EXPECT_EQ(started->scenario->id, "renamed");
    EXPECT_EQ(runner.requests.back().value.name, "default");
}

} // namespace
