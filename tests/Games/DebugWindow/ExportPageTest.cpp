/*
 * Drives the export page through its file name field and its Save and Load buttons, as a player
 * would. The name lives in a static shared by each page in the process, so the fixture resets it
 * around each test. Saving has to leave a file in the saves folder, and loading has to reach the
 * recording controller as a request for a new world; refused names have to leave neither files nor
 * requests behind.
 */
#include "Display/SceneWorld.h"
#include "Games/Components/GameData.h"
#include "Games/DebugWindow/DebugPages.h"
#include "Games/DebugWindow/PageDriver.h"
#include "Games/SandboxSupport.h"
#include "Games/DebugPages/Export.h"
#include "Simulation/Worlds/World.h"
#include "Util/Config.h"

#include <filesystem>
#include <memory>
#include <string>

namespace {

using Graphics::GUI::Interfaces::Debug::Export;
using SandboxSupport::RecordingController;

class ExportPageTest : public DebugPages::DebugPageTest {
protected:
    // Reset on both sides, because a name typed or assigned in one test would otherwise still be
    // there for the next.
    ExportPageTest() { Export::fileName() = "test.dhs"; }
    ~ExportPageTest() override { Export::fileName() = "test.dhs"; }

    std::unique_ptr<Simulation::Worlds::World> world = SceneSupport::makeSceneWorld(settings, {64, 64});
    RecordingController runner;
    Export page{window, *world, runner};
    PageDriver driver{page};
};

TEST_F(ExportPageTest, SaveWritesTheWorldIntoTheSavesFolderAndLoadRestartsThePlayModeWithIt) {
    // Focusing the field selects its text, so typing replaces it.
    driver.type({"filename"}, "quick.dhs");
    EXPECT_EQ(Export::fileName(), "quick.dhs");
    driver.click({"Save"});
    const auto file = Util::Config::savesPath() / "quick.dhs";
    ASSERT_TRUE(std::filesystem::exists(file)) << driver.shown();
    EXPECT_TRUE(runner.requests.empty()) << "saving restarts nothing";

    driver.click({"Load"});
    const auto loaded = DebugPages::switchedWorld(runner);
    ASSERT_TRUE(loaded) << driver.shown();
    EXPECT_EQ(loaded->size, world->size);
}

TEST_F(ExportPageTest, RefusesNamesOutsideTheSavesFolderAndMissingFilesWithAShownReason) {
    struct Case {
        const char* name;
        const char* button;
        const char* shown;
    };
    const Case cases[] = {
        {"../escaped.dhs", "Save", "holds a folder separator"},
        {"..", "Save", "names a folder"},
        {"", "Load", "is empty"},
        {"sub/escaped.dhs", "Load", "holds a folder separator"},
        {"never_saved.dhs", "Load", "never_saved.dhs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Export::fileName() = c.name;
        driver.click({c.button});
        // Another frame after the click lets the page draw the reason before the text is checked.
        driver.frame();
        EXPECT_TRUE(driver.shows(c.shown)) << driver.shown();
    }
    EXPECT_TRUE(runner.requests.empty());
    // Joined to the saves folder, "../escaped.dhs" would land in its parent, so that is where a
    // stray file is looked for.
    EXPECT_FALSE(std::filesystem::exists(Util::Config::savesPath().parent_path() / "escaped.dhs"));
    EXPECT_FALSE(std::filesystem::exists(Util::Config::savesPath() / "sub"));
}

} // namespace
