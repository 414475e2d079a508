// Exports on the main road of the real play mode, entered by the quick
// start: the sidebar opens an export panel, its export button starts the
// run, the progress panel follows it to the end, and failures reach the
// HUD's error pop-up. Driven through window events, clicks placed from the
// laid out elements. Needs an X display (xvfb-run).
#include "DefaultHarness.h"
#include "LoadSupport.h"
#include "SaveLoadSupport.h"

#include "Games/Components/Serialisation/Image/Exporter.h"
#include "Games/Components/Serialisation/Manager.h"
#include "Games/Components/Serialisation/Save/ImageExport.h"
#include "Platform/Kit/ImageIo.h"

#include <filesystem>

namespace {

using namespace DefaultTest;
using namespace SaveLoadSupport;
using Games::Components::Serialisation::Manager;
namespace fs = std::filesystem;

class ExportHarness : public PageDriver<DefaultHarness> {
public:
    Manager& manager() {
        for (const auto& component : play().getComponents())
            if (auto* found = dynamic_cast<Manager*>(component.get()))
                return *found;
        throw std::logic_error("the play mode has no save manager");
    }
    Games::Components::Serialisation::Save::GUIData& pageData() { return manager().savePage()->getData(); }

    void press(const char* button) {
        auto* element = this->element(manager().savePage(), button);
        RUNNER_CHECK(element != nullptr && element->GetIsVisible());
        if (element)
            click(centreOf(element));
    }

    // Frames until no export runs (a bounded number); true when it ended.
    bool runExport(int limit = 600) {
        for (int frame = 0; frame < limit; ++frame) {
            frames(1);
            if (manager().getExportMode() == Manager::ExportMode::None)
                return true;
        }
        return false;
    }

    GameUI::ErrorData& error() { return *hud().getView()->getData().getError(); }
};

// A quick start into "default" over a small save in the fallback's place,
// renders of one tile a view, with analytics off.
[[noreturn]] void exportQuickStart(std::function<void(ExportHarness&)> scenario) {
    SaveLoadSupport::playQuickStart<ExportHarness>(
        std::move(scenario), [] { Games::Components::Serialisation::Image::Exporter::largestRenderSize = 1024; });
}

class ExportRuns : public RunnerTest {};

TEST_F(ExportRuns, TheZoomableImageRunsFromTheSidebarToItsLastTile) {
    EXPECT_EXIT(exportQuickStart([](ExportHarness& runner) {
                    runner.open({SidebarButton::EXPORT, SidebarButton::EXPORT_IMAGE});
                    RUNNER_CHECK(runner.manager().getScreen() == Manager::Screen::Image);
                    runner.pageData().image().setSizeIndex(0);
                    runner.frames(2);
                    runner.screenshot("export_image_panel.png");

                    runner.press("ImageExportButton");
                    RUNNER_CHECK(runner.manager().getExportMode() == Manager::ExportMode::MainThread);
                    RUNNER_CHECK(runner.play().isCapturing());
                    runner.frames(2);
                    RUNNER_CHECK(runner.manager().getScreen() == Manager::Screen::ExportProgress);
                    runner.screenshot("export_image_progress.png");
                    RUNNER_CHECK(runner.runExport());

                    // Done: the panel says so until the player leaves it, and the scene is back.
                    auto& progress = runner.pageData().exportProgress();
                    RUNNER_CHECK(progress.isFinished() && progress.getProgress() == 1.0f);
                    RUNNER_CHECK(runner.manager().getScreen() == Manager::Screen::ExportProgress);
                    RUNNER_CHECK(!runner.play().isCapturing());
                    runner.frames(2);
                    runner.screenshot("export_image_done.png");
                    const fs::path out = Util::Config::exportsPath() / "image export";
                    for (const char* file : {"viewer.html", "openseadragon/openseadragon.min.js",
                                             "tiles/TileGroup0/0-0-0.jpg", "tiles/TileGroup0/1-0-0.jpg",
                                             "tiles/TileGroup0/1-1-0.jpg"})
                        RUNNER_CHECK(fs::exists(out / file));
                    const auto tile = Kit::loadImage8u(out / "tiles" / "TileGroup0" / "1-0-0.jpg");
                    RUNNER_CHECK(tile.getWidth() == 1024 && tile.getHeight() == 1024);
                    fs::create_directories("screenshots");
                    Kit::writeImage("screenshots/export_image_tile.png", tile);

                    runner.press("ExportFinishButton");
                    runner.frames(2);
                    RUNNER_CHECK(runner.manager().getScreen() == Manager::Screen::None);
                    RUNNER_CHECK(runner.play().getMode() == 1);
                }),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(ExportRuns, AHeightMapInAFolderThatCannotBeMadeSaysWhyAndTheNextOneIsWritten) {
    EXPECT_EXIT(exportQuickStart([this](ExportHarness& runner) {
                    const fs::path taken = userFolder() / "taken";
                    std::ofstream(taken) << "the player's own file";
                    auto& panel = runner.pageData().heightmap();

                    // Under a file: the background task fails and the pop-up says why.
                    runner.open({SidebarButton::EXPORT, SidebarButton::EXPORT_HEIGHTMAP});
                    panel.setFolder(taken / "maps");
                    runner.frames(1);
                    runner.press("HeightmapExportButton");
                    RUNNER_CHECK(runner.manager().getExportMode() == Manager::ExportMode::Background);
                    RUNNER_CHECK(runner.runExport());
                    runner.frames(2);
                    runner.screenshot("export_heightmap_failed.png");
                    RUNNER_CHECK(runner.error().isVisible());
                    std::fprintf(stderr, "the pop-up says: %s\n", runner.error().getMessage().c_str());
                    RUNNER_CHECK(runner.error().getMessage().rfind("Could not export:\n ", 0) == 0);
                    RUNNER_CHECK(runner.manager().getScreen() == Manager::Screen::None);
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
                    const auto map = Kit::loadImage16u(userFolder() / "maps" / "heightmap.png");
                    RUNNER_CHECK(map.getWidth() == 1024 && map.getHeight() == 1024);
                    runner.pressEscape();
                    runner.frames(2);
                    RUNNER_CHECK(runner.manager().getScreen() == Manager::Screen::None);
                }),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(ExportRuns, OneExportAtATimeAndEscapeCancelsTheRunningOne) {
    EXPECT_EXIT(exportQuickStart([this](ExportHarness& runner) {
                    Manager& manager = runner.manager();
                    runner.pageData().heightmap().setFolder(userFolder() / "maps");
                    runner.pageData().image().setSizeIndex(6);
                    manager.exporter("image")->requestExport();
                    RUNNER_CHECK(manager.getExportMode() == Manager::ExportMode::MainThread);
                    // A second request while the image runs is not started.
                    manager.exporter("heightmap")->requestExport();
                    RUNNER_CHECK(manager.getExportMode() == Manager::ExportMode::MainThread);
                    runner.frames(2);
                    RUNNER_CHECK(manager.getScreen() == Manager::Screen::ExportProgress);

                    // Escape stops the run; it ends in a later frame, without an error.
                    runner.pressEscape();
                    RUNNER_CHECK(manager.getScreen() == Manager::Screen::None);
                    RUNNER_CHECK(runner.runExport(10));
                    RUNNER_CHECK(!runner.play().isCapturing());
                    RUNNER_CHECK(!runner.error().isVisible());
                    RUNNER_CHECK(runner.play().getMode() == 1);
                    RUNNER_CHECK(!fs::exists(userFolder() / "maps" / "heightmap.png"));
                    auto& image = dynamic_cast<Games::Components::Serialisation::Save::ImageExport&>(
                        *manager.exporter("image"));
                    RUNNER_CHECK(!image.isExporting());
                    RUNNER_CHECK(!fs::exists(Util::Config::exportsPath() / "image export" / "tiles" / "TileGroup0" /
                                             "0-0-0.jpg"));
                }),
                ::testing::ExitedWithCode(0), "");
}

} // namespace
