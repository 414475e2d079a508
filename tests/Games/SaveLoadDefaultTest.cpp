// Saving and loading on the main road of the real play mode: a quick start
// into "default", the sidebar's save page, the load page's list and its
// details, loading (the play starts again with the saved world), a second
// save from the loaded game, and Escape over the open pages. Driven through
// window events, clicks placed from the laid out elements. Needs an X display
// (xvfb-run), tesseract and node.
#include "DefaultHarness.h"
#include "LoadSupport.h"
#include "SaveLoadSupport.h"

#include "Games/Components/Serialisation/Manager.h"
#include "Platform/Xaml/Panels.h"
#include "Simulation/Worlds/World.h"

#include <filesystem>

namespace {

using namespace DefaultTest;
using namespace SaveLoadSupport;
using Games::Components::Serialisation::Manager;

// The real play mode, entered by the developer's quick start.
class PlayHarness : public PageDriver<DefaultHarness> {
public:
    Manager& manager() {
        for (const auto& component : play().getComponents())
            if (auto* found = dynamic_cast<Manager*>(component.get()))
                return *found;
        throw std::logic_error("the play mode has no save manager");
    }

    template <typename T = Xaml::FrameworkElement>
    T* element(Xaml::FrameworkElement* page, const char* name) {
        return page ? page->FindName<T>(name) : nullptr;
    }

    // Types a name into the save page and presses its save button.
    void saveAs(const std::string& name) {
        open(SidebarButton::SAVE);
        RUNNER_CHECK(manager().getScreen() == Manager::Screen::Save);
        typeInto(element(manager().savePage(), "SaveFilename"), name);
        RUNNER_CHECK(manager().savePage()->getData().save().filename() == name);
    }
    void pressSave() {
        click(centreOf(element(manager().savePage(), "SaveButton")));
        frames(3);
    }

    // Opens the load page and clicks the row of a save; its entry, once selected.
    const Games::Components::Serialisation::Load::SavefileGUIData* selectSave(const std::string& title) {
        open(SidebarButton::LOAD);
        auto* page = manager().loadPage();
        auto& list = page->getData();
        auto* rows = element<Xaml::ItemsControl>(page, "SaveList");
        for (int i = 0; rows && i < list.getSavefiles()->Count(); ++i)
            if (list.getSavefiles()->Get(i)->getTitle() == title)
                if (auto* row = dynamic_cast<Xaml::FrameworkElement*>(rows->ContainerFromIndex(i)))
                    click(centreOf(row));
        frames(3);
        auto* entry = list.getSelectedSave();
        return entry && entry->getTitle() == title ? entry : nullptr;
    }
};

// A quick start into "default" over a small save of the game's own writer in
// the fallback's place, with analytics off.
[[noreturn]] void playQuickStart(std::function<void(PlayHarness&)> scenario) {
    Harness::before = [] {
        auto& config = Util::Config::instance();
        config.setBool("quickstart", true);
        config.setString("quickstart_game", "default");
        config.setAnalyticsEnabled(false);
        std::filesystem::create_directories(Util::Config::savesPath());
        LoadSupport::writeSave(Util::Config::savesPath() / Games::Default::fallbackSaveName, {64, 64});
    };
    Harness::scenario = [scenario](Harness& base) {
        auto& runner = static_cast<PlayHarness&>(base);
        runner.frames(20);
        scenario(runner);
    };
    runGame<PlayHarness>(playWindow);
}

class SaveLoadInPlay : public RunnerTest {};

TEST_F(SaveLoadInPlay, SaveListLoadAndSaveAgainThroughTheSidebar) {
    EXPECT_EXIT(playQuickStart([this](PlayHarness& runner) {
                    const auto saves = userFolder() / "saves";
                    const Games::Default* first = &runner.play();
                    RUNNER_CHECK(runner.play().getWorld()->size == glm::ivec2(64, 64));
                    RUNNER_CHECK(runner.play().getMode() == 1);

                    // Save under a typed name.
                    runner.saveAs("alpha");
                    runner.screenshot("default_save_page.png");
                    runner.pressSave();
                    RUNNER_CHECK(std::filesystem::exists(saves / "alpha.dhs"));
                    RUNNER_CHECK(runner.manager().getScreen() == Manager::Screen::None);
                    RUNNER_CHECK(runner.play().getWorld()->config.name == "alpha");
                    RUNNER_CHECK(runner.play().getMode() == 1);
                    runner.screenshot("default_save_done.png");

                    // The list shows it with its size, time stamp and thumbnail.
                    const auto* entry = runner.selectSave("alpha");
                    RUNNER_CHECK(runner.manager().getScreen() == Manager::Screen::Load);
                    RUNNER_CHECK(entry && entry->isValid() && entry->getSize() == "4km x 4km");
                    const Kit::Surface8u shot = capture(*runner.getWindow());
                    runner.screenshot("default_load_page.png");
                    auto* page = runner.manager().loadPage();
                    if (entry) {
                        checkDetailsRead(shot, *page, *entry);
                        RUNNER_CHECK(entry->getImage() !=
                                     Games::Components::Serialisation::Load::SavefileGUIData::noImage().GetPtr());
                    }
                    RUNNER_CHECK(showsTheThumbnailOf(shot, *page, saves / "alpha.dhs"));

                    // Escape closes the page; the next one reaches the pause menu.
                    runner.pressEscape();
                    runner.frames(2);
                    RUNNER_CHECK(runner.manager().getScreen() == Manager::Screen::None);
                    RUNNER_CHECK(runner.play().getMode() == 1);
                    runner.pressEscape();
                    runner.frames(2);
                    RUNNER_CHECK(runner.play().getMode() == 2);
                    runner.pressEscape();
                    // The pause menu fades out before the sidebar is reachable again.
                    runner.frames(30);
                    RUNNER_CHECK(runner.play().getMode() == 1);

                    // Load: the play starts again with the saved world, and it steps.
                    RUNNER_CHECK(runner.selectSave("alpha") != nullptr);
                    runner.click(runner.centreOf(runner.element(runner.manager().loadPage(), "LoadButton")));
                    runner.frames(3);
                    auto& loaded = runner.play();
                    RUNNER_CHECK(&loaded != first);
                    auto& world = *loaded.getWorld();
                    RUNNER_CHECK(world.config.name == "alpha" && world.size == glm::ivec2(64, 64));
                    RUNNER_CHECK(loaded.getMode() == 1 && !world.isPaused());
                    const int stepsBefore = world.stepCount;
                    for (int frame = 0; frame < 200 && world.stepCount == stepsBefore; ++frame)
                        runner.frames(1);
                    RUNNER_CHECK(world.stepCount > stepsBefore);

                    // A save made in the loaded game describes the same world.
                    runner.saveAs("beta");
                    runner.pressSave();
                    RUNNER_CHECK(std::filesystem::exists(saves / "beta.dhs"));
                    checkAlphaAndBeta(saves, true);
                }),
                ::testing::ExitedWithCode(0), "");
}

// While the save manager renders an export only it draws: with no page of
// its open, the frame is the sky the play mode clears to, without the land
// or the HUD; when the export ends they are back.
TEST_F(SaveLoadInPlay, AnExportInProgressKeepsTheSceneAndTheScreensOutOfTheFrame) {
    EXPECT_EXIT(playDefault([](DefaultHarness& runner) {
                    runner.enter();
                    runner.frames(10);
                    auto& play = runner.play();
                    Manager* manager = nullptr;
                    for (const auto& component : play.getComponents())
                        if (!manager)
                            manager = dynamic_cast<Manager*>(component.get());
                    RUNNER_CHECK(manager != nullptr);
                    if (!manager)
                        return;
                    const glm::vec3 sky{136.0f / 255.0f, 231.0f / 255.0f, 247.0f / 255.0f};
                    const glm::ivec2 middle = playWindow / 2;
                    // The land fills the middle of the view.
                    RUNNER_CHECK(!near(HudTest::pixelOf(capture(*runner.getWindow()), middle.x, middle.y), sky));
                    struct Step {
                        Util::Signal<bool>& signal;
                        bool capturing;
                        const char* screenshot;
                    };
                    for (const Step& step : {Step{manager->exportStarted, true, "default_exporting.png"},
                                             Step{manager->exportFinished, false, "default_export_done.png"}}) {
                        step.signal.emit(true);
                        RUNNER_CHECK(play.isCapturing() == step.capturing);
                        runner.frames(2);
                        const auto shot = capture(*runner.getWindow());
                        runner.screenshot(step.screenshot);
                        int skyPixels = 0;
                        for (int y = 0; y < playWindow.y; y += 16)
                            for (int x = 0; x < playWindow.x; x += 16)
                                skyPixels += near(HudTest::pixelOf(shot, x, y), sky) ? 1 : 0;
                        const int samples = (playWindow.x / 16) * (playWindow.y / 16);
                        std::fprintf(stderr, "capturing %d: %d of %d samples are sky\n", step.capturing, skyPixels,
                                     samples);
                        RUNNER_CHECK((skyPixels == samples) == step.capturing);
                    }
                }),
                ::testing::ExitedWithCode(0), "");
}

} // namespace
