// Saving and loading on the main road of the real play mode: a quick start
// into "default", the sidebar's save page, the load page's list and its
// details, loading (the play starts again with the saved world), a second
// save from the loaded game, and Escape over the open pages. Driven through
// window events, clicks placed from the laid out elements. Needs an X display
// (xvfb-run), tesseract and node.
#include "DefaultHarness.h"
#include "LoadSupport.h"
#include "SaveLoadSupport.h"
#include "Campaign/CampaignFiles.h"

#include "Games/Components/Serialisation/Manager.h"
#include "Games/Components/Serialisation/Save/GUIView.h"
#include "Games/Components/Serialisation/Save/MinecraftData.h"
#include "Games/Components/GameUI/Toolbar.h"
#include "Display/Manager.h"
#include "Graphics/Window.h"
#include "Util/Input/Mappings.h"
#include "Platform/Xaml/Panels.h"
#include "Platform/Xaml/Selector.h"
#include "Simulation/Worlds/Serialisation/SaveData.h"
#include "Simulation/Worlds/World.h"
#include "Util/Assert.h"
#include "Support/WaitUntil.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>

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

    // Opens the save page and types a name into it.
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

[[noreturn]] void playQuickStart(std::function<void(PlayHarness&)> scenario) {
    SaveLoadSupport::playQuickStart<PlayHarness>(std::move(scenario));
}

class SaveLoadInPlay : public RunnerTest {};

TEST_F(SaveLoadInPlay, SaveListLoadAndSaveAgainThroughTheSidebar) {
    EXPECT_EXIT(playQuickStart([this](PlayHarness& runner) {
                    const auto saves = userFolder() / "saves";
                    const Games::Default* first = &runner.play();
                    RUNNER_CHECK(runner.play().getWorld()->size == glm::ivec2(64, 64));
                    RUNNER_CHECK(runner.play().getMode() == 1);

                    // Escape while typing a name closes the page and saves nothing.
                    runner.saveAs("draft");
                    runner.pressEscape();
                    runner.frames(2);
                    RUNNER_CHECK(runner.manager().getScreen() == Manager::Screen::None);
                    RUNNER_CHECK(runner.play().getMode() == 1);
                    RUNNER_CHECK(!std::filesystem::exists(saves / "draft.dhs"));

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
                    auto& pause = runner.component<PauseMenu::Component>();
                    for (int frame = 0; frame < 60 && (pause.isVisible() || pause.hidePending()); ++frame)
                        runner.frames(1);
                    RUNNER_CHECK(runner.play().getMode() == 1 && !pause.isVisible());

                    // Load: the play starts again with the saved world, and it steps.
                    RUNNER_CHECK(runner.selectSave("alpha") != nullptr);
                    runner.click(runner.centreOf(runner.element(runner.manager().loadPage(), "LoadButton")));
                    runner.frames(3);
                    auto& loaded = runner.play();
                    RUNNER_CHECK(&loaded != first);
                    auto& world = *loaded.getWorld();
                    RUNNER_CHECK(world.config.name == "alpha" && world.size == glm::ivec2(64, 64));
                    RUNNER_CHECK(loaded.getMode() == 1 && !world.isPaused());
                    // Close over the land the view holds the world still: the
                    // player draws back with the wheel until it runs.
                    const auto& levels = loaded.getRegistry().get<Display::Manager>().levelOfDetail;
                    const glm::ivec2 middle = runner.getWindow()->getSize() / 2;
                    const int stepsBefore = world.stepCount;
                    framesUntil([&] { return world.stepCount != stepsBefore; },
                                [&] {
                                    if (levels.closeUpChunksVisible) {
                                        Kit::MouseEvent event(runner.getWindow().get(), 0, middle, 0, -1.0f, 0);
                                        runner.getWindow()->getSignalMouseWheel().emitEvent(event);
                                    }
                                    runner.frames(1);
                                });
                    RUNNER_CHECK(world.stepCount > stepsBefore);

                    // A save made in the loaded game describes the same world.
                    runner.saveAs("beta");
                    runner.pressSave();
                    RUNNER_CHECK(std::filesystem::exists(saves / "beta.dhs"));
                    checkAlphaAndBeta(saves, true);
                }),
                ::testing::ExitedWithCode(0), "");
}

// A world the player stopped (the pause key) and saved comes back stopped
// when loaded, and the toolbar says whose pause it is.
TEST_F(SaveLoadInPlay, AWorldSavedPausedIsLoadedPaused) {
    EXPECT_EXIT(playQuickStart([](PlayHarness& runner) {
                    // The pause key's action, through the window's input as its keys arrive.
                    const auto pauseKey = [&runner] {
                        runner.play().getRegistry().get<Graphics::Window>().getInput().keyDown.emit(
                            Util::Input::mappings().at(Util::Input::Action::PauseToggle1));
                    };
                    pauseKey();
                    runner.frames(2);
                    RUNNER_CHECK(runner.play().getWorld()->isPaused());
                    runner.saveAs("still");
                    runner.pressSave();
                    const auto record = Saves::load(Util::Config::savesPath() / "still.dhs", Saves::ReadMode::Full);
                    RUNNER_CHECK(record.world.paused);

                    RUNNER_CHECK(runner.selectSave("still") != nullptr);
                    runner.click(runner.centreOf(runner.element(runner.manager().loadPage(), "LoadButton")));
                    runner.frames(3);
                    auto& loaded = runner.play();
                    auto& world = *loaded.getWorld();
                    RUNNER_CHECK(world.config.name == "still");
                    RUNNER_CHECK(loaded.getMode() == 1 && world.isPaused());
                    // Close over the land the view would hold it as well, and
                    // say so over the player's pause: the player draws back
                    // with the wheel first.
                    const auto& levels = loaded.getRegistry().get<Display::Manager>().levelOfDetail;
                    const glm::ivec2 middle = runner.getWindow()->getSize() / 2;
                    untilTheViewHasTheLand(loaded, [&] { runner.frames(1); });
                    for (int notch = 0; notch < 60 && levels.closeUpChunksVisible; ++notch) {
                        Kit::MouseEvent event(runner.getWindow().get(), 0, middle, 0, -1.0f, 0);
                        runner.getWindow()->getSignalMouseWheel().emitEvent(event);
                        runner.frames(2);
                    }
                    RUNNER_CHECK(!levels.closeUpChunksVisible);
                    const int stepsBefore = world.stepCount;
                    runner.frames(30);
                    RUNNER_CHECK(world.isPaused() && world.stepCount == stepsBefore);
                    auto* toolbar = runner.hud().getView()->getData().getToolbar();
                    RUNNER_CHECK(toolbar->getPauseNote() == "Paused by you" && toolbar->isPauseNoted());
                    runner.screenshot("default_loaded_paused.png");
                    // The pause key runs it again, as in the game it was saved from.
                    pauseKey();
                    framesUntil([&] { return world.stepCount != stepsBefore; }, [&] { runner.frames(1); });
                    RUNNER_CHECK(!world.isPaused() && world.stepCount > stepsBefore);
                }),
                ::testing::ExitedWithCode(0), "");
}

// Of a picture's pixels, every 16th each way and outside a rectangle: how
// many there are, and how many of them are near a colour.
struct Samples {
    int taken = 0;
    int near = 0;
};
Samples samplesNear(const Kit::Surface8u& shot, glm::vec3 colour, const Xaml::Rect& outside = {}) {
    Samples samples;
    for (int y = 0; y < shot.getHeight(); y += 16)
        for (int x = 0; x < shot.getWidth(); x += 16) {
            if (outside.Contains({float(x), float(y)}))
                continue;
            ++samples.taken;
            samples.near += MenuTest::near(HudTest::pixelOf(shot, x, y), colour) ? 1 : 0;
        }
    return samples;
}

// While the save manager renders an export only it draws, over the sky the
// play mode clears to: its open page shows, the land and the HUD do not; with
// no page open the frame is the bare sky. When the export ends they are back.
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
                    const auto shoot = [&](const char* name) {
                        runner.frames(2);
                        runner.screenshot(name);
                        return capture(*runner.getWindow());
                    };

                    // A page of the manager open: outside its panel the frame is the
                    // sky under the page's shade, one colour throughout.
                    runner.component<GameUI::Component>().sidebar()->saveClicked.emit(true);
                    manager->exportStarted.emit(true);
                    RUNNER_CHECK(play.isCapturing());
                    Kit::Surface8u shot = shoot("default_exporting_page.png");
                    auto* panel = manager->savePage()->FindName<Xaml::FrameworkElement>("SavePanel");
                    RUNNER_CHECK(panel != nullptr);
                    if (panel) {
                        const Xaml::Rect r = panel->GetViewBounds();
                        const glm::ivec2 corner{4, playWindow.y - 4};
                        const glm::vec3 shade = glm::vec3(HudTest::pixelOf(shot, corner.x, corner.y)) / 255.0f;
                        const Samples shaded = samplesNear(shot, shade, r);
                        std::fprintf(stderr, "exporting with the page: %d of %d samples outside its panel shaded\n",
                                     shaded.near, shaded.taken);
                        RUNNER_CHECK(!near(glm::ivec3(shade * 255.0f), sky));
                        RUNNER_CHECK(shaded.near == shaded.taken);
                        const glm::ivec2 middle = runner.centreOf(panel);
                        RUNNER_CHECK(!near(HudTest::pixelOf(shot, middle.x, middle.y), shade));
                    }

                    // No page open: the bare sky.
                    manager->close();
                    shot = shoot("default_exporting.png");
                    const Samples bare = samplesNear(shot, sky);
                    RUNNER_CHECK(bare.near == bare.taken);

                    // The export ends: the land and the HUD are back.
                    manager->exportFinished.emit(true);
                    RUNNER_CHECK(!play.isCapturing());
                    shot = shoot("default_export_done.png");
                    const Samples after = samplesNear(shot, sky);
                    std::fprintf(stderr, "after the export %d of %d samples are sky\n", after.near, after.taken);
                    RUNNER_CHECK(after.near < after.taken / 2);
                }),
                ::testing::ExitedWithCode(0), "");
}

} // namespace

namespace {

// The Minecraft export's size list opens over the rows below it (the theme
// list among them): it is drawn above them and its entries take the clicks
// that land on them.
TEST_F(SaveLoadInPlay, TheExportSizeListOpensAboveTheThemeRowAndTakesItsClicks) {
    EXPECT_EXIT(playQuickStart([](PlayHarness& runner) {
                    runner.open({SidebarButton::EXPORT, SidebarButton::EXPORT_MINECRAFT});
                    auto* page = runner.manager().savePage();
                    auto* sizes = runner.element<Xaml::ComboBox>(page, "MinecraftSize");
                    auto* themes = runner.element<Xaml::ComboBox>(page, "ThemeList");
                    RUNNER_CHECK(sizes && themes && sizes->GetIsVisible());
                    if (!sizes || !themes)
                        return;
                    runner.click(runner.centreOf(sizes));
                    runner.frames(3);
                    RUNNER_CHECK(sizes->GetIsDropDownOpen());
                    runner.screenshot("export_minecraft_size_list_open.png");
                    // The entry that lies over the theme list.
                    const Xaml::Rect theme = themes->GetViewBounds();
                    int over = -1;
                    for (int i = 0; i < sizes->GetItemCount(); ++i) {
                        auto* entry = dynamic_cast<Xaml::FrameworkElement*>(sizes->ContainerFromIndex(i));
                        const Xaml::Rect r = entry ? entry->GetViewBounds() : Xaml::Rect{};
                        const float middle = r.y + r.height / 2;
                        if (middle > theme.y && middle < theme.y + theme.height)
                            over = i;
                    }
                    RUNNER_CHECK(over > 0);
                    if (over <= 0)
                        return;
                    const Xaml::Rect entry =
                        dynamic_cast<Xaml::FrameworkElement*>(sizes->ContainerFromIndex(over))->GetViewBounds();
                    runner.click({int(theme.x + 10), int(entry.y + entry.height / 2)});
                    runner.frames(3);
                    RUNNER_CHECK(sizes->GetSelectedIndex() == over);
                    RUNNER_CHECK(page->getData().getMinecraft()->sizeIndex == over);
                    RUNNER_CHECK(!sizes->GetIsDropDownOpen());
                    RUNNER_CHECK(!themes->GetIsDropDownOpen());
                    runner.screenshot("export_minecraft_size_chosen.png");
                }),
                ::testing::ExitedWithCode(0), "");
}

// The play mode with the real campaign beside it: the mission screen reads
// the test's own scenarios folder.
class StartHarness : public PlayHarness {
public:
    StartHarness() { addGame<CampaignFiles::TestCampaign>("campaign"); }

    void openCampaign() {
        request(requestSwitch, {nullptr, "campaign", Util::Time()});
        frames(20);
    }
    Games::Components::Campaign::GUIView* missionPage() {
        auto* campaign = dynamic_cast<Games::Campaign*>(getGames().front().game.get());
        return campaign && campaign->getScreen() ? campaign->getScreen()->getPage().page : nullptr;
    }
};

// Play started from a save on the load page and from a mission on the
// campaign's screen (the camera read from the mission's file) writes no
// report on the way, as a sandbox and a scenario handed over do.
TEST_F(SaveLoadInPlay, ALoadedSaveAndACampaignMissionStartWithoutReports) {
    EXPECT_EXIT(SaveLoadSupport::playQuickStart<StartHarness>([](StartHarness& runner) {
                    const std::filesystem::path home = std::getenv("DURNHOLT_RUNNER_TEST_HOME");
                    const auto folder = home / "scenarios";
                    std::filesystem::create_directories(folder);
                    // A world of the game's own map size, made as the sandbox makes one:
                    // saved once as the player's save and once as a campaign mission.
                    const glm::ivec2 cells{256, 256};
                    const auto made = StartHarness::makeWorld(cells);
                    const glm::vec2 middle = glm::vec2(made->config.setup.dimensions) * 0.5f;
                    const auto view = Controls::TerrainCameraSettings::facing(1, false, {middle.x, 0.0f, middle.y},
                                                                              600.0f);
                    namespace Saves = Simulation::Worlds::Serialisation;
                    auto kept = Saves::SaveFile::setData(Saves::SaveData::fromWorld(*made));
                    kept.path = Util::Config::savesPath() / "kept.dhs";
                    kept.write();
                    // Under a shipped scenario's id, whose title and description the dictionary holds.
                    auto mission = CampaignFiles::scenario("scenario_first", 1);
                    mission.cameraSettings = view;
                    auto file = Saves::SaveFile::setData(Saves::SaveData::fromWorld(*made));
                    file.path = folder / "scenario_first.dhs";
                    file.scenario = mission;
                    file.write();
                    CampaignFiles::keeper() = std::make_unique<CampaignFiles::Keeper>(folder, home / "campaign.sav");

                    struct Case {
                        const char* name;
                        std::function<void()> start;
                        std::optional<Controls::TerrainCameraSettings> camera;
                        const char* screenshot;
                    };
                    const Case cases[] = {
                        {"loaded save",
                         [&runner] {
                             RUNNER_CHECK(runner.selectSave("kept") != nullptr);
                             runner.click(
                                 runner.centreOf(runner.element(runner.manager().loadPage(), "LoadButton")));
                         },
                         std::nullopt, "start_loaded_save.png"},
                        {"campaign mission",
                         [&runner] {
                             runner.openCampaign();
                             auto* page = runner.missionPage();
                             RUNNER_CHECK(page != nullptr);
                             if (!page)
                                 return;
                             auto& data = page->getData();
                             RUNNER_CHECK(data.getMissions()->Count() == 1);
                             data.setSelectedMission(data.getMissions()->Get(0));
                             runner.frames(3);
                             runner.click(runner.centreOf(page->FindName<Xaml::FrameworkElement>("StartMission")));
                         },
                         view, "start_campaign_mission.png"},
                    };
                    for (const Case& c : cases) {
                        std::fprintf(stderr, "%s\n", c.name);
                        const std::set<std::string> before = Util::reportedAssertTexts();
                        c.start();
                        runner.frames(30);
                        auto* play = dynamic_cast<Games::Default*>(runner.getGames().front().game.get());
                        RUNNER_CHECK(runner.getGames().size() == 1 && play != nullptr);
                        if (!play)
                            continue;
                        RUNNER_CHECK(play->getIsScenario() == c.camera.has_value());
                        RUNNER_CHECK(play->getWorld()->size == cells);
                        for (const std::string& text : Util::reportedAssertTexts())
                            if (!before.count(text)) {
                                std::fprintf(stderr, "reported: %s\n", text.c_str());
                                RUNNER_CHECK(false);
                            }
                        if (c.camera) {
                            const glm::vec3 eye = play->getCamera()->getEyePosition();
                            std::fprintf(stderr, "eye %f %f %f\n", eye.x, eye.y, eye.z);
                            RUNNER_CHECK(std::abs(eye.x - c.camera->eyePosition.x) < 0.5f);
                            RUNNER_CHECK(std::abs(eye.z - c.camera->eyePosition.z) < 0.5f);
                        }
                        runner.screenshot(c.screenshot);
                    }
                    CampaignFiles::keeper().reset();
                },
                // The play it leaves is on a world of the game's own map size too.
                [] {
                    LoadSupport::writeSave(Util::Config::savesPath() / Games::Default::fallbackSaveName, {256, 256});
                }),
                ::testing::ExitedWithCode(0), "");
}

} // namespace
