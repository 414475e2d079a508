// The save page's view models: what each setter stores and announces, one
// panel shown at a time, the export panels' ranges and themes, and the
// export folders kept in config.json.
#include "LoadSupport.h"

#include "Games/Components/Serialisation/Save/GUIData.h"
#include "Util/Assert.h"

#include <cmath>
#include <fstream>
#include <functional>
#include <map>

namespace {

using namespace Games::Components::Serialisation::Save;
using LoadSupport::UserFolder;

// The properties a view model announced, in order.
struct Announcements {
    // The handler keeps a pointer to this recorder and is not taken off again here, so the object
    // must stay where it was built. Declaring it after its view model makes it go first at the end
    // of the scope, and the model must announce nothing after that.
    explicit Announcements(Xaml::NotifyPropertyChangedBase& data) {
        data.AddPropertyChangedHandler([this](Xaml::BaseObject&, const std::string& name) { names.push_back(name); });
    }
    // Hands over the names heard since the last call and leaves the list empty, so a check sees
    // just the announcements of its own step.
    std::vector<std::string> take() { return std::exchange(names, {}); }
    std::vector<std::string> names;
};

using Names = std::vector<std::string>;

// The panel starts with "example filename", which is why setting that same text first is silent. A
// repeated name is silent too, but an empty one is announced even when the name was empty already.
TEST(SavePanels, TheFileNameAnnouncesChangesAndEveryEmptyName) {
    SaveData panel;
    Announcements announced(panel);
    Util::Listener listener;
    Names passedOn;
    panel.filenameChanged.connect(listener, [&](const std::string& name) { passedOn.push_back(name); });

    // The steps run on one panel, so an expectation depends on the step before it: "alpha" is
    // announced the first time and silent the second. Reordering the rows changes what they should
    // expect.
    struct Step {
        std::string value;
        bool announced;
    };
    const Step steps[] = {{"example filename", false}, {"alpha", true}, {"alpha", false},
                          {"", true},                  {"", true},      {"beta", true}};
    for (const Step& step : steps) {
        // Reading this list does not empty it, unlike take(), so it is cleared before the setter
        // runs.
        passedOn.clear();
        panel.setFilename(step.value);
        EXPECT_EQ(panel.filename(), step.value);
        EXPECT_EQ(announced.take(), step.announced ? Names{"filename"} : Names{}) << "'" << step.value << "'";
        EXPECT_EQ(passedOn, step.announced ? Names{step.value} : Names{}) << "'" << step.value << "'";
    }
}

// A new panel stands at 0, so setting 0 announces nothing. Finished and running are announced with
// the progress when 1 is reached or left, and stay quiet for changes below it.
TEST(SavePanels, ProgressIsFinishedExactlyAtOne) {
    ExportData panel;
    Announcements announced(panel);
    struct Step {
        float progress;
        bool finished;
        Names announced;
    };
    // Traced in order: 0.25 and 0.999 announce the progress alone, 1 flips both flags, a second 1
    // is no change, and 0.5 flips the flags back. The name lists are compared in order, so
    // progress has to come before finished, and finished before running.
    const Step steps[] = {
        {0.0f, false, {}},
        {0.25f, false, {"progress"}},
        {0.999f, false, {"progress"}},
        {1.0f, true, {"progress", "finished", "running"}},
        {1.0f, true, {}},
        {0.5f, false, {"progress", "finished", "running"}},
    };
    for (const Step& step : steps) {
        panel.setProgress(step.progress);
        EXPECT_EQ(panel.isFinished(), step.finished) << step.progress;
        // The panel's one button cancels while the export runs.
        EXPECT_EQ(panel.isRunning(), !step.finished) << step.progress;
        EXPECT_EQ(announced.take(), step.announced) << step.progress;
    }
}

// GoogleTest builds a new fixture for each test. Members are destroyed in reverse order, so the
// registry goes before the user folder and its configuration.
class SavePage : public ::testing::Test {
protected:
    UserFolder user;
    Util::ObjectRegistry registry;
};

TEST_F(SavePage, EachScreenShowsOnePanel) {
    GUIData page(registry, *user.config);
    using Show = void (GUIData::*)();
    // The number is the panel's place in the visible array below. The save panel comes again at
    // the end, so that going back to an earlier panel is covered as well.
    const std::pair<Show, int> cases[] = {{&GUIData::showSave, 0},      {&GUIData::showMinecraft, 1},
                                          {&GUIData::showExport, 2},    {&GUIData::showHeightmap, 3},
                                          {&GUIData::showImage, 4},     {&GUIData::showSave, 0}};
    for (const auto& [show, shown] : cases) {
        (page.*show)();
        // This order has to match the numbers in the cases: save 0, minecraft 1, export 2,
        // heightmap 3, image 4.
        const bool visible[] = {page.save().isVisible(), page.minecraft().isVisible(),
                                page.exportProgress().isVisible(), page.heightmap().isVisible(),
                                page.image().isVisible()};
        // Going over all five also catches a previous panel that was left visible beside the new
        // one.
        for (int panel = 0; panel < 5; ++panel)
            EXPECT_EQ(visible[panel], panel == shown) << "showing " << shown << ", panel " << panel;
    }
    // Shown again every frame: nothing changes, nothing is announced.
    Announcements announced(page.save());
    // The last case left the save panel showing, which is what makes this call a repeat. With
    // another case at the end it would be a real change and announce something.
    page.showSave();
    EXPECT_TRUE(announced.take().empty());
}

// A value out of range is dropped, not clamped: 150 leaves the sea level at 10 and does not raise
// it to 100. Both ends of the range are accepted, as 0 and 100 show.
TEST_F(SavePage, HeightmapValuesOutsideTheirRangesAreIgnored) {
    HeightmapData panel(*user.config);
    Announcements announced(panel);
    using Setter = void (HeightmapData::*)(float);
    using Getter = float (HeightmapData::*)() const;
    struct Case {
        const char* property;
        Setter set;
        Getter get;
        float value;
        float stored;
    };
    const float nan = std::nanf("");
    // The cases share one panel and build on each other. The height is first set to 1, so the
    // refused 0.5 must leave 1, and the refused -1000000 must leave the -999999 stored just before
    // it.
    const Case cases[] = {
        {"sea_level", &HeightmapData::setSeaLevel, &HeightmapData::getSeaLevel, 150, 10},
        {"sea_level", &HeightmapData::setSeaLevel, &HeightmapData::getSeaLevel, -1, 10},
        {"sea_level", &HeightmapData::setSeaLevel, &HeightmapData::getSeaLevel, nan, 10},
        {"sea_level", &HeightmapData::setSeaLevel, &HeightmapData::getSeaLevel, 100, 100},
        {"sea_level", &HeightmapData::setSeaLevel, &HeightmapData::getSeaLevel, 0, 0},
        {"width", &HeightmapData::setWidth, &HeightmapData::getWidth, 0, 1024},
        {"width", &HeightmapData::setWidth, &HeightmapData::getWidth, 1000000, 1024},
        {"width", &HeightmapData::setWidth, &HeightmapData::getWidth, 999999, 999999},
        {"height", &HeightmapData::setHeight, &HeightmapData::getHeight, 1, 1},
        {"height", &HeightmapData::setHeight, &HeightmapData::getHeight, 0.5f, 1},
        {"lower_limit", &HeightmapData::setLowerLimit, &HeightmapData::getLowerLimit, -999999, -999999},
        {"lower_limit", &HeightmapData::setLowerLimit, &HeightmapData::getLowerLimit, -1000000, -999999},
        {"upper_limit", &HeightmapData::setUpperLimit, &HeightmapData::getUpperLimit, 1000000, 4096},
        {"upper_limit", &HeightmapData::setUpperLimit, &HeightmapData::getUpperLimit, 5000, 5000},
    };
    for (const Case& c : cases) {
        // The expected announcement follows from the value before the call. Sea level 100 replaces
        // 10 and is announced; the refused 150 leaves 10 and is not.
        const float before = (panel.*c.get)();
        (panel.*c.set)(c.value);
        EXPECT_EQ((panel.*c.get)(), c.stored) << c.property << " " << c.value;
        EXPECT_EQ(announced.take(), c.stored != before ? Names{c.property} : Names{}) << c.property << " " << c.value;
    }
}

TEST_F(SavePage, ThePanelsStartWithTheirDefaults) {
    // The themes folder named here is not created by this test; the other defaults must hold
    // without one.
    MinecraftData minecraft(*user.config, user.home / "no themes");
    HeightmapData heightmap(*user.config);
    ImageData image(*user.config);
    const std::string exports = Util::Config::exportsPath().string();
    EXPECT_EQ(minecraft.getFilename(), "durnholt 2 export");
    EXPECT_EQ(heightmap.getFilename(), "heightmap.png");
    EXPECT_EQ(image.getFilename(), "image export");
    // The casts give the braced list one element type; three different pointer types could not be
    // deduced into one.
    for (const ExportPanel* panel : {static_cast<ExportPanel*>(&minecraft), static_cast<ExportPanel*>(&heightmap),
                                     static_cast<ExportPanel*>(&image)}) {
        EXPECT_EQ(panel->getFolderPath(), exports) << panel->getFolderKey();
        EXPECT_FALSE(panel->isVisible()) << panel->getFolderKey();
    }
    EXPECT_EQ(minecraft.sizeIndex, 0);
    EXPECT_EQ(minecraft.heightLimit, 384);
    EXPECT_TRUE(minecraft.getAutoCalculateHeight());
    EXPECT_FALSE(minecraft.isHeightEnabled());
    EXPECT_EQ(heightmap.getWidth(), 1024);
    EXPECT_EQ(heightmap.getSeaLevel(), 10);
    EXPECT_TRUE(heightmap.getFixedHeightLimits());
    EXPECT_EQ(image.getSizeIndex(), 3);
    EXPECT_FALSE(image.getRenderTrees());

    // An empty name clears the name; the height limit follows the switch.
    Announcements announced(minecraft);
    // Nothing is taken from the recorder until the end, so the final list covers both setters.
    // Switching the automatic height off announces two names, since the height limit becomes
    // enabled by the same call.
    minecraft.setFilename("");
    EXPECT_EQ(minecraft.getFilename(), "");
    minecraft.setAutoCalculateHeight(false);
    EXPECT_TRUE(minecraft.isHeightEnabled());
    EXPECT_EQ(announced.take(), (Names{"filename", "auto_calculate_height", "height_enabled"}));
}

TEST_F(SavePage, ThemesAreTheFoldersWithTheDefaultOneTranslated) {
    const auto themes = user.home / "themes";
    std::filesystem::create_directories(themes / "default");
    std::filesystem::create_directories(themes / "snow");
    ConfigSupport::writeFile(themes / "readme.txt", "not a theme");
    MinecraftData panel(*user.config, themes);
    // A map keyed by the theme's value makes the comparison independent of the order in which the
    // folders are listed. The plain file readme.txt must not appear in it.
    std::map<std::string, std::string> shown;
    for (int i = 0; i < panel.getThemes()->Count(); ++i)
        shown[panel.getThemes()->Get(i)->getValue()] = panel.getThemes()->Get(i)->getText();
    const std::string defaultText = UserFolder::translate("minecraft_default_theme");
    // Without this check a missing translation could pass, with an empty text on both sides of the
    // comparison.
    EXPECT_FALSE(defaultText.empty());
    EXPECT_EQ(shown, (std::map<std::string, std::string>{{"default", defaultText}, {"snow", "snow"}}));

    // No themes folder at all: the panel still opens, without themes, and says why.
    MinecraftData without(*user.config, user.home / "missing");
    EXPECT_EQ(without.getThemes()->Count(), 0);
    bool said = false;
    // Searching backwards from position 0 can match just at the start, so this tests for a prefix.
    // The whole list is searched because other reports may stand beside this one.
    for (const auto& text : Util::reportedAssertTexts())
        said = said || text.rfind("export themes not listed:", 0) == 0;
    EXPECT_TRUE(said);
}

TEST_F(SavePage, ExportFoldersAreKeptInTheConfiguration) {
    struct Case {
        const char* key;
        // A factory instead of a finished panel, because the test builds the panel twice: once to
        // choose the folder and once more after the settings were reopened.
        std::function<std::unique_ptr<ExportPanel>(Util::Config&)> make;
    };
    const Case cases[] = {
        {"minecraft_save_folder",
         [&](Util::Config& c) { return std::make_unique<MinecraftData>(c, user.home / "no themes"); }},
        {"heightmap_save_folder", [](Util::Config& c) { return std::make_unique<HeightmapData>(c); }},
        {"image_save_folder", [](Util::Config& c) { return std::make_unique<ImageData>(c); }},
    };
    for (const Case& c : cases) {
        const auto chosen = (user.home / "chosen" / c.key).string();
        {
            // The inner scope ends the panel, the listener and the recorder before the settings
            // are closed, so none of them outlives the configuration it was built on.
            auto panel = c.make(*user.config);
            Util::Listener listener;
            int writes = 0;
            // Counts every string change whatever its key, so a write to some other setting would
            // fail the test too.
            user.config->stringChanged.connect(listener, [&](const std::string&) { ++writes; });
            Announcements announced(*panel);
            panel->setFolder(chosen);
            EXPECT_EQ(panel->getFolderPath(), chosen) << c.key;
            EXPECT_EQ(announced.take(), Names{"folder_path"}) << c.key;
            panel->setFolder(chosen);
            EXPECT_EQ(writes, 1) << c.key << ": the same folder again is not written";
            EXPECT_TRUE(announced.take().empty()) << c.key;
        }
        // The next run reads it back from config.json.
        user.closeSettings();
        // The file is read after the settings were closed and before they are opened again, so it
        // shows what reached the disk.
        EXPECT_NE(ConfigSupport::readFile(user.configFile()).find(c.key), std::string::npos) << c.key;
        user.openSettings();
        // The configuration is fetched from the fixture again here, since it was closed and
        // reopened in between.
        EXPECT_EQ(c.make(*user.config)->getFolderPath(), chosen) << c.key;
    }
}

// At start, what killed exports left goes from the exports folder and from
// each folder a panel remembers; an earlier world moved aside comes back.
TEST_F(SavePage, UnfinishedExportsAreClearedAtStartInEveryRememberedFolder) {
    const auto chosen = user.home / "chosen";
    // One folder is remembered under the Minecraft panel's key. The exports folder is not entered
    // in the configuration by this test and has to be found without it.
    user.config->setString(ExportPanel::minecraftFolderKey, chosen.string());
    // Builds an unfinished export holding a new world and, under .replaced, the earlier one. The
    // temporary stream closes at the end of its statement, so "old" is written before the clearing
    // starts. The folder world.backup has a similar name but is no leftover and must survive.
    const auto leftIn = [](const std::filesystem::path& folder) {
        std::filesystem::create_directories(folder / ".world.partial-Ab12Z9" / "world");
        std::filesystem::create_directories(folder / ".world.partial-Ab12Z9" / ".replaced");
        std::ofstream(folder / ".world.partial-Ab12Z9" / ".replaced" / "level.dat") << "old";
        std::filesystem::create_directories(folder / "world.backup");
    };
    const auto exports = Util::Config::exportsPath();
    for (const auto& folder : {exports, chosen})
        leftIn(folder);
    // Both folders are prepared before this single call, which has to clear them together.
    ExportPanel::removeUnfinishedExports(*user.config);
    for (const auto& folder : {exports, chosen}) {
        EXPECT_FALSE(std::filesystem::exists(folder / ".world.partial-Ab12Z9")) << folder;
        // The file was written under .replaced, so finding it in world shows that the earlier
        // world was moved back before the partial folder went.
        EXPECT_EQ(ConfigSupport::readFile(folder / "world" / "level.dat"), "old") << folder;
        EXPECT_TRUE(std::filesystem::exists(folder / "world.backup")) << folder;
    }
}

} // namespace
