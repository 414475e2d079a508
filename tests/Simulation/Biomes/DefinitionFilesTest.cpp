/*
 * Writes plant and biome definition files, reads them back and checks the values, the reasons
 * given for a refusal, and what survives a failure. Small builders compose tag trees from the
 * inside out, and writeRoot saves them as one list under one root. The option structs change
 * single details, so that a file departs from a readable one in a known place. The ViewPlacement
 * test at the end touches no files and checks the conversion between view and window coordinates.
 */
#include "Simulation/Biomes/DefinitionFiles.h"
#include "Simulation/Biomes/ViewGeometry.h"

#include "Support/TempFolder.h"
#include "Util/Exception.h"
#include "Util/Serialisation/Buffer.h"
#include "Util/Serialisation/FileStream.h"
#include "Util/Serialisation/NBT/Lists.h"
#include "Util/Serialisation/NBT/Parser.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>

using namespace Simulation::Biomes;
using namespace Util::Serialisation::NBT;

namespace {

// Small builders for hand-made files.
TagPtr floatTag(const char* name, float value) { return std::make_unique<TagFloat>(name, value); }
TagPtr intTag(const char* name, int value) { return std::make_unique<TagInt>(name, value); }
TagPtr stringTag(const char* name, const std::string& value) { return std::make_unique<TagString>(name, value); }
TagPtr compound(std::vector<TagPtr> children) {
    auto tag = std::make_unique<TagCompound>("");
    tag->children = std::move(children);
    return tag;
}
// Takes the tags as separate arguments because the elements of an initializer list can only be
// copied. The fold moves them into the vector from left to right, so the order of the arguments is
// the order in the file.
template <typename... Tags>
std::vector<TagPtr> tags(Tags&&... each) {
    std::vector<TagPtr> list;
    (list.push_back(std::forward<Tags>(each)), ...);
    return list;
}
// The type is that of the elements, not of the list itself. Most lists here hold compounds; a list
// of vectors must pass TagListId, since a vector is stored as a list too.
TagPtr list(const char* name, std::vector<TagPtr> elements, std::uint8_t type = TagCompoundId) {
    return std::make_unique<TagList>(std::move(elements), name, type);
}

TagPtr lightingInfo() {
    return compound(tags(floatTag("treeLitPercent", 0.5f), floatTag("diffuseForLit", 0.6f),
                         floatTag("underlayLitPercent", 0.7f)));
}
// Four directions is the least the reader accepts; the damaged-file test passes 3.
TagPtr lightingHour(int directions = 4) {
    std::vector<TagPtr> infos;
    for (int i = 0; i < directions; ++i)
        infos.push_back(lightingInfo());
    return compound(tags(list("lightingDirections", std::move(infos))));
}

// The defaults give a biome that reads. Tests fill the fields by position, as in {0, 14, 4, false,
// true}, so a new field belongs at the end or those calls change their meaning.
struct BiomeOptions {
    int id = 0;
    int hours = 14;
    int directions = 4;
    bool underlay = true;
    bool repeatName = false;
};

TagPtr biome(const BiomeOptions& options = {}) {
    std::vector<TagPtr> hours;
    for (int i = 0; i < options.hours; ++i)
        hours.push_back(lightingHour(options.directions));
    // The name is made from the id, so a test can tell which biome it got back even though reading
    // replaces the id: id 6 is named "b6".
    auto children = tags(stringTag("name", "b" + std::to_string(options.id)), intTag("id", options.id),
                         floatTag("normalTreeCoverage", 0.9f), floatTag("winterTreeCoverage", 0.1f),
                         floatTag("treeUnderlayNoiseDivisor", 2.0f), floatTag("treeLitNoiseDivisor", 3.0f),
                         list("trees", tags(compound(tags(stringTag("name", "oak"), floatTag("probability", 2.0f))))),
                         list("shrubs", {}), list("lightingHours", std::move(hours)));
    if (options.underlay)
        children.push_back(intTag("underlayIndex", 4));
    // With the underlay left out, a second name brings the compound back to ten children, as many
    // as a complete biome has. The damaged-file test expects that one to read, and one with only
    // nine children to be refused.
    if (options.repeatName)
        children.push_back(stringTag("name", "again"));
    return compound(std::move(children));
}

// Six vertices is the count the reader demands when the list is present. Leaving the list out
// altogether is allowed, so that has a switch of its own.
struct ViewOptions {
    int vertices = 6;
    bool withVertices = true;
};

TagPtr view(const ViewOptions& options = {}) {
    auto children = tags(fromIvec2({3, 4}, "top_left"), fromIvec2({30, 40}, "size"), intTag("layer", 2));
    if (options.withVertices) {
        std::vector<TagPtr> vertices;
        // Vertex i lies at (i, -i), so a vertex read into the wrong slot or with its axes swapped
        // is noticed.
        for (int i = 0; i < options.vertices; ++i)
            vertices.push_back(fromVec2({float(i), -float(i)}, ""));
        children.push_back(list("vertexPositions", std::move(vertices), TagListId));
    }
    return compound(std::move(children));
}

// 36 views is the most a plant may have. As with the biome options, tests fill the fields by
// position, so their order matters.
struct PlantOptions {
    std::string name = "oak";
    int views = 36;
    ViewOptions view = {};
    bool optional = false; // trunkColour, renderBillboards, floatsOnWater, maxWaterDepth
};

TagPtr plant(const PlantOptions& options = {}) {
    std::vector<TagPtr> views;
    for (int i = 0; i < options.views; ++i)
        views.push_back(view(options.view));
    auto children = tags(stringTag("name", options.name), stringTag("model", "tree.obj"), floatTag("height", 5.0f),
                         floatTag("width", 2.0f), list("bitmap_positions", std::move(views)));
    // Left out by default, which lets a test see the values the reader fills in. The ones written
    // here all differ from those defaults.
    if (options.optional) {
        children.push_back(fromVec4({0.1f, 0.2f, 0.3f, 1.0f}, "trunkColour"));
        children.push_back(floatTag("renderBillboards", 0.0f));
        children.push_back(floatTag("floatsOnWater", 1.0f));
        children.push_back(floatTag("maxWaterDepth", 2.5f));
    }
    return compound(std::move(children));
}

// A file of one root compound holding one list.
void writeRoot(const std::filesystem::path& path, const char* listName, std::vector<TagPtr> elements) {
    TagCompound root("root");
    root.children.push_back(list(listName, std::move(elements)));
    root.saveFile(path);
}

// Catches FileNotLoadable alone. Any other exception passes through and fails the test, so a
// damaged file cannot count as refused for the wrong kind of error.
std::string failureOf(const std::function<void()>& read) {
    try {
        read();
    } catch (const FileNotLoadable& failure) {
        return failure.message;
    }
    return "no failure";
}

class DefinitionFilesTest : public ::testing::Test {
protected:
    // Must stay above file, whose initialiser uses it: members are initialised in the order they
    // are declared.
    TempFolder folder;
    std::filesystem::path file = folder / "definitions.nbt";
};

TEST_F(DefinitionFilesTest, PlantsAreNumberedFromOneAndOptionalKeysDefault) {
    // One plant without the optional keys, one with all of them, and one with only 2 of the 36
    // views.
    writeRoot(file, "plants", tags(plant({"a"}), plant({"b", 36, {}, true}), plant({"c", 2})));
    const auto plants = readPlantConfig(file);
    ASSERT_EQ(plants.size(), 3u);
    // The index is the position plus one, so the third plant has 3.
    EXPECT_EQ(plants[0].index, 1);
    EXPECT_EQ(plants[2].index, 3);
    EXPECT_EQ(plants[0].trunkColour, glm::vec3(0.0f, 0.5f, 1.0f));
    EXPECT_EQ(plants[0].renderBillboards, 1.0f);
    EXPECT_EQ(plants[0].floatsOnWater, 0.0f);
    EXPECT_EQ(plants[0].maxWaterDepth, 0.0f);
    // The file holds four values for the colour; the definition keeps the first three.
    EXPECT_EQ(plants[1].trunkColour, glm::vec3(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(plants[1].maxWaterDepth, 2.5f);
    // Checks the last view and the last vertex, where a loop that stops too early would show.
    EXPECT_EQ(plants[1].bitmapPositions[35].topLeft, glm::vec2(3.0f, 4.0f));
    EXPECT_EQ(plants[1].bitmapPositions[35].vertexPositions[5], glm::vec2(5.0f, -5.0f));
    // Views the file does not hold stay zero.
    EXPECT_EQ(plants[2].bitmapPositions[2].size, glm::vec2(0.0f));
}

TEST_F(DefinitionFilesTest, WrittenPlantsReadBackWithTheirColourAndWholePixels) {
    PlantDefinition plant;
    plant.name = "fern";
    plant.trunkColour = {0.0f, 0.5f, 1.0f};
    // Top-left corners are stored as whole numbers, so 12.7 comes back as 12 and 3.2 as 3. Vertex
    // positions keep their fractions.
    plant.bitmapPositions[0].topLeft = {12.7f, 3.2f};
    plant.bitmapPositions[0].vertexPositions[3] = {0.25f, -0.5f};
    writePlantConfig({plant, plant}, file);
    const auto back = readPlantConfig(file);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].bitmapPositions[0].topLeft, glm::vec2(12.0f, 3.0f));
    EXPECT_EQ(back[1].bitmapPositions[0].vertexPositions[3], glm::vec2(0.25f, -0.5f));
    // trunkColour is stored with a fourth value of 1.
    Util::Serialisation::FileStream stream(file);
    const auto root = Parser().readTags(stream);
    // Casting to references throws if a tag has another type, so an unexpected file layout ends
    // the test instead of being read wrongly.
    const auto& plants = dynamic_cast<const TagList&>(*dynamic_cast<const TagCompound&>(*root[0]).children[0]);
    const auto& first = dynamic_cast<const TagCompound&>(*plants.children[0]);
    // Fixes the place of the key among the written children: trunkColour is the fifth.
    EXPECT_EQ(first.children[4]->name, "trunkColour");
    EXPECT_EQ(toVec4(dynamic_cast<const TagList&>(*first.children[4])), glm::vec4(0.0f, 0.5f, 1.0f, 1.0f));
}

TEST_F(DefinitionFilesTest, BiomesTakeTheirPositionAsId) {
    // The ids in the file are out of order on purpose. They must come back as 0, 1 and 2.
    writeRoot(file, "biomes", tags(biome({7}), biome({3}), biome({9})));
    auto biomes = readBiomeConfig(file);
    ASSERT_EQ(biomes.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(biomes[std::size_t(i)].id, i);
    EXPECT_EQ(biomes[0].trees[0].probability, 2.0f);
    EXPECT_TRUE(biomes[0].shrubs.empty());
    // Hour 13 and direction 3 are the last of 14 and 4.
    EXPECT_EQ(biomes[1].lightingHours[13].lightingDirections[3].underlayLitPercent, 0.7f);
    // Writes what was just read over the same file, so the second read shows that the writer's own
    // output is accepted too.
    writeBiomeConfig(biomes, file);
    biomes = readBiomeConfig(file);
    EXPECT_EQ(biomes[2].id, 2);
    EXPECT_EQ(biomes[2].underlayIndex, 4);
    EXPECT_EQ(biomes[2].treeLitNoiseDivisor, 3.0f);
}

TEST_F(DefinitionFilesTest, DamagedFilesAreRefusedWithTheirReason) {
    // The message names the file, then the kind of definition, then the reason. The cases below
    // add only the last part.
    const std::string plantFailed = file.string() + " could not be loaded: Parsing plant config failed - ";
    const std::string biomeFailed = file.string() + " could not be loaded: Parsing biome config failed - ";
    // The flag picks the reader: plants when true, biomes when false. An empty message means that
    // the file must read, which keeps the odd but accepted files in the same table.
    struct Case {
        const char* what;
        std::function<void()> write;
        bool plants;
        std::string message;
    };
    const std::vector<Case> cases{
        {"five vertices", [&] { writeRoot(file, "plants", tags(plant({"a", 1, {5}}))); }, true,
         plantFailed + "Plant definition bitmap position needs 6 vertices but has 5"},
        {"view without vertices", [&] { writeRoot(file, "plants", tags(plant({"a", 1, {6, false}}))); }, true, ""},
        {"37 views", [&] { writeRoot(file, "plants", tags(plant({"a", 37}))); }, true,
         plantFailed + "bitmap_positions may have at most 36 entries but has 37"},
        {"plant without a name",
         [&] {
             // The other required keys are all present, so the missing name is the only cause
             // left.
             writeRoot(file, "plants", tags(compound(tags(stringTag("model", "m"), floatTag("height", 1.0f),
                                                         floatTag("width", 1.0f), list("bitmap_positions", {})))));
         },
         true, plantFailed + "Plant definition does not have correct attributes"},
        {"a name that is an int",
         [&] {
             // A key of the wrong type gets a message of its own, unlike a missing key.
             writeRoot(file, "plants", tags(compound(tags(intTag("name", 1), stringTag("model", "m"),
                                                         floatTag("height", 1.0f), floatTag("width", 1.0f),
                                                         list("bitmap_positions", {})))));
         },
         true, plantFailed + "Expected name to be text, not a whole number"},
        {"13 hours", [&] { writeRoot(file, "biomes", tags(biome({0, 13}))); }, false,
         biomeFailed + "lightingHours needs at least 14 entries but has 13"},
        {"3 directions", [&] { writeRoot(file, "biomes", tags(biome({0, 14, 3}))); }, false,
         biomeFailed + "lightingDirections needs at least 4 entries but has 3"},
        {"no underlay, name twice", [&] { writeRoot(file, "biomes", tags(biome({0, 14, 4, false, true}))); }, false,
         ""},
        {"no underlay", [&] { writeRoot(file, "biomes", tags(biome({0, 14, 4, false}))); }, false,
         biomeFailed + "Biome definition does not have correct attributes"},
        {"empty biome", [&] { writeRoot(file, "biomes", tags(compound({}))); }, false,
         biomeFailed + "Biome definition does not have correct attributes"},
        {"root with two children",
         [&] {
             TagCompound root("root");
             root.children.push_back(list("biomes", tags(biome())));
             root.children.push_back(list("more", {}));
             root.saveFile(file);
         },
         false, biomeFailed + "root should have one child"},
        {"two root tags",
         [&] {
             // Saving a tag writes a single root, so two of them have to be put into one buffer by
             // hand.
             Util::Serialisation::Buffer buffer(1024);
             TagCompound("root", tags(list("biomes", {}))).write(buffer);
             TagCompound("again").write(buffer);
             buffer.save(file);
         },
         false, biomeFailed + "should be one root tag"},
        {"root that is a list",
         [&] {
             Util::Serialisation::Buffer buffer(1024);
             list("root", {})->write(buffer);
             buffer.save(file);
         },
         false, biomeFailed + "Expected root to be a group of values, not a list"},
    };
    for (const Case& c : cases) {
        // The cases share one path. Each file is written just before it is read and replaces the
        // one before.
        c.write();
        const std::string message =
            c.plants ? failureOf([&] { readPlantConfig(file); }) : failureOf([&] { readBiomeConfig(file); });
        EXPECT_EQ(message, c.message.empty() ? "no failure" : c.message) << c.what;
    }
}

TEST_F(DefinitionFilesTest, ATruncatedFileIsRefusedAndTheDefinitionsInHandStay) {
    writeRoot(file, "biomes", tags(biome({5}), biome({6})));
    auto biomes = readBiomeConfig(file);
    std::ifstream in(file, std::ios::binary);
    // The extra parentheses around the first argument matter: without them this line would declare
    // a function.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    // Cuts the file shortly before its end, in the middle, and after three bytes, so reading stops
    // at different depths of the tag tree.
    for (std::size_t keep : {bytes.size() - 20, bytes.size() / 2, std::size_t(3)}) {
        // The stream is a temporary and closes at the end of this statement, so the shortened file
        // is complete before it is read.
        std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(keep));
        // The reader throws before the assignment takes place, so the vector still holds the two
        // biomes from the first read.
        EXPECT_THROW(biomes = readBiomeConfig(file), FileNotLoadable) << keep;
        ASSERT_EQ(biomes.size(), 2u);
        EXPECT_EQ(biomes[1].name, "b6");
    }
}

TEST_F(DefinitionFilesTest, AFailedWriteLeavesTheOldFileAndSaysSo) {
    BiomeDefinition one;
    one.name = "first";
    writeBiomeConfig({one}, file);
    // A child whose files may not grow past a few bytes: the new file cannot
    // be written (a full disk looks the same to the writer).
    auto writeWithinTheLimit = [&] {
        // By default this signal ends the process when a write goes past the limit. Ignored, it
        // lets the write fail with an error that the writer can report.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        // 16 bytes is less than the file needs, so the write has to fail.
        limit.rlim_cur = limit.rlim_max = 16;
        setrlimit(RLIMIT_FSIZE, &limit);
        one.name = "second";
        try {
            // Status 0 stands for a reported failure. Should the call return as if it had worked,
            // the child ends with 1 and the test fails.
            writeBiomeConfig({one}, file);
        } catch (const FileNotLoadable&) {
            std::exit(0);
        }
        std::exit(1);
    };
    // The statement runs in a child process, so neither the size limit nor the changed name
    // reaches this one. Only the file on disk is shared.
    EXPECT_EXIT(writeWithinTheLimit(), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(readBiomeConfig(file).at(0).name, "first");
}

TEST(ViewPlacement, WindowAndViewCoordinatesAreInverse) {
    ViewPlacement placement;
    // A fresh placement puts view (0, 0) at window (100, 100) with a cell of 100. The point (1,
    // -0.5) is then at 100 + 100 = 200 and 100 - 50 = 50.
    EXPECT_EQ(placement.toWindow({0.0f, 0.0f}), glm::vec2(100.0f, 100.0f));
    EXPECT_EQ(placement.toWindow({1.0f, -0.5f}), glm::vec2(200.0f, 50.0f));
    EXPECT_EQ(placement.toView({200.0f, 50.0f}), glm::vec2(1.0f, -0.5f));
    // Top-left (100, 60) of a view for the point (50, 20), factors 2 and 1.5,
    // a sub-image of 64 x 32: the cell is 32 x 256 / 2 = 4096 and view (0, 0)
    // lands on q = (int((50 / 3 + 0.5) x 64), int((40 / 2 + 0.5) x 32)) = (1098, 656).
    placement.place({100, 60}, {50.0f, 20.0f}, 2.0f, 1.5f, {64, 32});
    EXPECT_EQ(placement.cellSize, 4096.0f);
    // The offset is the cell's corner while view (0, 0) is its middle, so half a cell, 4096 / 2 =
    // 2048, is taken off the target point. The conversion below adds it again and returns to
    // (1098, 656).
    EXPECT_EQ(placement.offset, glm::vec2(1098.0f - 2048.0f, 656.0f - 2048.0f));
    EXPECT_EQ(placement.toWindow({0.0f, 0.0f}), glm::vec2(1098.0f, 656.0f));
}

} // namespace
