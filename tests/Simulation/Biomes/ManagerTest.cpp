/*
 * Exercises the biomes Manager from its placement arithmetic to the files and GL objects it owns.
 * The placement tests call placeRecords on hand-built Definitions and check the returned records.
 * The rest write or copy assets into a temporary folder, construct a Manager from it, then read
 * its buffers and textures back or look at what a load left on disk. Edits go through
 * assets.biomes or assets.plants and must come before load() or writeDefinitions(), which write
 * them to the files the Manager reads. Tests that go through the static instance install their
 * manager with InstanceScope first.
 */
#include "TestAssets.h"

#include "Graphics/Terrain/BiomeTextures.h"
#include "Simulation/Data/Layers/BiomeIds.h"
#include "Simulation/Objects/Components/Currency.h"
#include "Simulation/Objects/CurrencyYieldTable.h"
#include "Support/GLTest.h"
#include "Util/Assert.h"

#include <epoxy/gl.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>

using namespace BiomesTestSupport;

namespace {

// Tests that read buffers or textures back run under this fixture; the BiomesPlacement tests use
// plain TEST because they make no GL call themselves.
class BiomesManagerTest : public GLTest {};

// Reported texts carry the file and line after the message.
bool reported(const std::string& text) {
    // rfind with position 0 can match only at the start, so this is a prefix test. The added space
    // makes the prefix end where the message ends: "Too many trees in biome" does not match a text
    // beginning "Too many trees in biomes".
    for (const std::string& reportedText : Util::reportedAssertTexts())
        if (reportedText.rfind(text + " ", 0) == 0)
            return true;
    return false;
}

// Copies a whole buffer into records of type T. The bytes land in the vector unconverted, so T
// must be trivially copyable and laid out exactly as the buffer is; the caller chooses it to suit.
// The named-buffer call needs no binding, so reading leaves the binding points alone.
template <typename T>
std::vector<T> readBuffer(const Kit::gl::VboRef& buffer) {
    EXPECT_EQ(buffer->getSize() % sizeof(T), 0u);
    std::vector<T> records(buffer->getSize() / sizeof(T));
    glGetNamedBufferSubData(buffer->getId(), 0, GLsizeiptr(buffer->getSize()), records.data());
    return records;
}

// Fills a short expected list up to the 16 slots a record holds. An unused slot is plant 0,
// "nothing", with a cumulative value of 1, not 0, so the values never fall after the last plant
// found.
std::vector<PlantSlot> slots(std::initializer_list<PlantSlot> given) {
    std::vector<PlantSlot> all(given);
    all.resize(16, PlantSlot{0, 1.0f});
    return all;
}

// The placement rules on a small set: plant indices as a manager numbers
// them ("nothing" 0, then A 1, B 2, C 3).
TEST(BiomesPlacement, SlotsAreCumulativeAmongThePlantsFound) {
    // The position in this vector is the plant's index in the records, so reordering it changes
    // every expected slot below.
    Definitions definitions;
    definitions.plants = {Manager::nothingPlant(), plant("A"), plant("B"), plant("C")};
    struct Case {
        const char* name;
        std::vector<BiomePlantInstance> trees;
        std::vector<PlantSlot> expected;
        const char* report;
    };
    // Seventeen equal weights overflow the 16 slots by one. The dropped entry still counts in the
    // total, so slot i ends at (i + 1) / 17 and the last slot at 16/17, not 1.
    std::vector<BiomePlantInstance> seventeen;
    std::vector<PlantSlot> sixteen;
    for (int i = 0; i < 17; ++i) {
        seventeen.push_back(weighted("A", 1.0f));
        if (i < 16)
            sixteen.push_back({1, float(i + 1) / 17.0f});
    }
    // Weights 2 and 6 total 8, giving 2/8 = 0.25 and 8/8 = 1. Zero weights must give 0 and not a
    // division by zero. A plant that is not found takes no slot, but its weight stays in the
    // total: A ends at 1/3 and B at 2/3, and the padding slot after them covers the remaining
    // third.
    const std::vector<Case> cases{
        {"weights", {weighted("A", 2.0f), weighted("B", 6.0f)}, slots({{1, 0.25f}, {2, 1.0f}}), nullptr},
        {"all zero", {weighted("A", 0.0f), weighted("B", 0.0f)}, slots({{1, 0.0f}, {2, 0.0f}}), nullptr},
        {"missing plant", {weighted("A", 1.0f), weighted("Nope", 1.0f), weighted("B", 1.0f)},
         slots({{1, 1.0f / 3.0f}, {2, 2.0f / 3.0f}}), "could not find plant defined in biome"},
        {"seventeen", seventeen, sixteen, "Too many trees in biome"},
        {"none", {}, slots({}), nullptr},
    };
    for (const Case& c : cases) {
        BiomeDefinition biome;
        biome.trees = c.trees;
        // The same list serves as shrubs, so both tables are checked against one expectation and
        // the overfull case must report for each kind.
        biome.shrubs = c.trees;
        definitions.biomes = {biome};
        const auto records = Manager::placeRecords(definitions, glm::vec2(4096.0f));
        ASSERT_EQ(records.biomes.size(), 1u);
        for (std::size_t i = 0; i < 16; ++i) {
            EXPECT_EQ(records.biomes[0].trees[i].plant, c.expected[i].plant) << c.name << " " << i;
            EXPECT_NEAR(records.biomes[0].trees[i].cumulative, c.expected[i].cumulative, 1e-6f) << c.name << " " << i;
            EXPECT_EQ(records.biomes[0].shrubs[i].plant, c.expected[i].plant) << c.name << " shrub " << i;
        }
        // A null report means that nothing is checked here, not that the case must stay silent.
        if (c.report)
            EXPECT_TRUE(reported(c.report)) << c.name;
    }
    EXPECT_TRUE(reported("Too many shrubs in biome"));
}

// A view's coordinate is moved half a pixel in and its extent is one pixel short, so it runs from
// the centre of its first pixel to the centre of its last. A 256-pixel width starting at 0 becomes
// 0.5/4096 with an extent of 255/4096.
TEST(BiomesPlacement, ViewsBecomePixelCentresOfTheAtlas) {
    Definitions definitions;
    PlantDefinition p = plant("A");
    p.bitmapPositions[0].topLeft = {0.0f, 0.0f};
    p.bitmapPositions[0].size = {256.0f, 512.0f};
    p.bitmapPositions[0].layer = 2;
    p.bitmapPositions[0].vertexPositions[5] = {0.25f, 0.75f};
    p.bitmapPositions[35].topLeft = {1024.0f, 2048.0f};
    p.bitmapPositions[35].size = {128.0f, 256.0f};
    definitions.plants = {p};
    const auto records = Manager::placeRecords(definitions, glm::vec2(4096.0f));
    const PlantViewEntry& first = records.plants[0].views[0];
    // Exact comparison holds because 4096 is a power of two, so dividing by it loses no bits of
    // these small values.
    EXPECT_EQ(first.textureCoordinate, glm::vec2(0.5f / 4096.0f));
    EXPECT_EQ(first.extent, glm::vec2(255.0f / 4096.0f, 511.0f / 4096.0f));
    EXPECT_EQ(first.layer, 2);
    EXPECT_EQ(first.vertexPositions[5], glm::vec2(0.25f, 0.75f));
    EXPECT_EQ(records.plants[0].views[35].textureCoordinate, glm::vec2(1024.5f, 2048.5f) / 4096.0f);
}

TEST_F(BiomesManagerTest, BuffersHoldTheRecordsByteForByte) {
    TestAssets assets;
    // With the default plants gone, P0 to P9 take indices 1 to 10 behind "nothing". Hence P1 is
    // plant 2, P2 is plant 3 and P3 is plant 4 in the checks below.
    assets.plants.clear();
    for (int i = 0; i < 10; ++i)
        assets.plants.push_back(plant("P" + std::to_string(i)));
    // Only this view is given a size, so the raw offset check further down has a distinct pair of
    // numbers to find.
    assets.plants[3].bitmapPositions[1].size = {256.0f, 512.0f};
    assets.biomes[2].trees = {weighted("P1", 2.0f), weighted("P2", 6.0f)};
    auto manager = assets.load();

    // "nothing", the file's ten, the lily and the hyacinth.
    ASSERT_EQ(manager->plants.size(), 13u);
    for (std::size_t i = 0; i < 13; ++i)
        EXPECT_EQ(manager->plants[i].index, int(i));
    EXPECT_EQ(manager->plants[0].name, "nothing");
    EXPECT_EQ(manager->plants[11].name, "waterplant_lily_water_giant_mature_a");
    EXPECT_EQ(manager->plants[12].name, "waterplant_hyacinth_water_sprig_a");

    const auto plants = readBuffer<PlantBufferEntry>(manager->plantBuffer);
    ASSERT_EQ(manager->plantBuffer->getSize(), 13u * 2624u);
    // This shows that the upload equals the manager's own copy, but both would agree even if a
    // field had moved. The raw offsets below pin the layout itself.
    EXPECT_EQ(std::memcmp(plants.data(), manager->plantEntries.data(), manager->plantBuffer->getSize()), 0);
    // Raw offsets, as a shader reads them.
    std::vector<std::uint8_t> bytes(manager->plantBuffer->getSize());
    glGetNamedBufferSubData(manager->plantBuffer->getId(), 0, GLsizeiptr(bytes.size()), bytes.data());
    // memcpy reads a float out of a byte array without breaking the aliasing rules.
    auto floatAt = [&](std::size_t offset) {
        float value;
        std::memcpy(&value, bytes.data() + offset, 4);
        return value;
    };
    // Each plant entry takes 2624 bytes: 32 bytes of plant fields, then 36 views of 72 bytes each
    // (32 + 36 * 72 = 2624). Adding or reordering a field moves these offsets and must be matched
    // by the shaders that read the buffer.
    const std::size_t lily = 11 * 2624;
    EXPECT_EQ(floatAt(lily + 24), 1.0f);   // floatsOnWater
    EXPECT_EQ(floatAt(lily + 28), 100.0f); // maxWaterDepth
    EXPECT_EQ(floatAt(12 * 2624 + 28), 4.0f);
    EXPECT_EQ(floatAt(0 + 20), 1.0f);      // "nothing" renders billboards
    // P3 is plant 4, so its second view starts at 4 * 2624 + 32 + 72 = 10600. The view's texture
    // coordinate fills the first 8 bytes and the extent follows at 8 and 12.
    const std::size_t view = 4 * 2624 + 32 + 72; // P3's second view
    EXPECT_EQ(floatAt(view + 8), 255.0f / 4096.0f);
    EXPECT_EQ(floatAt(view + 12), 511.0f / 4096.0f);

    const auto biomes = readBuffer<BiomeBufferEntry>(manager->biomeBuffer);
    ASSERT_EQ(manager->biomeBuffer->getSize(), 16u * 1184u);
    EXPECT_EQ(std::memcmp(biomes.data(), manager->biomeEntries.data(), manager->biomeBuffer->getSize()), 0);
    // Weights 2 and 6 for P1 and P2 become 0.25 and 1, now checked after passing through the file
    // and the GPU. The slot after them holds the padding, plant 0 at 1.
    EXPECT_EQ(biomes[2].trees[0].plant, 2);
    EXPECT_EQ(biomes[2].trees[0].cumulative, 0.25f);
    EXPECT_EQ(biomes[2].trees[1].plant, 3);
    EXPECT_EQ(biomes[2].trees[1].cumulative, 1.0f);
    EXPECT_EQ(biomes[2].trees[2].plant, 0);
    EXPECT_EQ(biomes[2].trees[2].cumulative, 1.0f);
    EXPECT_EQ(biomes[10].normalTreeCoverage, assets.biomes[10].normalTreeCoverage);
    EXPECT_EQ(biomes[10].underlayIndex, assets.biomes[10].underlayIndex);
    // The buffer indexes hour and direction directly, while the definition nests them as
    // lightingHours and lightingDirections; the two must keep the same order.
    EXPECT_EQ(biomes[10].lightingHours[13][3].underlayLitPercent,
              assets.biomes[10].lightingHours[13].lightingDirections[3].underlayLitPercent);

    const auto yields = readBuffer<YieldRow>(manager->yieldBuffer);
    // Nine currency rows of 16 floats, one float per biome: 9 * 16 * 4 = 576 bytes.
    ASSERT_EQ(manager->yieldBuffer->getSize(), 576u);
    const auto table = Simulation::Objects::makeCurrencyYieldTable();
    for (std::size_t row = 0; row < 9; ++row)
        EXPECT_EQ(yields[row], table[row]) << row;
    // The currency picks the row and the biome id the column, so renumbering either enum changes
    // which yield is read.
    EXPECT_EQ(yields[Simulation::Objects::Components::Currency::WOOD]
                    [std::size_t(Simulation::Data::Layers::BiomeIds::borealForest)],
              1.0f);

    const auto buildings = readBuffer<ExistingBuilding>(manager->existingBuildingsBuffer);
    ASSERT_EQ(manager->existingBuildingsBuffer->getSize(), 128u);
    // Before setExistingBuildings is called, the buffer already holds eight placeholder records
    // with a presence of 0, and 128 bytes make 16 for each.
    for (const auto& building : buildings) {
        EXPECT_EQ(building.radius, 512.0f);
        EXPECT_EQ(building.presence, 0.0f);
        EXPECT_EQ(building.x, 0.0f);
    }
}

TEST_F(BiomesManagerTest, BuffersAreBoundToPointsZeroToThree) {
    TestAssets assets;
    auto manager = assets.load();
    manager->bindBuffers();
    // The array's order is the binding order: plants at point 0, biomes at 1, yields at 2 and
    // existing buildings at 3.
    const Kit::gl::VboRef expected[] = {manager->plantBuffer, manager->biomeBuffer, manager->yieldBuffer,
                                        manager->existingBuildingsBuffer};
    for (GLuint point = 0; point < 4; ++point) {
        GLint bound = 0;
        glGetIntegeri_v(GL_SHADER_STORAGE_BUFFER_BINDING, point, &bound);
        EXPECT_EQ(GLuint(bound), expected[point]->getId()) << point;
    }
}

TEST_F(BiomesManagerTest, ExistingBuildingsTakeExactlyEight) {
    TestAssets assets;
    auto manager = assets.load();
    // Kept to tell whether a call replaced the buffer. Seven records are refused with a report and
    // leave this one in place; eight produce a different buffer.
    const auto before = manager->existingBuildingsBuffer;
    manager->setExistingBuildings(std::vector<ExistingBuilding>(7, ExistingBuilding{1.0f, 2.0f, 3.0f, 1.0f}));
    EXPECT_EQ(manager->existingBuildingsBuffer, before);
    EXPECT_TRUE(reported("wrong number of existing buildings"));
    std::vector<ExistingBuilding> eight(8, ExistingBuilding{-9999.0f, -9999.0f, 0.0f, 0.0f});
    eight[0] = {100.0f, 200.0f, 30.0f, 1.0f};
    manager->setExistingBuildings(eight);
    ASSERT_NE(manager->existingBuildingsBuffer, before);
    const auto stored = readBuffer<ExistingBuilding>(manager->existingBuildingsBuffer);
    EXPECT_EQ(stored[0].y, 200.0f);
    EXPECT_EQ(stored[7].x, -9999.0f);
}

TEST_F(BiomesManagerTest, UnusualBiomeFilesLoadWithTheirReports) {
    TestAssets assets;
    // Dropping the last biome leaves fifteen, and the emptied name below tests a second
    // irregularity in the same load. Neither stops the load.
    assets.biomes.pop_back();
    assets.biomes[4].name = "";
    auto manager = assets.load();
    EXPECT_TRUE(reported("Should be exactly 16 biomes.  The compute shader expects this"));
    // The buffer follows the number of biomes loaded and is not padded to sixteen.
    EXPECT_EQ(manager->biomeBuffer->getSize(), 15u * 1184u);
    // Fifteen biome images (the nameless one takes the "missing" image) and the intensity image.
    ASSERT_TRUE(manager->overlayTextures());
    EXPECT_EQ(manager->overlayTextures()->getDepth(), 16);
    EXPECT_EQ(manager->biomeImageTextures.size(), 16u);
}

TEST_F(BiomesManagerTest, PlantPositionsArePixelsCountedFromTheTop) {
    TestAssets assets;
    auto manager = assets.load();
    const Kit::Surface8u image = Kit::loadImage8u(assets.folder / "images" / "plant_positions.png");
    const auto& positions = manager->plantPositions();
    ASSERT_EQ(positions.size, glm::ivec2(image.getWidth(), image.getHeight()));
    // Strides of 7 and 5 sample the picture instead of testing each pixel. Row y of the positions
    // must equal row y of the decoded image, with the red and green bytes scaled from 0..255 to
    // 0..1.
    for (int y = 0; y < image.getHeight(); y += 7)
        for (int x = 0; x < image.getWidth(); x += 5) {
            const std::uint8_t* pixel = image.getData(x, y);
            ASSERT_EQ(positions.at({x, y}), glm::vec2(pixel[0], pixel[1]) / 255.0f) << x << "," << y;
        }
    // Built once: a later load keeps them.
    const glm::vec2* first = &positions.at({0, 0});
    manager->loadAll();
    EXPECT_EQ(&manager->plantPositions().at({0, 0}), first);
}

// Keys are paths relative to the folder and values are whole file contents, so comparing two
// snapshots catches an added, removed or altered file. Directories themselves are not recorded.
std::map<std::filesystem::path, std::string> contentsOf(const std::filesystem::path& folder) {
    std::map<std::filesystem::path, std::string> contents;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            contents[std::filesystem::relative(entry.path(), folder)] =
                std::string(std::istreambuf_iterator<char>(in), {});
        }
    return contents;
}

// The game's own definitions and images, copied and made read-only:
// loading leaves every byte, and what it writes back goes to the user
// folder. The 4096-pixel atlases are stood in for by small ones, which
// keeps the test quick; the benchmark loads the real ones.
TEST_F(BiomesManagerTest, LoadingTheGamesAssetsWritesNothingIntoThem) {
    TempFolder copy;
    const std::filesystem::path game = gameAssets();
    // The recursive copies below create their own target folder but not its parents, so images and
    // images/gui must exist first.
    std::filesystem::create_directories(copy / "images" / "gui");
    std::filesystem::copy(game / "config", copy / "config", std::filesystem::copy_options::recursive);
    std::filesystem::copy(game / "images" / "plant_positions.png", copy / "images" / "plant_positions.png");
    const Kit::Surface8u atlas(16, 16, true);
    for (const char* kind : {"plants_colours_", "plants_normals_"})
        for (int i = 0; i < 3; ++i)
            Kit::writeImage(copy / "images" / (kind + std::to_string(i) + ".png"), atlas);
    std::filesystem::copy(game / "images" / "biomes", copy / "images" / "biomes", std::filesystem::copy_options::recursive);
    std::filesystem::copy(game / "images" / "gui" / "biomes", copy / "images" / "gui" / "biomes",
                          std::filesystem::copy_options::recursive);
    const auto before = contentsOf(copy.path());
    const auto readOnly = std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                          std::filesystem::perms::others_write;
    // The iterator does not yield the folder it starts from, so the root needs its own call
    // afterwards. Without that, new files could still be created directly in it.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(copy.path()))
        std::filesystem::permissions(entry.path(), readOnly, std::filesystem::perm_options::remove);
    std::filesystem::permissions(copy.path(), readOnly, std::filesystem::perm_options::remove);

    TempFolder user;
    Manager manager({copy / "config", copy / "images", user / "config"});
    EXPECT_EQ(manager.biomes.size(), 16u);
    // The manager adds three plants of its own ("nothing", the lily and the hyacinth), so more
    // than three shows that the file's plants were read.
    EXPECT_GT(manager.plants.size(), 3u);
    EXPECT_EQ(manager.plantColours()->getDepth(), 3);
    EXPECT_EQ(manager.plantNormals()->getDepth(), 3);
    // The game's file says it all: no user copy is left to shadow it.
    EXPECT_FALSE(std::filesystem::exists(user / "config" / "biomes.nbt"));
    EXPECT_EQ(contentsOf(copy.path()), before);

    // Write permission is given back because files cannot be removed from a directory that lacks
    // it, which would hinder clearing the temporary folder.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(copy.path()))
        std::filesystem::permissions(entry.path(), readOnly, std::filesystem::perm_options::add);
    std::filesystem::permissions(copy.path(), readOnly, std::filesystem::perm_options::add);
}

// Edits saved by the debug page survive the next load; a user folder that
// cannot be written does not stop a load.
TEST_F(BiomesManagerTest, SavedBiomesAreReadBackFromTheUserFolder) {
    TestAssets assets;
    auto manager = assets.load();
    // 0.625 is 5/8 and exact in binary, so equality still holds after a trip through file and
    // buffer. loadAll reads the definitions from disk again, so the value survives only if
    // saveBiomes wrote it where the load looks.
    manager->biomes[9].normalTreeCoverage = 0.625f;
    manager->rebuild();
    EXPECT_EQ(manager->saveBiomes(), assets.folder / "user" / "biomes.nbt");
    manager->loadAll();
    EXPECT_EQ(manager->biomes[9].normalTreeCoverage, 0.625f);
    EXPECT_EQ(readBuffer<BiomeBufferEntry>(manager->biomeBuffer)[9].normalTreeCoverage, 0.625f);

    // A file where the user's config folder should be.
    TestAssets blocked;
    blocked.writeDefinitions();
    // The temporary stream closes at the end of this statement, so the blocking file is complete
    // before a manager is constructed.
    std::ofstream(blocked.folder / "user") << "not a folder";
    auto sources = blocked.sources();
    // The braces matter: as a statement, Manager(sources) would declare a new variable named
    // sources and not construct from the existing one.
    EXPECT_NO_THROW(Manager{sources});
    Manager loaded(sources);
    // Loading tolerates the unusable folder, but an explicit save must report it, or the player's
    // edit would be lost silently.
    EXPECT_THROW(loaded.saveBiomes(), FileNotLoadable);
}

// Every reader of the biome layer knows a biome by its place: a player's file
// whose biomes stand in another order, or that renames one, is refused with
// what is wrong, before anything of it is used.
TEST_F(BiomesManagerTest, AUserFileWhoseBiomesStandInAnotherOrderIsRefused) {
    struct Case {
        const char* name;
        std::function<void(std::vector<BiomeDefinition>&)> edit;
        const char* message; // empty: the file loads
    };
    // Messages count biomes from 1, so index 2 is "biome 3" and index 11 is "biome 12". Swapping 2
    // and 3 puts "lava_field" at index 2, and dropping the first biome shifts "shallows" into
    // place 1; the expected text is the first mismatch.
    const Case cases[] = {
        {"two swapped", [](auto& biomes) { std::swap(biomes[2], biomes[3]); },
         R"(biome 3 is "lava_field" where the game has "glacier"; the biomes must stand in the game's order)"},
        {"one renamed", [](auto& biomes) { biomes[11].name = "rainforest"; },
         R"(biome 12 is "rainforest" where the game has "jungle")"},
        {"one dropped", [](auto& biomes) { biomes.erase(biomes.begin()); },
         R"(biome 1 is "shallows" where the game has "ocean")"},
        {"in the game's order", [](auto&) {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestAssets assets;
        assets.writeDefinitions();
        // The edits go to a copy, so the game's file, already written above, keeps the proper
        // order to compare against. The changed coverage gives the accepted case a value that can
        // only have come from the user's file.
        auto edited = assets.biomes;
        edited[9].normalTreeCoverage = 0.625f;
        c.edit(edited);
        const auto userCopy = assets.folder / "user" / "biomes.nbt";
        std::filesystem::create_directories(userCopy.parent_path());
        writeBiomeConfig(edited, userCopy);
        if (!*c.message) {
            EXPECT_EQ(Manager(assets.sources()).biomes[9].normalTreeCoverage, 0.625f);
            continue;
        }
        try {
            Manager manager(assets.sources());
            // Reached only if the constructor did not throw. An exception of another type is not
            // caught here and fails the test as well.
            ADD_FAILURE() << "loaded";
        } catch (const FileNotLoadable& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
            EXPECT_NE(std::string(error.what()).find(userCopy.string()), std::string::npos) << error.what();
        }
        EXPECT_TRUE(std::filesystem::exists(userCopy)) << "the player's file is left as it was";
    }
}

// A file that cannot be opened yields an empty string, which the "no copy" case below relies on.
std::string fileContents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A load keeps a user copy only while it differs from the game's own file,
// so a corrected file in a later build reaches the player.
TEST_F(BiomesManagerTest, ALoadKeepsAUserCopyOnlyWhenItDiffersFromTheGamesFile) {
    // Each row says what lies in the user folder before a load, whether a copy should remain
    // afterwards, and which coverage the manager should hold.
    struct Case {
        const char* name;
        // What is in the user folder before the load: nothing, the game's
        // own file as an earlier build wrote it back, or an edit.
        enum { none, sameAsGame, edited } before;
        bool copyKept;
        float coverageRead;
    };
    const Case cases[] = {
        {"no copy", Case::none, false, 0.25f},
        {"copy the same as the game's", Case::sameAsGame, false, 0.25f},
        {"edited copy", Case::edited, true, 0.625f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestAssets assets;
        // Set explicitly so that the expected numbers do not depend on the coverage in the game's
        // real file.
        assets.biomes[9].normalTreeCoverage = 0.25f;
        assets.writeDefinitions();
        const auto userCopy = assets.folder / "user" / "biomes.nbt";
        std::filesystem::create_directories(userCopy.parent_path());
        // A byte copy of the file just written, so the load finds no difference and should remove
        // it.
        if (c.before == Case::sameAsGame)
            std::filesystem::copy_file(assets.folder / "config" / "biomes.nbt", userCopy);
        if (c.before == Case::edited) {
            auto edited = assets.biomes;
            edited[9].normalTreeCoverage = 0.625f;
            writeBiomeConfig(edited, userCopy);
        }
        const std::string kept = fileContents(userCopy);

        Manager manager(assets.sources());
        EXPECT_EQ(manager.biomes[9].normalTreeCoverage, c.coverageRead);
        EXPECT_EQ(std::filesystem::exists(userCopy), c.copyKept);
        if (c.copyKept)
            EXPECT_EQ(fileContents(userCopy), kept);

        // The next build corrects the game's file; without an edit of the
        // player's own, the correction is what the game reads.
        assets.biomes[9].normalTreeCoverage = 0.5f;
        assets.writeDefinitions();
        Manager next(assets.sources());
        // The first load decides this result. Had it left the unedited copy behind, that copy
        // would now differ from the corrected file and shadow it with 0.25; because it was
        // removed, 0.5 is read. An edited copy still wins with 0.625.
        EXPECT_EQ(next.biomes[9].normalTreeCoverage, c.copyKept ? 0.625f : 0.5f);
    }
}

TEST_F(BiomesManagerTest, TheLandAndThePlantMeshesDrawTheInstalledManagersTextures) {
    TestAssets assets;
    auto manager = assets.load();
    // Makes this manager the one that the static lookups below return, and puts the previous one
    // back when the test ends, even after a failed ASSERT.
    InstanceScope scope(manager);
    EXPECT_EQ(&Manager::instance(), manager.get());
    auto* installed = Graphics::Terrain::BiomeTextures::current();
    ASSERT_EQ(installed, manager.get());
    EXPECT_EQ(installed->paletteTexture(), manager->getPaletteTexture());
    EXPECT_EQ(installed->overlayTextures(), manager->biomeImages);
    EXPECT_EQ(manager->getPaletteTexture()->getWidth(), 16);

    auto* atlases = Graphics::Terrain::Biomes::PlantAtlases::current();
    // The cast compares the address of the PlantAtlases base, which need not equal the address of
    // the whole Manager.
    ASSERT_EQ(atlases, static_cast<Graphics::Terrain::Biomes::PlantAtlases*>(manager.get()));
    const auto colours = atlases->plantColours();
    const auto normals = atlases->plantNormals();
    EXPECT_EQ(colours, manager->plantColourAtlas());
    EXPECT_EQ(normals, manager->plantNormalAtlas());
    const auto offsets = atlases->plantOffsets();
    EXPECT_EQ(offsets.size, manager->plantPositions().size);
    // The offsets point into the manager's own position storage and are not a copy, so they must
    // not outlive it.
    EXPECT_EQ(offsets.values, &manager->plantPositions().at({0, 0}));
}

// The menu draws no plants and goes without their atlases: they are
// uploaded at the first draw that asks for them, kept while any game holds
// them, and let go with the last hold.
TEST_F(BiomesManagerTest, ThePlantAtlasesAreUploadedAtTheirFirstDrawAndLetGoWithTheLastHold) {
    TestAssets assets;
    auto manager = assets.load();
    InstanceScope scope(manager);
    EXPECT_FALSE(manager->plantAtlasesLoaded()) << "a new manager uploads no atlas";

    auto first = Manager::holdPlantAtlases();
    auto second = Manager::holdPlantAtlases();
    EXPECT_FALSE(manager->plantAtlasesLoaded()) << "a hold only starts their decoding";
    // A weak pointer, because a shared one held by the test would itself keep the texture alive
    // and the final expired() check could never pass.
    std::weak_ptr<Kit::gl::Texture3d> colours = manager->plantColours();
    ASSERT_FALSE(colours.expired());
    EXPECT_EQ(colours.lock()->getDepth(), 3);
    EXPECT_EQ(manager->plantNormals()->getDepth(), 3);
    EXPECT_EQ(manager->plantColours(), colours.lock()) << "uploaded once";

    first.reset();
    EXPECT_TRUE(manager->plantAtlasesLoaded()) << "another hold still stands";
    second.reset();
    EXPECT_FALSE(manager->plantAtlasesLoaded());
    EXPECT_TRUE(colours.expired()) << "the texture is gone, not merely unlisted";

    // A later game's draw uploads them again.
    const auto again = Manager::holdPlantAtlases();
    EXPECT_EQ(manager->plantColours()->getDepth(), 3);
}

// The atlases' smaller levels are weighted by cover: a crown of one colour
// on clear black keeps its colour at its edge on every level (averaged with
// the clear texels, a far card's rim would be dark), and its cover shrinks
// as the picture does.
TEST_F(BiomesManagerTest, TheAtlasLevelsKeepACrownsColourAtItsEdge) {
    TestAssets assets;
    constexpr int side = 16;
    const std::uint8_t crown[3] = {200, 120, 40};
    Kit::Surface8u image(side, side, true);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            std::uint8_t* p = image.getData(x, y);
            // A disc of radius 5.1 around (7.3, 8.6), off the grid's centre. Its rim cuts through
            // the blocks that merge into one texel, so the smaller levels hold partly covered
            // texels as well as full or clear ones.
            const bool in = (x - 7.3f) * (x - 7.3f) + (y - 8.6f) * (y - 8.6f) < 5.1f * 5.1f;
            for (int channel = 0; channel < 3; ++channel)
                p[channel] = in ? crown[channel] : 0;
            p[3] = in ? 255 : 0;
        }
    for (int i = 0; i < 3; ++i)
        Kit::writeImage(assets.folder / "images" / ("plants_colours_" + std::to_string(i) + ".png"), image);
    auto manager = assets.load();
    const auto colours = manager->plantColours();
    // A side of 16 halves through 8, 4 and 2 down to 1, which makes five levels. Level 0 is the
    // image itself, so the loop starts at 1.
    ASSERT_EQ(colours->getMipLevels(), 5);
    for (int level = 1; level < colours->getMipLevels(); ++level) {
        const int levelSide = side >> level;
        // Room for four bytes per texel in all three layers, since the call returns the whole
        // level. The three images are identical, so the loop below examines the first layer only.
        std::vector<std::uint8_t> texels(std::size_t(levelSide * levelSide * 4 * 3));
        glGetTextureImage(colours->getId(), level, GL_RGBA, GL_UNSIGNED_BYTE, GLsizei(texels.size()), texels.data());
        int covered = 0, partly = 0;
        for (int i = 0; i < levelSide * levelSide; ++i) {
            const std::uint8_t* texel = &texels[std::size_t(i * 4)];
            // A texel without any cover has no crown colour to keep, so its colour is not checked.
            if (texel[3] == 0)
                continue;
            ++covered;
            partly += texel[3] < 255;
            // A plain average of a half-covered block would give (100, 60, 20) where the crown is
            // (200, 120, 40). The tolerance of 3 leaves room for rounding to bytes.
            for (int channel = 0; channel < 3; ++channel)
                EXPECT_NEAR(texel[channel], crown[channel], 3) << "level " << level << " texel " << i << " cover "
                                                               << int(texel[3]);
        }
        EXPECT_GT(covered, 0) << "level " << level;
        // At the last level there is a single texel, so both checks together demand that its cover
        // lies strictly between 0 and 255.
        EXPECT_GT(partly, 0) << "level " << level << " has no edge texel";
    }
}

// Each atlas image lands in its own layer as RGBA: an image without alpha
// comes out opaque, and an image of another size than the first is refused
// with the file named.
TEST_F(BiomesManagerTest, EachAtlasImageIsTheLayerOfItsPlace) {
    TestAssets assets;
    // Each pixel encodes its layer, column and row, so a swapped layer or a flipped axis shows up
    // as a wrong byte. In image 2, the pixel at x 3, y 5 holds 83, 85, 2; the largest value, 87,
    // still fits a byte.
    const auto image = [](int seed, bool alpha) {
        Kit::Surface8u made(8, 8, alpha);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                std::uint8_t* p = made.getData(x, y);
                p[0] = std::uint8_t(seed * 40 + x);
                p[1] = std::uint8_t(seed * 40 + y);
                p[2] = std::uint8_t(seed);
                if (alpha)
                    p[3] = std::uint8_t(100 + seed);
            }
        return made;
    };
    // Only the middle image is written without alpha, so an opaque layer is expected between two
    // layers with alphas of 100 and 102.
    for (int i = 0; i < 3; ++i)
        Kit::writeImage(assets.folder / "images" / ("plants_colours_" + std::to_string(i) + ".png"), image(i, i != 1));
    auto manager = assets.load();
    const auto colours = manager->plantColours();
    ASSERT_EQ(colours->getDepth(), 3);
    std::vector<std::uint8_t> layers(8 * 8 * 4 * 3);
    glGetTextureSubImage(colours->getId(), 0, 0, 0, 0, 8, 8, 3, GL_RGBA, GL_UNSIGNED_BYTE, GLsizei(layers.size()),
                         layers.data());
    for (int layer = 0; layer < 3; ++layer)
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                // Layers follow one another, each as eight rows of eight texels. Layer 1, y 2, x 3
                // is texel (1 * 8 + 2) * 8 + 3 = 83, at byte 332.
                const std::uint8_t* texel = &layers[std::size_t(((layer * 8 + y) * 8 + x) * 4)];
                EXPECT_EQ(texel[0], layer * 40 + x) << layer;
                EXPECT_EQ(texel[1], layer * 40 + y) << layer;
                EXPECT_EQ(texel[2], layer) << layer;
                EXPECT_EQ(texel[3], layer == 1 ? 255 : 100 + layer) << layer;
            }

    // The other normal images are 8 by 8, so this one of 4 by 8 cannot share their texture. The
    // reload stands outside the try block and must succeed; the refusal is expected when
    // plantNormals asks for the atlas.
    Kit::writeImage(assets.folder / "images" / "plants_normals_2.png", Kit::Surface8u(4, 8, true));
    manager->loadAll();
    try {
        manager->plantNormals();
        ADD_FAILURE() << "an atlas image of another size was taken";
    } catch (const std::exception& error) {
        EXPECT_NE(std::string(error.what()).find("plants_normals_2.png"), std::string::npos) << error.what();
    }
}

} // namespace
