// Exports on the main road of the real play mode, entered by the quick
// start: the sidebar opens an export panel, its export button starts the
// run, the progress panel follows it to the end, and failures reach the
// HUD's error pop-up. Driven through window events, clicks placed from the
// laid out elements. Needs an X display (xvfb-run).
#include "DefaultHarness.h"
#include "LoadSupport.h"
#include "SaveLoadSupport.h"

#include "Games/Components/GameUI/GameGUIView.h"
#include "Games/Components/GameUI/Toolbar.h"
#include "Games/Components/Serialisation/Image/Exporter.h"
#include "Games/Components/Serialisation/Manager.h"
#include "Games/Components/Serialisation/Save/ImageExport.h"
#include "Platform/Kit/ImageIo.h"
#include "Simulation/Data/Layers/Layout.h"
#include "Support/SmallDisk.h"

#include <bit>
#include <filesystem>
#include <fstream>
#include <map>

namespace {

using namespace DefaultTest;
using namespace SaveLoadSupport;
using Games::Components::Serialisation::Manager;
namespace fs = std::filesystem;

// The scenarios follow one path through these helpers: open a panel from the sidebar, set its
// values through pageData(), press a page button, then let frames pass until the manager's export
// mode is None again. The harness keeps no state of its own. Each helper looks the live objects up
// again, so a result belongs to the frame in which it was asked for. The end of a run says nothing
// about success; a scenario tells success, failure and cancellation apart by the progress data and
// the error pop-up.
class ExportHarness : public PageDriver<DefaultHarness> {
public:
    Manager& manager() {
        // The manager is found by its dynamic type, and the first match is taken. Throwing when
        // there is none lets callers use the reference without a null test.
        for (const auto& component : play().getComponents())
            if (auto* found = dynamic_cast<Manager*>(component.get()))
                return *found;
        throw std::logic_error("the play mode has no save manager");
    }
    Games::Components::Serialisation::Save::GUIData& pageData() { return manager().savePage()->getData(); }

    void press(const char* button) {
        // The element is looked up by name in the save page and clicked at its laid out centre, so
        // after a change to the panel a frame has to pass before the press. Null is tested again
        // below, so a name that is not found is not dereferenced even if the check only records
        // its failure.
        auto* element = this->element(manager().savePage(), button);
        RUNNER_CHECK(element != nullptr && element->GetIsVisible());
        if (element)
            click(centreOf(element));
    }

    // Frames until no export runs (a bounded number); true when it ended.
    bool runExport(int limit = 600) {
        // A frame passes before the mode is looked at, so the result comes after one frame at the
        // earliest. It is also true when no export was running at all, which is why the scenarios
        // check the mode before they wait.
        for (int frame = 0; frame < limit; ++frame) {
            frames(1);
            if (manager().getExportMode() == Manager::ExportMode::None)
                return true;
        }
        return false;
    }

    GameUI::ErrorData& error() { return *hud().getView()->getData().getError(); }

    // Frames until the running export has got at least this far; false when
    // it ended first.
    bool runUntil(float progress, int limit = 100000) {
        for (int frame = 0; frame < limit; ++frame) {
            frames(1);
            // The mode is tested before the progress, so a run that ended gives false even if its
            // progress reached the mark. Running out of frames gives false as well; true means the
            // run is still going and can be cancelled.
            if (manager().getExportMode() == Manager::ExportMode::None)
                return false;
            if (pageData().exportProgress().getProgress() >= progress)
                return true;
        }
        return false;
    }

    void closeError() {
        // The command is run directly, without a click, and two frames pass before the caller goes
        // on to the sidebar.
        error().getCloseCommand()->Execute({});
        frames(2);
    }
};

// Every file under a folder with its size, by path relative to the folder.
std::map<std::string, std::uintmax_t> filesIn(const fs::path& folder) {
    // The ordered map makes two snapshots comparable with ==, whatever order the directory
    // iterator reports. Only paths and sizes are held: a file rewritten at the same size looks
    // unchanged, and an empty folder does not appear.
    std::map<std::string, std::uintmax_t> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), folder).string()] = entry.file_size();
    return files;
}

std::vector<std::string> regionNames(const fs::path& world) {
    std::vector<std::string> names;
    // The names come out in the map's string order, where '-' sorts before '0': r.-1.-1.mca,
    // r.-1.0.mca, r.0.-1.mca, r.0.0.mca. A list compared with this result must be in the same
    // order. A world without a region folder makes the iterator throw.
    for (const auto& [path, size] : filesIn(world / "region"))
        names.push_back(path);
    return names;
}

// The independent readers (prismarine's Anvil reader, prismarine-nbt) read
// every chunk of the four regions of a 1024-block world and its level data.
bool independentReadersRead(const fs::path& world) {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the reader script opens it. The world's name goes in without JSON escaping and so
    // must hold no quote or backslash. A region is 512 blocks wide, so 1024 blocks around the
    // origin need regions -1 and 0 on each axis, and 24 sections of 16 blocks make up the height
    // of 384.
    std::ofstream(world / "expected.json")
        << R"({"regions": [[-1, -1], [-1, 0], [0, -1], [0, 0]], "sectionCount": 24, "levelName": ")"
        << world.filename().string() << R"(", "blocks": []})" << "\n";
    const fs::path source = fs::path(DURNHOLT_SOURCE_ASSETS) / "..";
    // The script requires its packages by name, and NODE_PATH tells node where to look for them.
    // The variable is inherited by the tool started next, so it has to be set first; the 1
    // replaces a value already there.
    setenv("NODE_PATH", (source / "third_party" / "node_modules").c_str(), 1);
    const auto read = MenuTest::toolOutput(
        {"node", (source / "tests" / "Simulation" / "Export" / "Minecraft" / "readers" / "check-export.js").string(),
         world.string()});
    // The expectations were written inside the world's own folder, so they are taken out again
    // once the script has run.
    fs::remove(world / "expected.json");
    return read.has_value();
}

// The sample save holds a distinct bit pattern in every rock word, which no
// world the game makes holds; an export reads those words, so its world has
// the words of a column with no packed layer instead.
void writeExportableSave() {
    auto record = SaveSupport::sampleRecord({64, 64});
    // The words are unsigned patterns kept in float storage. bit_cast carries the bits over
    // unchanged, where an ordinary conversion would store the nearest float value, which has other
    // bits.
    for (auto& words : record.rockLayers)
        for (std::size_t i = 0; i < words.elementCount(); ++i)
            words.data()[i] = std::bit_cast<float>(Simulation::Data::Layers::Layout::Rock::noLayers);
    // The record is moved away here, so the rock words have to be replaced before this line. The
    // path then puts the file under the name the quick start falls back to.
    auto file = Simulation::Worlds::Serialisation::SaveFile::setData(std::move(record));
    file.path = Util::Config::savesPath() / Games::Default::fallbackSaveName;
    file.write();
}

// A quick start into "default" over a small save in the fallback's place,
// renders of one tile a view, with analytics off.
[[noreturn]] void exportQuickStart(std::function<void(ExportHarness&)> scenario) {
    // This does not return: the process ends with the scenario, so every test calls it inside
    // EXPECT_EXIT. The render size is a static member and would otherwise stay changed for later
    // tests in the same process.
    SaveLoadSupport::playQuickStart<ExportHarness>(std::move(scenario), [] {
        writeExportableSave();
        Games::Components::Serialisation::Image::Exporter::largestRenderSize = 1024;
    });
}

class ExportRuns : public RunnerTest {};

// The scenario runs in the child process of a gtest death test and passes when that process exits
// with 0. The empty pattern accepts whatever the child writes to stderr, so scenarios are free to
// log there.
TEST_F(ExportRuns, TheZoomableImageRunsFromTheSidebarToItsLastTile) {
    EXPECT_EXIT(exportQuickStart([](ExportHarness& runner) {
                    runner.open({SidebarButton::EXPORT, SidebarButton::EXPORT_IMAGE});
                    RUNNER_CHECK(runner.manager().getScreen() == Manager::Screen::Image);
                    // Index 0 is the coarsest detail, 1024 world units a tile, which keeps the
                    // number of tiles small enough for runExport's default limit of 600 frames.
                    runner.pageData().image().setSizeIndex(0);
                    runner.frames(2);
                    runner.screenshot("export_image_panel.png");

                    auto& world = *runner.play().getWorld();
                    // The world is set running first, so that the pause seen below can only come
                    // from the export.
                    world.setPaused(false);
                    runner.press("ImageExportButton");
                    RUNNER_CHECK(runner.manager().getExportMode() == Manager::ExportMode::MainThread);
                    RUNNER_CHECK(runner.play().isCapturing());
                    runner.frames(2);
                    // The world holds still while the export draws it, and says why.
                    using Games::Components::GameUI::Toolbar;
                    auto& toolbar = *runner.hud().getView()->getData().getToolbar();
                    RUNNER_CHECK(world.isPaused());
                    RUNNER_CHECK(toolbar.getPauseReason() == Toolbar::PauseReason::Export);
                    // The day is read once the pause is in force. Read earlier, it could differ
                    // from the day after the run merely because of the frames before the pause.
                    const double day = world.config.time.gameTime.days;
                    RUNNER_CHECK(runner.manager().getScreen() == Manager::Screen::ExportProgress);
                    runner.screenshot("export_image_progress.png");
                    // While it runs the panel's one button stops it, and says so.
                    auto* page = runner.manager().savePage();
                    // Both labels are looked up once and looked at again after the run. The later
                    // checks repeat the null tests, so a label that was not found gives a failed
                    // check and no crash.
                    auto* cancelLabel = runner.element(page, "ExportCancelLabel");
                    auto* doneLabel = runner.element(page, "ExportDoneLabel");
                    RUNNER_CHECK(cancelLabel && doneLabel);
                    RUNNER_CHECK(cancelLabel && cancelLabel->GetIsVisible() && doneLabel && !doneLabel->GetIsVisible());
                    // This reads the drawn pixels of the button, so it proves what the player sees
                    // and not just which label is flagged visible. A button that is not found or
                    // text that cannot be read gives an empty string, which fails the searches for
                    // a word.
                    const auto readButton = [&runner, page] {
                        auto* button = runner.element(page, "ExportFinishButton");
                        if (!button)
                            return std::string();
                        const Xaml::Rect r = onWindow(*button);
                        const auto text = readDarkText(capture(*runner.getWindow()), int(r.x), int(r.y),
                                                                int(r.width), int(r.height));
                        std::fprintf(stderr, "the export button reads: %s\n", text ? text->c_str() : "(nothing)");
                        return text.value_or("");
                    };
                    RUNNER_CHECK(readButton().find("Cancel") != std::string::npos);
                    RUNNER_CHECK(runner.runExport());

                    // Done: the panel says so until the player leaves it, and the scene is back.
                    auto& progress = runner.pageData().exportProgress();
                    // The comparison with 1.0f is exact, so the progress has to be set to its full
                    // value at the end and not merely come close to it.
                    RUNNER_CHECK(progress.isFinished() && progress.getProgress() == 1.0f);
                    RUNNER_CHECK(world.config.time.gameTime.days == day);
                    RUNNER_CHECK(runner.manager().getScreen() == Manager::Screen::ExportProgress);
                    RUNNER_CHECK(!runner.play().isCapturing());
                    runner.frames(2);
                    runner.screenshot("export_image_done.png");
                    RUNNER_CHECK(cancelLabel && !cancelLabel->GetIsVisible() && doneLabel && doneLabel->GetIsVisible());
                    RUNNER_CHECK(readButton().find("Done") != std::string::npos);
                    // The scenario set neither a folder nor a name, so the output lies under the
                    // panel's defaults.
                    const fs::path out = Util::Config::exportsPath() / "image export";
                    // A tile's name begins with its zoom level. The list takes in the single tile
                    // of level 0 and tiles of level 1, so both levels must have been written,
                    // along with the viewer page and its script.
                    for (const char* file : {"viewer.html", "openseadragon/openseadragon.min.js",
                                             "tiles/TileGroup0/0-0-0.jpg", "tiles/TileGroup0/1-0-0.jpg",
                                             "tiles/TileGroup0/1-1-0.jpg"})
                        RUNNER_CHECK(fs::exists(out / file));
                    // Loading the tile proves that it is a whole image and not just a file of that
                    // name. Its side of 1024 pixels equals the largest render size set in
                    // exportQuickStart.
                    const auto tile = Kit::loadImage8u(out / "tiles" / "TileGroup0" / "1-0-0.jpg");
                    RUNNER_CHECK(tile.getWidth() == 1024 && tile.getHeight() == 1024);
                    fs::create_directories("screenshots");
                    Kit::writeImage("screenshots/export_image_tile.png", tile);

                    // This is the button that would have cancelled the run; with the run over it
                    // leaves the panel.
                    runner.press("ExportFinishButton");
                    runner.frames(2);
                    RUNNER_CHECK(runner.manager().getScreen() == Manager::Screen::None);
                    RUNNER_CHECK(runner.play().getMode() == 1);
                    // Only the export's own reason has to be gone. Whether the world is paused for
                    // another reason is left open.
                    RUNNER_CHECK(toolbar.getPauseReason() != Toolbar::PauseReason::Export);
                }),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(ExportRuns, AHeightMapInAFolderThatCannotBeMadeSaysWhyAndTheNextOneIsWritten) {
    EXPECT_EXIT(exportQuickStart([this](ExportHarness& runner) {
                    // A regular file is put where the export needs a folder. No folder can be made
                    // beneath a file, whatever rights the user has, so the failure does not depend
                    // on permissions.
                    const fs::path taken = userFolder() / "taken";
                    std::ofstream(taken) << "the player's own file";
                    auto& panel = runner.pageData().heightmap();

                    // Under a file: the background task fails and the pop-up says why.
                    runner.open({SidebarButton::EXPORT, SidebarButton::EXPORT_HEIGHTMAP});
                    panel.setFolder(taken / "maps");
                    runner.frames(1);
                    runner.press("HeightmapExportButton");
                    RUNNER_CHECK(runner.manager().getExportMode() == Manager::ExportMode::Background);
                    // True only means that the run ended, and a failed run ends too. The pop-up
                    // checked below is what shows the failure.
                    RUNNER_CHECK(runner.runExport());
                    runner.frames(2);
                    runner.screenshot("export_heightmap_failed.png");
                    RUNNER_CHECK(runner.error().isVisible());
                    std::fprintf(stderr, "the pop-up says: %s\n", runner.error().getMessage().c_str());
                    // rfind with position 0 matches only at the start, so this tests the beginning
                    // of the message. The reason after it is left open and goes to the log above.
                    RUNNER_CHECK(runner.error().getMessage().rfind("Could not export:\n ", 0) == 0);
                    RUNNER_CHECK(runner.manager().getScreen() == Manager::Screen::None);
                    // The failed export must leave the file that stood in its way with its bytes
                    // unchanged.
                    RUNNER_CHECK(readBytes(taken) == "the player's own file");
                    runner.error().getCloseCommand()->Execute({});
                    runner.frames(2);

                    // A folder that can be made: the map is written and the panel ends finished.
                    runner.open({SidebarButton::EXPORT, SidebarButton::EXPORT_HEIGHTMAP});
                    panel.setFolder(userFolder() / "maps");
                    runner.frames(1);
                    runner.press("HeightmapExportButton");
                    RUNNER_CHECK(runner.runExport());
                    RUNNER_CHECK(runner.pageData().exportProgress().isFinished());
                    runner.frames(2);
                    runner.screenshot("export_heightmap_done.png");
                    // Name and size were not set, so the file takes the panel's own: "heightmap"
                    // with .png added, 1024 pixels a side.
                    const auto map = Kit::loadImage16u(userFolder() / "maps" / "heightmap.png");
                    RUNNER_CHECK(map.getWidth() == 1024 && map.getHeight() == 1024);
                    // With the run finished, Escape only leaves the panel; during a run the same
                    // key cancels.
                    runner.pressEscape();
                    runner.frames(2);
                    RUNNER_CHECK(runner.manager().getScreen() == Manager::Screen::None);
                }),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(ExportRuns, OneExportAtATimeAndEscapeCancelsTheRunningOne) {
    EXPECT_EXIT(exportQuickStart([this](ExportHarness& runner) {
                    Manager& manager = runner.manager();
                    // The height map gets a known folder, so that the check at the end would find
                    // its file if the second request had run after all.
                    runner.pageData().heightmap().setFolder(userFolder() / "maps");
                    // Index 6 is the finest detail, 16 world units a tile against 1024 at index 0.
                    // That is 64 times as many tiles along each side, so the image is still
                    // running when the second request and the Escape arrive.
                    runner.pageData().image().setSizeIndex(6);
                    // The request goes straight to the exporter, without the sidebar or a panel.
                    // That way a second one can be made while the first still runs.
                    manager.exporter("image")->requestExport();
                    RUNNER_CHECK(manager.getExportMode() == Manager::ExportMode::MainThread);
                    // A second request while the image runs is not started.
                    manager.exporter("heightmap")->requestExport();
                    // A height map runs in the background, so a mode that is still MainThread
                    // shows that the image kept its place.
                    RUNNER_CHECK(manager.getExportMode() == Manager::ExportMode::MainThread);
                    runner.frames(2);
                    RUNNER_CHECK(manager.getScreen() == Manager::Screen::ExportProgress);

                    // Escape stops the run; it ends in a later frame, and the
                    // player is told that nothing was written.
                    runner.pressEscape();
                    // The panel closes with the key press, before the run itself has ended, so the
                    // screen cannot be used to tell whether an export is still going.
                    RUNNER_CHECK(manager.getScreen() == Manager::Screen::None);
                    // The limit is small so that a run which ignored the cancel fails here and is
                    // not waited for to its end.
                    RUNNER_CHECK(runner.runExport(10));
                    RUNNER_CHECK(!runner.play().isCapturing());
                    RUNNER_CHECK(runner.error().isVisible());
                    RUNNER_CHECK(runner.error().getMessage() == Manager::cancelText);
                    RUNNER_CHECK(runner.play().getMode() == 1);
                    RUNNER_CHECK(!fs::exists(userFolder() / "maps" / "heightmap.png"));
                    // The cast is to a reference, so an exporter of another type would throw here.
                    auto& image = dynamic_cast<Games::Components::Serialisation::Save::ImageExport&>(
                        *manager.exporter("image"));
                    // The image screen has an exporting state apart from the manager's mode, and a
                    // cancel has to clear both.
                    RUNNER_CHECK(!image.isExporting());
                    RUNNER_CHECK(!fs::exists(Util::Config::exportsPath() / "image export"));
                }),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(ExportRuns, ACancelledReExportKeepsTheEarlierWorldAndASmallerOneReplacesItWhole) {
    EXPECT_EXIT(exportQuickStart([this](ExportHarness& runner) {
                    auto& panel = runner.pageData().minecraft();
                    const fs::path worlds = userFolder() / "worlds";
                    // Each call sets every value again, so no run depends on what the one before
                    // left in the panel. It returns with the export started but not finished, and
                    // the caller decides whether to wait for it or cancel it.
                    auto exportWorld = [&](int sizeIndex) {
                        runner.open({SidebarButton::EXPORT, SidebarButton::EXPORT_MINECRAFT});
                        panel.setFolder(worlds);
                        panel.setFilename("Vale");
                        panel.sizeIndex = sizeIndex;
                        // The height limit counts only while the automatic height is off, so both
                        // are set together.
                        panel.setAutoCalculateHeight(false);
                        panel.heightLimit = 384;
                        runner.frames(1);
                        // This has to be read before the press: without an earlier world the press
                        // starts the export, which may then create the folder itself.
                        const bool earlier = fs::exists(worlds / "Vale");
                        runner.press("MinecraftExportButton");
                        // An earlier world of the name is replaced only once the player agrees.
                        RUNNER_CHECK(panel.isReplaceQuestionVisible() == earlier);
                        if (earlier) {
                            // While the question is up nothing may run yet. Only the replace
                            // button starts the export.
                            RUNNER_CHECK(runner.manager().getExportMode() == Manager::ExportMode::None);
                            runner.frames(2);
                            runner.screenshot("export_minecraft_replace_question.png");
                            runner.press("MinecraftReplaceButton");
                        }
                        RUNNER_CHECK(runner.manager().getExportMode() == Manager::ExportMode::Background);
                    };
                    const fs::path world = worlds / "Vale";

                    // A 2048-block world.
                    exportWorld(1);
                    // A background run is not paced by frames, so the limit is far higher than the
                    // default.
                    RUNNER_CHECK(runner.runExport(100000));
                    RUNNER_CHECK(runner.pageData().exportProgress().isFinished());
                    RUNNER_CHECK(!runner.pageData().exportProgress().isReplaced());
                    // This snapshot is what the folder is compared with after the cancelled
                    // export.
                    const auto first = filesIn(world);
                    // 2048 blocks at 512 a region make 4 regions a side, so at least 16 files.
                    RUNNER_CHECK(regionNames(world).size() >= 16);
                    RUNNER_CHECK(first.contains("level.dat"));
                    runner.pressEscape();
                    runner.frames(2);

                    // A larger one under the same name, cancelled halfway:
                    // the first world stays as it was and the player is told.
                    // Escape is handled as it is pressed, and half of a
                    // 3072-block world is seconds of writing, so the run is
                    // still going when the cancel reaches it.
                    exportWorld(2);
                    // The wait is split in two only for the screenshot in between. Either part
                    // gives false if the run ends early, so a cancel that came too late would not
                    // pass unnoticed.
                    RUNNER_CHECK(runner.runUntil(0.25f));
                    runner.screenshot("export_minecraft_halfway.png");
                    RUNNER_CHECK(runner.runUntil(0.5f));
                    runner.pressEscape();
                    RUNNER_CHECK(runner.runExport(100000));
                    runner.frames(2);
                    runner.screenshot("export_minecraft_cancelled.png");
                    RUNNER_CHECK(runner.error().isVisible());
                    RUNNER_CHECK(runner.error().getMessage() == Manager::cancelText);
                    // The cancelled world would have 3072 / 512 = 6 regions a side, 36 in all, so
                    // files of it mixed into the first world would show up as extra names.
                    RUNNER_CHECK(filesIn(world) == first);
                    // A default constructed directory_iterator is the end, so the distance is the
                    // number of entries. A half-written world left beside "Vale" would make it 2.
                    RUNNER_CHECK(std::distance(fs::directory_iterator(worlds), fs::directory_iterator()) == 1);
                    runner.closeError();

                    // A 1024-block world under the name replaces the first whole.
                    exportWorld(0);
                    RUNNER_CHECK(runner.runExport(100000));
                    runner.frames(2);
                    runner.screenshot("export_minecraft_replaced.png");
                    RUNNER_CHECK(runner.pageData().exportProgress().isFinished());
                    RUNNER_CHECK(runner.pageData().exportProgress().isReplaced());
                    // Exactly these four must remain. Had the new world been written over the old
                    // one, the outer regions of the 16 would still be there.
                    RUNNER_CHECK(regionNames(world) ==
                                 (std::vector<std::string>{"r.-1.-1.mca", "r.-1.0.mca", "r.0.-1.mca", "r.0.0.mca"}));
                    RUNNER_CHECK(std::distance(fs::directory_iterator(worlds), fs::directory_iterator()) == 1);
                    RUNNER_CHECK(independentReadersRead(world));
                    runner.pressEscape();
                    runner.frames(2);
                }),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(ExportRuns, AFullDiskLeavesNoPartialExportAndSaysWhatCouldNotBeWritten) {
    // 1 << 20 is 1048576, too little even for the smallest world, so the write fails partway.
    SmallDisk disk(1 << 20);
    // Not every system lets a test mount a disk. Without one the test is skipped with the disk's
    // own reason, before any game is started.
    if (!disk.mounted())
        GTEST_SKIP() << disk.reason;
    EXPECT_EXIT(exportQuickStart([&disk](ExportHarness& runner) {
                    auto& panel = runner.pageData().minecraft();
                    runner.open({SidebarButton::EXPORT, SidebarButton::EXPORT_MINECRAFT});
                    // The export goes into the root of the small disk, so whatever a failed run
                    // leaves behind is visible in the check at the end.
                    panel.setFolder(disk.path());
                    panel.setFilename("Vale");
                    panel.sizeIndex = 0;
                    runner.frames(1);
                    runner.press("MinecraftExportButton");
                    RUNNER_CHECK(runner.runExport(100000));
                    runner.frames(2);
                    runner.screenshot("export_minecraft_disk_full.png");
                    RUNNER_CHECK(runner.error().isVisible());
                    const std::string message = runner.error().getMessage();
                    std::fprintf(stderr, "the pop-up says: %s\n", message.c_str());
                    // The message has to name the full path of the world that failed, not just the
                    // cause.
                    RUNNER_CHECK(message.rfind("Could not export:\n Could not write " + (disk.path() / "Vale").string(),
                                               0) == 0);
                    RUNNER_CHECK(message.find("the disk is full") != std::string::npos);
                    RUNNER_CHECK(message.find("Nothing was written.") != std::string::npos);
                    // The whole disk is checked and not only "Vale", so a partial world under a
                    // temporary name would fail this too.
                    RUNNER_CHECK(fs::is_empty(disk.path()));
                }),
                ::testing::ExitedWithCode(0), "");
}

} // namespace
