// A scenario's buttons applied to the real HUD's sidebar: the items without a
// button are ignored, and an item tells its page only of a real change.
// Needs an X display (xvfb-run).
#include "../HudHarness.h"
#include "CampaignFiles.h"
#include "Games/Components/CampaignData/Component.h"

using namespace RunnerHarness;
using namespace HudTest;
using Keeper = Games::Components::CampaignData::Component;
using B = Games::Components::GameUI::SidebarButton;

namespace {

class ScenarioButtons : public RunnerTest {};

} // namespace

// Applies the same states twice and counts the "enabled" notifications of each item: the first
// pass may raise one where the state changes, the second none at all.
TEST_F(ScenarioButtons, AScenariosRestrictionsReachTheSidebarOnce) {
    EXPECT_EXIT(playHud([](HudHarness& runner) {
                    const std::filesystem::path home = std::getenv("DURNHOLT_RUNNER_TEST_HOME");
                    std::filesystem::create_directories(home / "scenarios");
                    auto restricted = CampaignFiles::scenario("fjords", 1);
                    restricted.restrictions = {{int(B::EDIT_MATERIAL), true}, {int(B::BUILD_PORT), true}};
                    CampaignFiles::writeScenarioFile(home / "scenarios" / "fjords.dhs", restricted);
                    // Built after the scenario file is written, because the keeper reads the
                    // folder when it is constructed.
                    const Keeper keeper(home / "scenarios", home / "campaign.sav");
                    auto states = keeper.buttonStatesFor(keeper.getScenarios().at(0));
                    // Ids -3 and 60 are outside the range searched below. They are there to show
                    // that setButtonStates passes over entries that have no item.
                    states[-3] = false;
                    states[60] = false;

                    auto& sidebar = runner.sidebar();
                    std::map<B, int> raised;
                    std::vector<Xaml::Ptr<GameUI::SidebarItem>> items;
                    for (int id = 0; id <= 50; ++id)
                        if (auto* item = sidebar.findItem(static_cast<B>(id))) {
                            items.emplace_back(item);
                            // The id is copied, since the loop variable changes, but the counter
                            // is shared by reference and so has to outlive the calls to
                            // setButtonStates.
                            item->AddPropertyChangedHandler([&raised, id](Xaml::BaseObject&, const std::string& property) {
                                if (property == "enabled")
                                    ++raised[static_cast<B>(id)];
                            });
                        }
                    sidebar.setButtonStates(states);
                    // The first buttons of a new player stay; the rest of the tree closes.
                    for (const auto& item : items) {
                        const B id = item->getId();
                        // at() throws for a missing key, so this also demands that the keeper
                        // gives a state for each item found.
                        const bool open = states.at(int(id));
                        RUNNER_CHECK(item->isEnabled() == open);
                        // The items start enabled. One that stays open has not changed and raises
                        // nothing; one that closes raises exactly once.
                        RUNNER_CHECK(raised[id] == (open ? 0 : 1));
                    }
                    RUNNER_CHECK(!sidebar.findItem(B::EDIT_MATERIAL)->isEnabled());
                    RUNNER_CHECK(sidebar.findItem(B::EDIT)->isEnabled());

                    // Needed before the empty check: reading raised[id] above inserted a zero
                    // entry even for items that raised nothing.
                    raised.clear();
                    sidebar.setButtonStates(states);
                    RUNNER_CHECK(raised.empty());
                    runner.frames(3);
                    runner.screenshot("campaign_sidebar_states.png");
                }),
                ::testing::ExitedWithCode(0), "");
}
