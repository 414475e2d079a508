// The player's own files told in the game: a damaged config.json on the main
// menu and a damaged campaign.sav on the campaign page, each saying where the
// old file is kept, which is there before anything is saved. Screenshots:
// build/screenshots/file_notice_*.png. Needs an X display (xvfb-run).
#include "../MenuHarness.h"
#include "CampaignFiles.h"
#include "Games/Campaign.h"
#include "Games/Components/CampaignData/Component.h"
#include "Platform/Xaml/TextBlock.h"

using namespace RunnerHarness;
using namespace MenuTest;
using namespace CampaignFiles;

namespace {

class NoticeHarness : public MenuHarness {
public:
    NoticeHarness() { addGame<TestCampaign>("campaign"); }

    Games::Components::Campaign::GUIView* campaignPage() {
        auto* campaign = dynamic_cast<Games::Campaign*>(getGames().front().game.get());
        return campaign && campaign->getScreen() ? campaign->getScreen()->getPage().page : nullptr;
    }
};

template <typename Page>
bool noticeShown(Page* page) {
    auto* notice = page ? page->template FindName<Xaml::FrameworkElement>("FileNotice") : nullptr;
    auto* text = page ? page->template FindName<Xaml::TextBlock>("FileNoticeText") : nullptr;
    return notice && text && notice->GetIsVisible() && notice->GetViewBounds().height > 0 &&
           !text->GetLayout().glyphs.empty();
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

[[noreturn]] void playNotices(std::function<void(NoticeHarness&)> scenario) {
    Harness::scenario = [scenario](Harness& base) { scenario(static_cast<NoticeHarness&>(base)); };
    runGame<NoticeHarness>(menuWindow);
}

class FileNotices : public RunnerTest {};

TEST_F(FileNotices, ADamagedSettingsFileAndCampaignFileAreToldWhereTheyMatter) {
    // Written before the child's settings are read (it runs this body again).
    std::filesystem::create_directories(userFolder());
    writeBytes(userFolder() / "config.json", "{\"fullscreen\": \"0\", \"language\"");
    writeBytes(home / "campaign.sav", "not a campaign");
    EXPECT_EXIT(playNotices([this](NoticeHarness& runner) {
                    runner.settle();
                    const auto kept = userFolder() / "config.json.damaged";
                    RUNNER_CHECK(std::filesystem::exists(kept));
                    auto* menu = runner.menu().getPage().page;
                    auto* notice = menu ? menu->getData().getFileNotice() : nullptr;
                    RUNNER_CHECK(notice && notice->isVisible());
                    RUNNER_CHECK(notice && contains(notice->getText(), "default settings"));
                    RUNNER_CHECK(notice && contains(notice->getText(), "kept as " + kept.string()));
                    RUNNER_CHECK(noticeShown(menu));
                    runner.screenshot("file_notice_menu.png");
                    // Put away, it stays away.
                    runner.click(runner.centreOf(menu ? menu->FindName<Xaml::FrameworkElement>("FileNoticeClose")
                                                      : nullptr));
                    runner.settle();
                    RUNNER_CHECK(!noticeShown(menu));

                    // The campaign: the damaged progress is kept aside as soon as it is read.
                    keeper() = std::make_unique<Keeper>(home / "scenarios", home / "campaign.sav");
                    RUNNER_CHECK(readBytes(home / "campaign.sav.damaged") == "not a campaign");
                    runner.click(runner.itemCentre(1));
                    runner.settle();
                    auto* page = runner.campaignPage();
                    RUNNER_CHECK(page != nullptr);
                    auto* told = page ? page->getData().getFileNotice() : nullptr;
                    RUNNER_CHECK(told && contains(told->getText(), "starts afresh"));
                    RUNNER_CHECK(told &&
                                 contains(told->getText(), "kept as " + (home / "campaign.sav.damaged").string()));
                    RUNNER_CHECK(noticeShown(page));
                    runner.screenshot("file_notice_campaign.png");
                    keeper().reset();
                }),
                ::testing::ExitedWithCode(0), "");
}

// A damaged key bindings file is kept beside and told with the settings;
// a quick start that would pass the main menu by goes through it while there
// is something to tell.
TEST_F(FileNotices, ADamagedBindingsFileIsToldOnTheMenuEvenOnAQuickStart) {
    std::filesystem::create_directories(userFolder());
    writeBytes(userFolder() / "config.json", R"({"quickstart": "true", "quickstart_game": "sandbox"})");
    writeBytes(userFolder() / "input_mappings.nbt", "not bindings");
    EXPECT_EXIT(playNotices([this](NoticeHarness& runner) {
                    runner.settle();
                    RUNNER_CHECK(dynamic_cast<Games::Startup*>(runner.getGames().front().game.get()) != nullptr);
                    const auto kept = userFolder() / "input_mappings.nbt.damaged";
                    RUNNER_CHECK(readBytes(kept) == "not bindings");
                    auto* menu = runner.menu().getPage().page;
                    auto* notice = menu ? menu->getData().getFileNotice() : nullptr;
                    RUNNER_CHECK(notice && contains(notice->getText(), "key bindings could not be read"));
                    RUNNER_CHECK(notice && contains(notice->getText(), "kept as " + kept.string()));
                    RUNNER_CHECK(noticeShown(menu));
                    runner.screenshot("file_notice_bindings.png");
                }),
                ::testing::ExitedWithCode(0), "");
}

} // namespace
