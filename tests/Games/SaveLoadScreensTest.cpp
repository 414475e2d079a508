// The save and load pages in a play mode of the real runner: the HUD's
// sidebar opens them, the player types a name and saves, lists and loads
// saves, and Escape closes them; names that would leave the saves folder
// write nothing. Driven through window events, clicks placed from the laid
// out elements. Needs an X display (xvfb-run) and tesseract.
#include "LoadSupport.h"
#include "SaveLoadSupport.h"

#include "Display/HeightCache.h"
#include "Games/Components/GameData.h"
#include "Games/Components/Serialisation/Manager.h"
#include "Games/Components/Serialisation/SceneSource.h"
#include "Platform/Xaml/Panels.h"
#include "Platform/Xaml/Selector.h"
#include "Platform/Xaml/TextBlock.h"
#include "Simulation/Worlds/Serialisation/Generator.h"
#include "Support/Reports.h"
#include "Util/Sentry.h"

#include <fstream>
#include <set>

namespace {

using namespace HudTest;
using namespace SaveLoadSupport;
using GameUI::SidebarButton;
using Games::Components::Serialisation::Manager;
namespace Saves = Simulation::Worlds::Serialisation;

// The scene behind the thumbnails is one flat colour, so the load page test can sample a single
// pixel at the thumbnail's centre and compare it with this value.
constexpr glm::vec3 thumbnailColour{0.8f, 0.15f, 0.15f};

// The HUD's play mode with a world that can be saved (a loaded one, or one
// made from a sample record), a scene to take thumbnails from, and the save
// and load screens over the HUD. It is both the first mode and "default".
class SaveLoadMode : public PlayMode {
public:
    using PlayMode::PlayMode;
    // The manager was built on the registry, which holds a plain pointer to the heights, so it is
    // taken down before them. Keep this order when adding members the manager reaches through the
    // registry.
    ~SaveLoadMode() override {
        manager.reset();
        heights.reset();
    }

    // A cast of null data, or of data of another type, gives null, and a GameData without a world
    // is treated alike: both fall through to a generated 64 by 64 sample world. What a load hands
    // over takes the first branch. The registry is filled before the base setup runs, and the
    // manager is made after it.
    void setup(Kit::WindowRef appWindow, std::shared_ptr<Games::SharedData> data) override {
        ++setups;
        auto* game = dynamic_cast<Games::Components::GameData*>(data.get());
        if (game && game->world)
            savedWorld = *game->world;
        else
            savedWorld = Saves::Generator(SaveSupport::sampleRecord({64, 64})).createWorld();
        // Registered first, so the HUD's own stand-in world is not.
        registry.add(savedWorld.get());
        // The type is named explicitly so that the scene is registered as the SceneSource
        // interface and not under its own class.
        registry.add<Games::Components::Serialisation::SceneSource>(&scene);
        // The image export screen renders over the display's heights.
        heights = std::make_unique<Display::HeightCache>(0, 0, savedWorld->size, savedWorld->resolution, false);
        // The registry gets a bare pointer; the unique_ptr member stays the owner, so the heights
        // have to outlive whatever looks them up.
        registry.add(heights.get());
        PlayMode::setup(appWindow, data);
        // Made last, when the world, the scene and the heights are registered and the base setup
        // is done. It is held here and not in a component list, so update() and draw() below have
        // to drive it by hand.
        manager = std::make_unique<Manager>(Games::Components::ComponentList{}, controller, registry);
    }
    void update() override {
        PlayMode::update();
        manager->updateTree(frameTime());
    }
    void draw() override {
        PlayMode::draw();
        // Drawn after the base class, which puts the open page on top of the HUD. The size is read
        // from the window on every call, so the page follows a resize.
        manager->drawTree(window->getAppWindow()->getSize(), frameTime());
    }

    // Shared by all instances, so it outlives a switch from one play to the next: 1 after the
    // start, 2 once a load has set up a second mode. A refused load leaves it at 1. Scenarios run
    // in a child process of their own, so counts do not add up between tests.
    static inline int setups = 0;
    // The world that saves are written from. Tests read its config.name to see whether a save
    // renamed it or a load replaced it.
    std::shared_ptr<Simulation::Worlds::World> savedWorld;
    std::unique_ptr<Display::HeightCache> heights;
    LoadSupport::FlatScene scene{thumbnailColour, {1280, 720}};
    std::unique_ptr<Manager> manager;
};

class SaveLoadHarness : public PageDriver<HudHarness> {
public:
    // A load asks for the mode called "default". With the same class under both names, the play
    // that is started by a load has the same pages and members as the first one, and mode() can
    // cast either.
    SaveLoadHarness() {
        addGame<SaveLoadMode>("startup");
        addGame<SaveLoadMode>("default");
    }

    // Looks the mode up anew on each call, so after a load it gives the new one. References taken
    // earlier, to the manager, a page or its data, still belong to the play that was left and must
    // be fetched again. The reference cast throws if the running play is of another class.
    SaveLoadMode& mode() { return dynamic_cast<SaveLoadMode&>(play()); }
    Manager& manager() { return *mode().manager; }
};

// Stores the scenario in the harness's static slot and then starts the game, which does not
// return; the tests therefore wrap the call in EXPECT_EXIT and expect exit code 0. The static_cast
// holds because runGame is given SaveLoadHarness just below.
[[noreturn]] void playSaveLoad(std::function<void(SaveLoadHarness&)> scenario) {
    Harness::scenario = [scenario](Harness& base) {
        auto& runner = static_cast<SaveLoadHarness&>(base);
        // Clicks are placed from laid out elements, so some frames have to pass before the
        // scenario asks where anything is.
        runner.frames(20);
        scenario(runner);
    };
    runGame<SaveLoadHarness>(hudWindow);
}

class SaveLoadScreens : public RunnerTest {};

TEST_F(SaveLoadScreens, TheSidebarSavesUnderATypedNameAndThePageCloses) {
    EXPECT_EXIT(playSaveLoad([this](SaveLoadHarness& runner) {
                    Manager& manager = runner.manager();
                    auto* page = manager.savePage();
                    auto& panel = page->getData().save();
                    // The field starts with the world's own name, here the sample record's, before
                    // the page has been opened at all.
                    RUNNER_CHECK(panel.filename() == "Valley of Ash");
                    runner.open(SidebarButton::SAVE);
                    RUNNER_CHECK(manager.getScreen() == Manager::Screen::Save);
                    RUNNER_CHECK(panel.isVisible());
                    // An open page adds a handler of its own to the one already on Escape, making
                    // two. The count must fall back to one when the page closes, as checked after
                    // the save; a handler left behind would still react to the next Escape.
                    RUNNER_CHECK(runner.input().escape.connectionIds().size() == 2);

                    runner.typeInto(runner.element(page, "SaveFilename"), "alpha");
                    RUNNER_CHECK(panel.filename() == "alpha");
                    RUNNER_CHECK(!panel.isOverwriteWarningVisible());
                    runner.screenshot("save_page.png");

                    runner.click(runner.centreOf(runner.element(page, "SaveButton")));
                    runner.frames(3);
                    const auto saved = userFolder() / "saves" / "alpha.dhs";
                    RUNNER_CHECK(std::filesystem::exists(saved));
                    RUNNER_CHECK(manager.getScreen() == Manager::Screen::None);
                    // A successful save also renames the running world, from "Valley of Ash" to
                    // the typed name. The test of refused names checks the opposite.
                    RUNNER_CHECK(runner.mode().savedWorld->config.name == "alpha");
                    RUNNER_CHECK(runner.input().escape.connectionIds().size() == 1);
                    runner.screenshot("save_done.png");

                    // The same name again warns; a new version does not.
                    runner.open(SidebarButton::SAVE);
                    // Going through another name first makes the second call a real change of
                    // name, whatever the field held when the page opened.
                    panel.setFilename("beta");
                    panel.setFilename("alpha");
                    RUNNER_CHECK(panel.isOverwriteWarningVisible());
                    // The button only fills in a free name: alpha.dhs exists, so "alpha" becomes
                    // "alpha_2" and the warning goes. Nothing is written until the save button is
                    // pressed, which the cancel below relies on.
                    runner.click(runner.centreOf(runner.element(page, "NewVersionButton")));
                    runner.frames(2);
                    RUNNER_CHECK(panel.filename() == "alpha_2");
                    RUNNER_CHECK(!panel.isOverwriteWarningVisible());
                    runner.click(runner.centreOf(runner.element(page, "SaveCancelButton")));
                    runner.frames(2);
                    RUNNER_CHECK(manager.getScreen() == Manager::Screen::None);
                    RUNNER_CHECK(!std::filesystem::exists(userFolder() / "saves" / "alpha_2.dhs"));
                }),
                ::testing::ExitedWithCode(0), "");
}

// Saving clears only what our own killed saves left: the player's backups
// beside the saves and beside the settings stay as they were, whatever
// their names look like.
TEST_F(SaveLoadScreens, SavingLeavesThePlayersOwnFilesBesideItAlone) {
    const auto saves = userFolder() / "saves";
    // The last entry, with its leading dot and ".tmp-" ending, is what a killed save leaves. The
    // endings "backup", "before" and "2023v2" are six characters long just like its "a1B2c3", so a
    // clean-up that went by the length of the ending would delete the player's files too.
    const struct {
        std::filesystem::path path;
        bool ours;
    } files[] = {
        {saves / "island.dhs.backup", false},
        {saves / "river.dhs.before", false},
        {saves / "town.dhs.2023v2", false},
        {saves / "town.dhs.old", false},
        {userFolder() / "config.json.backup", false},
        {userFolder() / "config.json.before" / "inside.json", false},
        {saves / ".lost.dhs.tmp-a1B2c3", true},
    };
    // Written before the child starts (it runs this body again).
    for (const auto& file : files) {
        // For the entry inside "config.json.before" this makes a folder of that name, so a folder
        // that looks like a backup is covered as well as plain files. The content includes the
        // file's own name, which lets the check below notice a file that was emptied or
        // overwritten, not just one that is missing.
        std::filesystem::create_directories(file.path.parent_path());
        std::ofstream(file.path, std::ios::binary) << "the player's " << file.path.filename().string();
    }
    EXPECT_EXIT(playSaveLoad([&files](SaveLoadHarness& runner) {
                    Manager& manager = runner.manager();
                    auto* page = manager.savePage();
                    runner.open(SidebarButton::SAVE);
                    // This name puts the new island.dhs right beside island.dhs.backup, the
                    // closest neighbour a save could disturb.
                    runner.typeInto(runner.element(page, "SaveFilename"), "island");
                    runner.click(runner.centreOf(runner.element(page, "SaveButton")));
                    runner.frames(3);
                    RUNNER_CHECK(std::filesystem::exists(files[0].path.parent_path() / "island.dhs"));
                    RUNNER_CHECK(manager.getScreen() == Manager::Screen::None);
                    runner.screenshot("save_beside_backups.png");
                    for (const auto& file : files) {
                        const bool kept = readBytes(file.path) == "the player's " + file.path.filename().string();
                        std::fprintf(stderr, "%s: %s\n", file.path.c_str(), kept ? "kept" : "gone");
                        // The two flags must differ: a player's file has to be kept with its bytes
                        // intact, and our own leftover has to be gone. A save that cleared nothing
                        // would fail on the last entry.
                        RUNNER_CHECK(kept != file.ours);
                    }
                }),
                ::testing::ExitedWithCode(0), "");
    // The child worked in the same user folder, so the parent can look at the result on disk once
    // more after the child has exited.
    for (const auto& file : files)
        EXPECT_EQ(std::filesystem::exists(file.path), !file.ours) << file.path;
}

// The sidebar's hover box names the button under the pointer: once the
// button's page has opened, the box is gone and stays gone over the page,
// rather than showing there and following the pointer after the page.
TEST_F(SaveLoadScreens, TheSidebarsHoverBoxGoesWhenItsButtonOpensAPage) {
    EXPECT_EXIT(playSaveLoad([](SaveLoadHarness& runner) {
                    auto* box = runner.view().FindName<Xaml::Grid>("HoverGrid");
                    RUNNER_CHECK(box != nullptr);
                    // A failed RUNNER_CHECK does not leave the scenario, so a pointer it has
                    // checked still needs a guard before it is used.
                    if (!box)
                        return;
                    const auto shown = [&] { return box->GetVisibility() == Xaml::Visibility::Visible; };
                    // The save button sits inside this group; its centre can be asked for once the
                    // group is open.
                    RUNNER_CHECK(runner.clickSidebarItem(SidebarButton::IO));
                    const glm::ivec2 save = runner.centreOfSidebarItem(SidebarButton::SAVE);
                    runner.moveMouse(save);
                    runner.frames(4, 0.1);
                    // Without this check the later ones would also pass for a box that had not
                    // appeared in the first place.
                    RUNNER_CHECK(shown());
                    runner.click(save);
                    runner.frames(8, 0.1);
                    Manager& manager = runner.manager();
                    RUNNER_CHECK(manager.getScreen() == Manager::Screen::Save);
                    runner.screenshot("save_page_no_hover.png");
                    // The pointer has not moved since the click and still rests where the save
                    // button is, so the box must be hidden by the page opening and not by the
                    // pointer leaving.
                    RUNNER_CHECK(!shown());
                    // This takes the pointer away to the cancel button and closes the page, the
                    // moment at which a box that was merely covered would come back into view.
                    runner.click(runner.centreOf(runner.element(manager.savePage(), "SaveCancelButton")));
                    runner.frames(4, 0.1);
                    RUNNER_CHECK(!shown());
                }),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(SaveLoadScreens, TheExportButtonsOpenTheirPanelsOnTheSavePage) {
    EXPECT_EXIT(playSaveLoad([](SaveLoadHarness& runner) {
                    using Data = Games::Components::Serialisation::Save::GUIData;
                    // One row for each export button. The check is a plain function pointer, which
                    // the lambdas in the table can convert to because they capture nothing.
                    struct Case {
                        SidebarButton item;
                        Manager::Screen screen;
                        const char* panel;
                        bool (*shown)(Data&);
                        const char* screenshot;
                    };
                    const Case cases[] = {
                        {SidebarButton::EXPORT_MINECRAFT, Manager::Screen::Minecraft, "MinecraftPanel",
                         [](Data& d) { return d.minecraft().isVisible(); }, "save_minecraft_panel.png"},
                        {SidebarButton::EXPORT_HEIGHTMAP, Manager::Screen::Heightmap, "HeightmapPanel",
                         [](Data& d) { return d.heightmap().isVisible(); }, "save_heightmap_panel.png"},
                        {SidebarButton::EXPORT_IMAGE, Manager::Screen::Image, "ImagePanel",
                         [](Data& d) { return d.image().isVisible(); }, "save_image_panel.png"},
                    };
                    Manager& manager = runner.manager();
                    Data& data = manager.savePage()->getData();
                    for (const Case& c : cases) {
                        runner.open({SidebarButton::EXPORT, c.item});
                        RUNNER_CHECK(manager.getScreen() == c.screen);
                        // The panels share one page with the save panel, so opening an export has
                        // to show its own panel and hide that one.
                        RUNNER_CHECK(c.shown(data) && !data.save().isVisible());
                        auto* panel = runner.element(manager.savePage(), c.panel);
                        RUNNER_CHECK(panel && panel->GetVisibility() == Xaml::Visibility::Visible);
                        // An element can be Visible and still be laid out with no width; the
                        // bounds show that the panel really takes up room on the screen.
                        RUNNER_CHECK(panel && panel->GetViewBounds().width > 100);
                        if (c.screen == Manager::Screen::Minecraft) {
                            // The default theme is chosen and shown.
                            auto* themes = runner.element<Xaml::Selector>(manager.savePage(), "ThemeList");
                            RUNNER_CHECK(themes && themes->GetItemCount() >= 1 && themes->GetSelectedIndex() == 0);
                            RUNNER_CHECK(data.minecraft().themeIndex == 0);
                        }
                        runner.screenshot(c.screenshot);
                        runner.pressEscape();
                        runner.frames(2);
                        RUNNER_CHECK(manager.getScreen() == Manager::Screen::None);
                        // Mode 1 is the running play and 2 the pause menu. Staying at 1 shows that
                        // the page used up the Escape and did not pass it on to the game.
                        RUNNER_CHECK(runner.mode().mode == 1);
                    }
                }),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(SaveLoadScreens, ANameThatWouldLeaveTheSavesFolderWritesNothing) {
    EXPECT_EXIT(playSaveLoad([this](SaveLoadHarness& runner) {
                    Manager& manager = runner.manager();
                    auto& error = *runner.view().getData().getError();
                    const auto reports = home / "reports";
                    // The reporter is started before the list of files is taken, so whatever it
                    // creates on starting counts as already there. Reports written later are left
                    // out by their path in the comparison at the end.
                    Util::Sentry::instance().init({"", reports});
                    const auto before = filesBelow(home);
                    // Among these, "../x" and ".." climb out of the folder, "a/b" goes into a
                    // folder below it, and ".hidden" starts with a dot.
                    const std::vector<std::string> names = {"../x", "", "a/b", ".hidden", ".."};
                    for (const std::string& name : names) {
                        // A refusal closes the page, so it is opened afresh for each name.
                        runner.open(SidebarButton::SAVE);
                        manager.savePage()->getData().save().setFilename(name);
                        runner.click(runner.centreOf(runner.element(manager.savePage(), "SaveButton")));
                        runner.frames(2);
                        RUNNER_CHECK(error.isVisible());
                        // Only the start of the message is compared; the reason after the line
                        // break may differ from name to name.
                        RUNNER_CHECK(error.getMessage().rfind("Saving world failed:\n", 0) == 0);
                        RUNNER_CHECK(manager.getScreen() == Manager::Screen::None);
                        // A refused save must leave the running world under its old name as well
                        // as writing no file.
                        RUNNER_CHECK(runner.mode().savedWorld->config.name == "Valley of Ash");
                        if (name == "../x")
                            runner.screenshot("save_refused.png");
                        // The box is closed before the next round; left open, it would satisfy the
                        // next name's isVisible check without a new error.
                        error.getCloseCommand()->Execute({});
                        runner.frames(1);
                    }
                    // Each refusal is reported to the crash reporter as well.
                    size_t refusals = 0;
                    for (const auto& event : readReports(reports))
                        refusals += contains(event, "serialisation_error") && contains(event, "Saving world failed");
                    // An event adds one when it holds both texts, so the five names have to give
                    // five matching events; a refusal that went unreported or was reported twice
                    // fails here.
                    RUNNER_CHECK(refusals == names.size());
                    const auto after = filesBelow(home);
                    // The whole home folder is compared and not just "saves", because a name such
                    // as "../x" would land beside that folder.
                    for (const auto& file : after)
                        if (!before.count(file) && file.rfind(reports.string(), 0) != 0) {
                            std::fprintf(stderr, "written: %s\n", file.c_str());
                            RUNNER_CHECK(false);
                        }
                }),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(SaveLoadScreens, ADamagedSaveSaysWhyOnThePageAndThePlayGoesOn) {
    EXPECT_EXIT(playSaveLoad([this](SaveLoadHarness& runner) {
                    const auto saves = userFolder() / "saves";
                    runner.manager().save("whole");
                    const std::string bytes = readBytes(saves / "whole.dhs");
                    // The text "worldData" marks where the cuts are measured from. Were it found
                    // at byte 600, cut_header would keep 300 bytes and end before it, while
                    // cut_layers would keep 800 and end a little after it.
                    const size_t layers = bytes.find("worldData");
                    struct Case {
                        const char* name;
                        size_t keep;
                        // A byte turned over, when not 0.
                        size_t flip;
                        // What the details show: the reason for the list's error entry, or
                        // the load's refusal on an entry that could be described. A file cut
                        // short anywhere is refused by the list; one whose land does not
                        // inflate is described and refused by the load.
                        bool described;
                    };
                    // The 11 steps over the name "landHeights" itself and the rest goes 14 bytes
                    // further, so the byte to turn over lies 25 past the start of the name: 1025
                    // for a name found at 1000. A change to how the file lays out its layers means
                    // working this out again.
                    const size_t land = bytes.find("landHeights") + 11 + 4 + 4 + 6;
                    const Case cases[] = {{"cut_header", layers / 2, 0, false},
                                          {"cut_layers", layers + 200, 0, false},
                                          {"flipped_land", bytes.size(), land, true}};
                    for (const Case& c : cases) {
                        // The flipped case keeps bytes.size(), that is the whole file, so its flip
                        // position is still inside the copy. A row that both cuts and flips would
                        // need a flip below its keep.
                        std::string damaged = bytes.substr(0, c.keep);
                        // Turning over all eight bits guarantees a different byte whatever was
                        // there, for example 0x1F becomes 0xE0.
                        if (c.flip)
                            damaged[c.flip] = char(damaged[c.flip] ^ 0xFF);
                        std::ofstream(saves / (std::string(c.name) + ".dhs"), std::ios::binary) << damaged;
                    }
                    Manager& manager = runner.manager();
                    auto* page = manager.loadPage();
                    auto& list = page->getData();
                    for (const Case& c : cases) {
                        runner.open(SidebarButton::LOAD);
                        for (int i = 0; i < list.getSavefiles()->Count(); ++i)
                            if (list.getSavefiles()->Get(i)->getTitle() == c.name)
                                list.setSelectedSaveIndex(i);
                        runner.frames(2);
                        // Load is pressed for the entries the list has already refused, too: they
                        // must not start anything either.
                        runner.click(runner.centreOf(runner.element(page, "LoadButton")));
                        runner.frames(3);
                        auto* entry = list.getSelectedSave();
                        RUNNER_CHECK(manager.getScreen() == Manager::Screen::Load);
                        // Still one setup, so no second play was started and the player's world
                        // was not swapped for a broken one.
                        RUNNER_CHECK(SaveLoadMode::setups == 1);
                        RUNNER_CHECK(entry && entry->isValid() == c.described);
                        // An entry that could be described keeps its description, and the refusal
                        // gets a text block of its own; for an entry the list refused, the reason
                        // stands in place of the description.
                        auto* shown = runner.element<Xaml::TextBlock>(page, c.described ? "SelectedError" : "SelectedDescription");
                        RUNNER_CHECK(shown && !shown->GetText().empty());
                        RUNNER_CHECK(shown && shown->GetViewBounds().height > 0);
                        // The whole reason is in sight, not clipped at the bottom of the
                        // details or under the buttons: the load's refusal stands above
                        // the buttons, the list's reason within the scrolled details.
                        auto* limit = runner.element(page, c.described ? "BackButton" : "DetailsScroller");
                        // The line the text must not cross is the top of the back button for a
                        // refusal by the load, and the bottom edge of the scroller for one by the
                        // list. With the button's top at 600, a text at 560 that is 30 high ends
                        // at 590 and passes. The 0 for a missing element is not relied on, since
                        // the check below tests the pointer first.
                        const float limitY = limit ? (c.described ? limit->GetViewBounds().y
                                                                  : limit->GetViewBounds().y +
                                                                        limit->GetViewBounds().height)
                                                   : 0.0f;
                        RUNNER_CHECK(shown && limit &&
                                     shown->GetViewBounds().y + shown->GetViewBounds().height <= limitY);
                        runner.screenshot(std::string("load_page_") + c.name + ".png");
                        // The page is closed so that the next round can reach the sidebar again.
                        runner.pressEscape();
                        runner.frames(2);
                    }
                }),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(SaveLoadScreens, TheListShowsTheSaveAndLoadingRestartsThePlayWithIt) {
    EXPECT_EXIT(playSaveLoad([this](SaveLoadHarness& runner) {
                    const auto saves = userFolder() / "saves";
                    runner.manager().save("alpha");
                    RUNNER_CHECK(std::filesystem::exists(saves / "alpha.dhs"));

                    runner.open(SidebarButton::LOAD);
                    Manager& manager = runner.manager();
                    auto* page = manager.loadPage();
                    auto& list = page->getData();
                    RUNNER_CHECK(manager.getScreen() == Manager::Screen::Load);
                    // The user folder starts without saves, so the one just written is the whole
                    // list and row 0 is certain to be it.
                    RUNNER_CHECK(list.getSavefiles()->Count() == 1);
                    auto* rows = runner.element<Xaml::ItemsControl>(page, "SaveList");
                    auto* row = rows ? dynamic_cast<Xaml::FrameworkElement*>(rows->ContainerFromIndex(0)) : nullptr;
                    RUNNER_CHECK(row != nullptr);
                    runner.click(runner.centreOf(row));
                    runner.frames(3);
                    auto* entry = list.getSelectedSave();
                    RUNNER_CHECK(entry && entry->isValid() && entry->getTitle() == "alpha");
                    RUNNER_CHECK(entry && entry->getSize() == "4km x 4km");
                    // The picture is taken once, and both the text and the thumbnail are checked
                    // against this same frame.
                    const Kit::Surface8u shot = capture(*runner.getWindow());
                    runner.screenshot("load_page.png");

                    if (entry)
                        checkDetailsRead(shot, *page, *entry);
                    // The thumbnail shows the scene, not the picture of a save without one.
                    auto* thumbnail = runner.element(page, "Thumbnail");
                    RUNNER_CHECK(entry && entry->getImage() !=
                                              Games::Components::Serialisation::Load::SavefileGUIData::noImage().GetPtr());
                    if (thumbnail) {
                        const glm::ivec2 centre = runner.centreOf(thumbnail);
                        RUNNER_CHECK(near(pixelOf(shot, centre.x, centre.y), thumbnailColour));
                    }

                    // Escape closes the page; the next one reaches the game (its pause menu).
                    runner.pressEscape();
                    runner.frames(2);
                    RUNNER_CHECK(manager.getScreen() == Manager::Screen::None);
                    // The first Escape is used up by the page and the mode stays 1; the second
                    // finds no page open and moves the game to 2.
                    RUNNER_CHECK(runner.mode().mode == 1);
                    runner.pressEscape();
                    runner.frames(2);
                    RUNNER_CHECK(runner.mode().mode == 2);
                    runner.pressEscape();
                    // The pause menu fades out before the sidebar is reachable again.
                    runner.frames(30);

                    // Load: the runner starts "default" with the saved world.
                    runner.open(SidebarButton::LOAD);
                    // The play has not been restarted yet, so the page and list fetched at the
                    // beginning are still the ones on the screen.
                    list.setSelectedSaveIndex(0);
                    runner.click(runner.centreOf(runner.element(page, "LoadButton")));
                    runner.frames(3);
                    // From here on things are reached through the new mode. The manager, page and
                    // list above belong to the play that the load replaced.
                    SaveLoadMode& loaded = runner.mode();
                    RUNNER_CHECK(SaveLoadMode::setups == 2);
                    RUNNER_CHECK(loaded.savedWorld && loaded.savedWorld->config.name == "alpha");
                    RUNNER_CHECK(loaded.savedWorld && loaded.savedWorld->size == glm::ivec2(64, 64));

                    // A save of the loaded game matches it.
                    loaded.manager->save("beta");
                    checkAlphaAndBeta(saves, false);
                }),
                ::testing::ExitedWithCode(0), "");
}

// A name in other scripts is drawn, not boxed: the UI font draws Latin
// letters only, and the fallback faces draw the Greek, the Chinese and the
// emoji.
TEST_F(SaveLoadScreens, ASaveNamedInGreekChineseAndEmojiShowsThoseLettersOnTheLoadPage) {
    EXPECT_EXIT(playSaveLoad([](SaveLoadHarness& runner) {
                    // The first two words have five letters each, the Chinese word two, and the
                    // emoji is one: thirteen, with three spaces between the words. The ö belongs
                    // to the Latin part that the UI font draws.
                    const std::string name = "Ωmega Wörld 世界 🌋";
                    runner.manager().save(name);
                    runner.open(SidebarButton::LOAD);
                    Manager& manager = runner.manager();
                    auto* page = manager.loadPage();
                    auto& list = page->getData();
                    for (int i = 0; i < list.getSavefiles()->Count(); ++i)
                        if (list.getSavefiles()->Get(i)->getTitle() == name)
                            list.setSelectedSaveIndex(i);
                    runner.frames(3);
                    auto* entry = list.getSelectedSave();
                    RUNNER_CHECK(entry && entry->isValid() && entry->getTitle() == name);
                    auto* title = runner.element<Xaml::TextBlock>(page, "SelectedTitle");
                    RUNNER_CHECK(title && title->GetText() == name);
                    runner.screenshot("load_page_other_scripts.png");
                    if (!title)
                        return;
                    const auto& layout = title->GetLayout();
                    // Thirteen letters, the spaces apart; each has a glyph of a face that has it.
                    RUNNER_CHECK(layout.glyphs.size() == 13);
                    std::set<const Xaml::Font*> faces;
                    for (const auto& glyph : layout.glyphs) {
                        // Glyph 0 is the one a font shows for a character it lacks, the empty box.
                        RUNNER_CHECK(glyph.glyph != 0);
                        faces.insert(glyph.face);
                    }
                    // Ω is the first glyph, 世 and 界 the two before the last, the
                    // volcano the last: none the UI font's, each of a face of its own.
                    const auto& last = layout.glyphs.back();
                    // The glyphs run in reading order without the spaces, so of the thirteen this
                    // is index 11, the second Chinese letter.
                    const auto& chinese = layout.glyphs[layout.glyphs.size() - 2];
                    RUNNER_CHECK(layout.glyphs.front().face != layout.font);
                    RUNNER_CHECK(chinese.face != layout.font && chinese.face != layout.glyphs.front().face);
                    RUNNER_CHECK(last.face != layout.font && last.face != chinese.face &&
                                 last.face != layout.glyphs.front().face);
                    // The UI font, the Greek, the Chinese and the emoji face make four. A fifth
                    // would mean that the two Chinese letters, or letters within a Latin word,
                    // came from different faces.
                    RUNNER_CHECK(faces.size() == 4);
                }),
                ::testing::ExitedWithCode(0), "");
}

// Every text block of the page showing `text`, found through its visual tree.
void textBlocksShowing(Xaml::UIElement& element, const std::string& text, std::vector<Xaml::TextBlock*>& found) {
    // GetText gives the full text even when the block draws a shortened one, so a cut name is
    // still found by its whole length. The match has to be exact; a block that merely contains the
    // text is passed over.
    if (auto* block = dynamic_cast<Xaml::TextBlock*>(&element); block && block->GetText() == text)
        found.push_back(block);
    // Goes on into the children of a matching block too, and collects in tree order, parents
    // before their children.
    for (int i = 0; i < element.GetVisualChildrenCount(); ++i)
        textBlocksShowing(*element.GetVisualChild(i), text, found);
}

// A name of 120 letters ends in "…" inside its box, in the list and above
// the picture, rather than running out of it.
TEST_F(SaveLoadScreens, ALongNameIsCutWithAnEllipsisInsideItsBoxes) {
    EXPECT_EXIT(playSaveLoad([](SaveLoadHarness& runner) {
                    std::string name;
                    // Twelve times the ten characters of "Longwater " make exactly 120, so the
                    // resize changes nothing for this word; it matters if the word is replaced by
                    // one whose length does not divide 120.
                    while (name.size() < 120)
                        name += "Longwater ";
                    name.resize(120);
                    runner.manager().save(name);
                    runner.open(SidebarButton::LOAD);
                    auto* page = runner.manager().loadPage();
                    auto& list = page->getData();
                    for (int i = 0; i < list.getSavefiles()->Count(); ++i)
                        if (list.getSavefiles()->Get(i)->getTitle() == name)
                            list.setSelectedSaveIndex(i);
                    runner.frames(3);
                    runner.screenshot("load_page_long_name.png");
                    std::vector<Xaml::TextBlock*> shown;
                    textBlocksShowing(*page, name, shown);
                    // Asking for exactly two keeps the loop below from passing on an empty list.
                    RUNNER_CHECK(shown.size() == 2);
                    for (Xaml::TextBlock* block : shown) {
                        const auto& layout = block->GetLayout();
                        RUNNER_CHECK(!layout.glyphs.empty() && !layout.lineWidths.empty());
                        // back() and [0] are undefined on empty vectors, and the failed check
                        // above does not stop the scenario.
                        if (layout.glyphs.empty() || layout.lineWidths.empty())
                            continue;
                        uint32_t ellipsis = 0;
                        // Called for the glyph number it writes to its last argument, looked up
                        // for the block's own font; the face it returns is not needed. Glyph
                        // numbers differ between fonts, so the number cannot be a constant.
                        Xaml::Fonts::FaceFor(*layout.font, U'\u2026', ellipsis);
                        RUNNER_CHECK(layout.glyphs.back().glyph == ellipsis);
                        // Half a unit is allowed for rounding: in a box 300 wide, a line of 300.4
                        // passes and one of 300.6 fails.
                        RUNNER_CHECK(layout.lineWidths[0] <= block->GetActualWidth() + 0.5f);
                    }
                }),
                ::testing::ExitedWithCode(0), "");
}

} // namespace
