// The three export screens: what the player set on a panel reaches the
// options record the manager hands the exporter, and the image screen
// needs the display's height cache.
#include "LoadSupport.h"

#include "Display/HeightCache.h"
#include "Games/Components/Serialisation/Save/HeightmapData.h"
#include "Games/Components/Serialisation/Save/HeightmapExport.h"
#include "Games/Components/Serialisation/Save/ImageData.h"
#include "Games/Components/Serialisation/Save/ImageExport.h"
#include "Games/Components/Serialisation/Save/MinecraftData.h"
#include "Games/Components/Serialisation/Save/MinecraftExport.h"
#include "Simulation/Export/Heightmap/Exporter.h"
#include "Simulation/Export/Minecraft/Exporter.h"
#include "Util/Exception.h"

#include <fstream>
#include <functional>

namespace {

using namespace Games::Components::Serialisation;
using namespace Games::Components::Serialisation::Save;
using LoadSupport::UserFolder;

// The options of every export the screen asked for.
template <typename OptionsType>
struct Requests {
    // The handler keeps references to this object and to the screen, so a Requests must stay where
    // it was made and not be copied or moved while the screen can still ask for exports.
    explicit Requests(ExportGUI& screen) {
        screen.exportRequested.connect(listener, [this, &screen](const Simulation::Export::Options& options) {
            EXPECT_EQ(&options, &screen.getOptions()) << "the screen's own record is handed over";
            // The options are copied because the screen hands over its one record each time, and
            // the next press changes it. The cast to a reference throws if the record is of
            // another type.
            taken.push_back(dynamic_cast<const OptionsType&>(options));
        });
    }
    Util::Listener listener;
    std::vector<OptionsType> taken;
};

// The panel's export command, as the page's button runs it.
void pressExport(ExportPanel& panel) { panel.getExportCommand()->Execute(Xaml::Value()); }

class ExportScreens : public ::testing::Test {
protected:
    // gtest builds a new fixture for every test, so each one starts with its own folder and
    // configuration.
    UserFolder user;
};

TEST_F(ExportScreens, TheMinecraftPanelsChoicesBecomeTheWorldsOptions) {
    // The theme folders are made before the panel, which is given their parent folder when it is
    // constructed.
    const auto themes = user.home / "themes";
    for (const char* theme : {"default", "castles"})
        std::filesystem::create_directories(themes / theme);
    MinecraftData panel(*user.config, themes);
    MinecraftExport screen(panel);
    Requests<Simulation::Export::Minecraft::Options> requests(screen);
    // The index of "castles" is searched for, so the test does not rely on the order in which the
    // panel lists the themes.
    int castles = -1;
    for (int i = 0; i < panel.getThemes()->Count(); ++i)
        if (panel.getThemes()->Get(i)->getValue() == "castles")
            castles = i;
    ASSERT_GE(castles, 0);

    struct Case {
        int sizeIndex;
        bool autoHeight;
        int heightLimit;
        int themeIndex;
        int size;
        std::optional<int> exportedLimit;
        std::string theme;
    };
    // With the automatic height off, the exported limit is one less than the panel's: 384 becomes
    // 383 and 256 becomes 255. With it on there is no limit at all. Size indexes 6 and -1 are out
    // of range and give 1024, the size of index 0; theme indexes -1, 2 and 99 give "default".
    const Case cases[] = {
        {0, true, 384, castles, 1024, std::nullopt, "castles"},
        {1, false, 384, castles, 2048, 383, "castles"},
        {5, false, 256, -1, 16384, 255, "default"},
        {6, true, 384, 2, 1024, std::nullopt, "default"},
        {-1, true, 384, 99, 1024, std::nullopt, "default"},
    };
    // Name and folder are set once, before the loop, and have to reach the options unchanged on
    // every press.
    panel.setFilename("my world");
    panel.setFolder(user.home / "worlds");
    for (const Case& c : cases) {
        panel.sizeIndex = c.sizeIndex;
        panel.setAutoCalculateHeight(c.autoHeight);
        panel.heightLimit = c.heightLimit;
        panel.themeIndex = c.themeIndex;
        pressExport(panel);
        ASSERT_FALSE(requests.taken.empty());
        const auto& options = requests.taken.back();
        SCOPED_TRACE(c.sizeIndex);
        EXPECT_EQ(options.size, c.size);
        EXPECT_EQ(options.heightLimit, c.exportedLimit);
        EXPECT_EQ(options.theme, c.theme);
        EXPECT_EQ(options.worldName, "my world");
        EXPECT_EQ(options.folder, (user.home / "worlds").string());
        EXPECT_EQ(options.seaLevel, 32);
    }
    // Each press asks for exactly one export.
    EXPECT_EQ(requests.taken.size(), std::size(cases));
    EXPECT_NE(dynamic_cast<Simulation::Export::Minecraft::Exporter*>(screen.createExporter().get()), nullptr);
    EXPECT_FALSE(screen.runsOnMainThread());
}

// An export whose output is in the folder already starts only once the
// player agrees to replace it; keeping it, or another name or folder, puts
// the question away.
TEST_F(ExportScreens, AnEarlierExportOfTheNameIsReplacedOnlyOnceThePlayerAgrees) {
    const auto folder = user.home / "exports";
    std::filesystem::create_directories(folder / "themes" / "default");
    HeightmapData heightmap(*user.config);
    HeightmapExport heightmapScreen(heightmap);
    // Both panels export to the same folder, so what the first case leaves there is present during
    // the second.
    MinecraftData minecraft(*user.config, folder / "themes");
    MinecraftExport minecraftScreen(minecraft);
    struct Case {
        const char* what;
        ExportPanel& panel;
        ExportGUI& screen;
        // What an earlier export of the name "vale" left in the folder.
        std::function<void()> writeEarlier;
    };
    // A height map is the file vale.png, a world the folder vale. The height map's file still lies
    // there when the world's turn comes, so the first press of that round also shows that another
    // kind of export raises no question.
    const Case cases[] = {
        {"height map", heightmap, heightmapScreen, [&] { std::ofstream(folder / "vale.png") << "earlier"; }},
        {"Minecraft world", minecraft, minecraftScreen,
         [&] { std::filesystem::create_directories(folder / "vale" / "region"); }},
    };
    const auto command = [](Xaml::DelegateCommand* run) { run->Execute(Xaml::Value()); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The counter is declared before the listener and so outlives it. Its course through a
        // round is 1 after the first press, still 1 after the question and Keep, 2 after Replace
        // and 3 after "fen".
        int requested = 0;
        Util::Listener listener;
        c.screen.exportRequested.connect(listener, [&](const Simulation::Export::Options&) { ++requested; });
        c.panel.setFolder(folder);
        c.panel.setFilename("vale");
        pressExport(c.panel);
        EXPECT_EQ(requested, 1) << "nothing of the name yet: no question";
        EXPECT_FALSE(c.panel.isReplaceQuestionVisible());

        c.writeEarlier();
        pressExport(c.panel);
        EXPECT_EQ(requested, 1);
        EXPECT_TRUE(c.panel.isReplaceQuestionVisible());
        command(c.panel.getKeepCommand());
        EXPECT_EQ(requested, 1);
        EXPECT_FALSE(c.panel.isReplaceQuestionVisible());

        pressExport(c.panel);
        // Replace starts the export by itself, without another press of the export button.
        command(c.panel.getReplaceCommand());
        EXPECT_EQ(requested, 2);
        EXPECT_FALSE(c.panel.isReplaceQuestionVisible());

        // The earlier output is still there, since a request alone writes nothing here. The
        // question comes back because the player's consent held for one export only.
        pressExport(c.panel);
        EXPECT_TRUE(c.panel.isReplaceQuestionVisible());
        c.panel.setFilename("fen");
        EXPECT_FALSE(c.panel.isReplaceQuestionVisible()) << "another name is another export";
        pressExport(c.panel);
        EXPECT_EQ(requested, 3);
        c.panel.setFilename("vale");
        pressExport(c.panel);
        EXPECT_TRUE(c.panel.isReplaceQuestionVisible());
        // The panel is shown first so that hiding it is a real change of state.
        c.panel.setVisible(true);
        c.panel.setVisible(false);
        EXPECT_FALSE(c.panel.isReplaceQuestionVisible()) << "closed with the panel";
        EXPECT_EQ(requested, 3);
    }
}

TEST_F(ExportScreens, TheHeightMapGetsAnExtensionWhenItsNameHasNoneAndItsValuesClamped) {
    HeightmapData panel(*user.config);
    HeightmapExport screen(panel);
    Requests<Simulation::Export::Heightmap::Options> requests(screen);
    EXPECT_EQ(screen.heightmapOptions().width, 0) << "nothing is chosen before the first export";

    struct Case {
        std::string name;
        std::string exported;
    };
    // Any extension is kept, even one that names no image format, as in "a.b". Only a name without
    // one gets .png, and so the empty name becomes ".png".
    const Case cases[] = {{"map", "map.png"}, {"map.tif", "map.tif"}, {"a.b", "a.b"}, {"", ".png"}};
    for (const Case& c : cases) {
        panel.setFilename(c.name);
        pressExport(panel);
        ASSERT_FALSE(requests.taken.empty());
        EXPECT_EQ(requests.taken.back().filename, c.exported) << "'" << c.name << "'";
    }

    // The width is cut to a whole number, not rounded: 2048.7 gives 2048.
    panel.setWidth(2048.7f);
    panel.setHeight(1.0f);
    panel.setSeaLevel(25.0f);
    // The panel takes the sea level in percent and exports a fraction. 150 is refused and leaves
    // the 25 from before, so 0.25 comes out; limiting it to the top of the range would have given
    // 1.
    panel.setSeaLevel(150.0f);
    panel.setFixedHeightLimits(false);
    panel.setLowerLimit(-100.0f);
    panel.setUpperLimit(900.0f);
    panel.setFolder(user.home / "maps");
    pressExport(panel);
    const auto& options = requests.taken.back();
    EXPECT_EQ(options.width, 2048);
    EXPECT_EQ(options.height, 1);
    EXPECT_FLOAT_EQ(options.seaLevel, 0.25f) << "the last sea level the panel took";
    EXPECT_FALSE(options.fixedHeightLimits);
    EXPECT_EQ(options.lowerLimit, -100.0f);
    EXPECT_EQ(options.upperLimit, 900.0f);
    EXPECT_EQ(options.folder, (user.home / "maps").string());
    EXPECT_NE(dynamic_cast<Simulation::Export::Heightmap::Exporter*>(screen.createExporter().get()), nullptr);
}

TEST_F(ExportScreens, TheImagesDetailChoiceSetsTheWorldUnitsOfATile) {
    Util::ObjectRegistry registry;
    // The cache has to be in the registry before the screen is built, because the constructor
    // looks it up there.
    Display::HeightCache heights(0, 0, {16, 16}, 16, false);
    registry.add(&heights);
    ImageData panel(*user.config);
    ImageExport screen(registry, panel);
    Requests<Games::Components::Serialisation::Image::Options> requests(screen);
    EXPECT_TRUE(screen.runsOnMainThread());
    // The image is drawn on the main thread, so there is no separate exporter to create.
    EXPECT_EQ(screen.createExporter(), nullptr);

    struct Case {
        int sizeIndex;
        float tileScale;
    };
    // Each step halves the world units of a tile: 1024 / 2^3 = 128 for index 3 and 1024 / 2^6 = 16
    // for index 6. An index out of range goes to the nearer end, so -1 acts as 0 and 9 as 6.
    const Case cases[] = {{0, 1024}, {3, 128}, {5, 32}, {6, 16}, {-1, 1024}, {9, 16}};
    panel.setFilename("valley");
    panel.setFolder(user.home / "pictures");
    for (const Case& c : cases) {
        panel.setSizeIndex(c.sizeIndex);
        // Trees and grass follow different rules, so all four combinations occur (index 0 trees
        // only, 3 neither, 5 grass only, 6 both) and swapped options would be noticed.
        panel.setRenderTrees(c.sizeIndex % 2 == 0);
        panel.setRenderGrass(c.sizeIndex > 3);
        pressExport(panel);
        ASSERT_FALSE(requests.taken.empty());
        const auto& options = requests.taken.back();
        EXPECT_EQ(options.tileScale, c.tileScale) << c.sizeIndex;
        EXPECT_EQ(options.renderTrees, c.sizeIndex % 2 == 0);
        EXPECT_EQ(options.renderGrass, c.sizeIndex > 3);
        EXPECT_EQ(options.exportPath(), user.home / "pictures" / "valley");
    }
}

TEST_F(ExportScreens, TheImageScreenNeedsTheHeightCache) {
    Util::ObjectRegistry registry;
    ImageData panel(*user.config);
    // The failure has to come from the constructor. An exception of another type is not caught
    // here and fails the test.
    try {
        ImageExport screen(registry, panel);
        ADD_FAILURE() << "made without a height cache";
    } catch (const ObjectNotFound& error) {
        EXPECT_NE(std::string(error.what()).find("Could not get"), std::string::npos) << error.what();
    }
}

TEST_F(ExportScreens, CancelAsksToCloseAndAFolderChoiceWithoutTheGameChangesNothing) {
    HeightmapData panel(*user.config);
    HeightmapExport screen(panel);
    Util::Listener listener;
    int closes = 0;
    // Adding the bool counts only signals sent with true.
    screen.closeRequested.connect(listener, [&](const bool& value) { closes += value; });
    panel.getCancelCommand()->Execute(Xaml::Value());
    EXPECT_EQ(closes, 1);
    const std::string folder = panel.getFolderPath();
    // No game is there to offer a folder choice, so the command has to return with the path as it
    // was.
    panel.getChangeCommand()->Execute(Xaml::Value());
    EXPECT_EQ(panel.getFolderPath(), folder);
}

} // namespace
