/*
 * Checks how PerformanceSettings works out its boundaries and how it goes to an NBT file and back.
 * With the single slider, recompute places each centre between that boundary's bounds; in advanced
 * mode it starts from the centres it finds. write puts out one root compound in a fixed order, and
 * read picks the fields up by name. The tests for odd and malformed files build their own roots
 * through fileWith, and the failing ones compare part of the exception's text.
 */
#include "Support/TempFolder.h"
#include "Util/Exception.h"
#include "Util/PerformanceSettings.h"
#include "Util/Serialisation/NBT/Cast.h"
#include "Util/Serialisation/NBT/Parser.h"

#include <gtest/gtest.h>

namespace {

using Util::PerformanceSettings;
using namespace Util::Serialisation::NBT;

TEST(PerformanceSettings, TheSliderMovesEachCentreBetweenItsBounds) {
    PerformanceSettings settings;
    settings.recompute();
    EXPECT_FLOAT_EQ(settings.biomeTreeBillboardBoundary.centre, 384.0f);
    // Start and end lie 48 to either side of the centre, with start the larger of the two: 384 +
    // 48 and 384 - 48.
    EXPECT_FLOAT_EQ(settings.biomeTreeBillboardBoundary.start, 432.0f);
    EXPECT_FLOAT_EQ(settings.biomeTreeBillboardBoundary.end, 336.0f);

    // At 0 the centre sits on the lower bound, which is 32 for this boundary, and at 1 on the
    // upper one. The quarter is tried as well because the two ends would not show how positions
    // between them are placed.
    settings.singleConfig = 0.0f;
    settings.recompute();
    EXPECT_FLOAT_EQ(settings.biomeShrubBillboardBoundary.centre, 32.0f);
    settings.singleConfig = 1.0f;
    settings.recompute();
    EXPECT_FLOAT_EQ(settings.grassBoundary.centre, 128.0f);
    settings.singleConfig = 0.25f;
    settings.recompute();
    EXPECT_FLOAT_EQ(settings.biomeTreeModelBillboardBoundary.centre, 28.0f);
}

TEST(PerformanceSettings, AdvancedModeKeepsCentresOfAtLeastOne) {
    PerformanceSettings settings;
    settings.advancedConfig = true;
    settings.grassBoundary.centre = 0.0f;
    settings.biomeTreeBillboardBoundary.centre = 500.0f;
    settings.recompute();
    // The centre is raised from 0 to 1 before start and end are taken 8 to either side. Only the
    // centre is bounded, so the end may fall below zero, here to -7.
    EXPECT_FLOAT_EQ(settings.grassBoundary.centre, 1.0f);
    EXPECT_FLOAT_EQ(settings.grassBoundary.start, 9.0f);
    EXPECT_FLOAT_EQ(settings.grassBoundary.end, -7.0f);
    // In advanced mode the slider has no say, so this centre stays as given and does not return to
    // 384.
    EXPECT_FLOAT_EQ(settings.biomeTreeBillboardBoundary.centre, 500.0f);
}

TEST(PerformanceSettings, WritesOneRootInTheFileOrder) {
    TempFolder folder;
    PerformanceSettings().write(folder / "p.nbt");
    const auto root = parseFile(folder / "p.nbt");
    EXPECT_EQ(root->name, "root");
    std::vector<std::string> names;
    for (const auto& child : cast<TagCompound>(*root).children)
        names.push_back(child->name);
    // The order of the children is checked as well as their names, so moving a field in write
    // fails here even though reading goes by name.
    EXPECT_EQ(names, (std::vector<std::string>{"biomeTreeBillboardBoundary", "biomeTreeModelBillboardBoundary",
                                               "biomeShrubModelBillboardBoundary", "biomeShrubBillboardBoundary",
                                               "grassBoundary", "globalTreeDensity", "billboardNumberOfViews",
                                               "advancedConfig", "singleConfig"}));
    const auto& transition = cast<TagCompound>(*cast<TagCompound>(*root).children[0]);
    std::vector<std::string> fields;
    for (const auto& child : transition.children)
        fields.push_back(cast<TagFloat>(*child).name);
    EXPECT_EQ(fields, (std::vector<std::string>{"start", "centre", "end", "length"}));
    // Child 7 is advancedConfig: the flag is stored as an int tag, with 0 for off.
    EXPECT_EQ(cast<TagInt>(*cast<TagCompound>(*root).children[7]).value, 0);
}

TEST(PerformanceSettings, ReadBackReproducesTheStoredFields) {
    TempFolder folder;
    PerformanceSettings written;
    written.advancedConfig = true;
    written.singleConfig = 0.75f;
    written.globalTreeDensity = 2.0f;
    written.billboardNumberOfViews = 8;
    // The three 999 values are middle, minimum and maximum, which are not stored; after reading
    // they hold the defaults checked below. A start below the end is not what recompute produces,
    // so getting 1, 2, 3 and 4 back shows that read leaves stored fields as they are.
    written.biomeShrubBillboardBoundary = {1, 2, 3, 4, 999, 999, 999};
    written.write(folder / "p.nbt");

    const auto read = PerformanceSettings::read(folder / "p.nbt");
    EXPECT_TRUE(read.advancedConfig);
    EXPECT_FLOAT_EQ(read.singleConfig, 0.75f);
    EXPECT_FLOAT_EQ(read.globalTreeDensity, 2.0f);
    EXPECT_EQ(read.billboardNumberOfViews, 8);
    const auto& shrub = read.biomeShrubBillboardBoundary;
    EXPECT_EQ((std::vector<float>{shrub.start, shrub.centre, shrub.end, shrub.length}),
              (std::vector<float>{1, 2, 3, 4}));
    EXPECT_FLOAT_EQ(shrub.middle, 196.0f);
    EXPECT_FLOAT_EQ(shrub.minimum, 32.0f);
    EXPECT_FLOAT_EQ(shrub.maximum, 1024.0f);
}

// Builds a settings file from a root the test shapes.
std::filesystem::path fileWith(const TempFolder& folder, const std::function<void(TagCompound&)>& shape,
                               int roots = 1) {
    Util::Serialisation::Buffer buffer(64);
    // The roots are written one after another into the same buffer, so a count of 2 makes a file
    // with two complete roots. The shape is applied to each of them.
    for (int i = 0; i < roots; ++i) {
        TagCompound root("root");
        shape(root);
        root.write(buffer);
    }
    buffer.save(folder / "p.nbt");
    return folder / "p.nbt";
}

// Gives a grassBoundary with the first so many of the five names, each holding 5. Four make a
// well-formed transition, the fifth adds extra, and more would run past the array.
std::unique_ptr<TagCompound> transition(int children) {
    auto tag = std::make_unique<TagCompound>("grassBoundary");
    const char* names[] = {"start", "centre", "end", "length", "extra"};
    for (int i = 0; i < children; ++i)
        tag->children.push_back(std::make_unique<TagFloat>(names[i], 5.0f));
    return tag;
}

TEST(PerformanceSettings, IgnoresUnknownNamesAndTakesTheLastOfTwins) {
    TempFolder folder;
    const auto path = fileWith(folder, [](TagCompound& root) {
        // A name that read does not know is skipped, not refused. Of the two singleConfig tags the
        // later one counts, so 0.9 replaces 0.1.
        root.children.push_back(std::make_unique<TagInt>("foo", 1));
        root.children.push_back(std::make_unique<TagFloat>("singleConfig", 0.1f));
        root.children.push_back(std::make_unique<TagFloat>("singleConfig", 0.9f));
        root.children.push_back(transition(4));
    });
    const auto read = PerformanceSettings::read(path);
    EXPECT_FLOAT_EQ(read.singleConfig, 0.9f);
    EXPECT_FLOAT_EQ(read.grassBoundary.length, 5.0f);
}

// One faulty file: how to shape each root, how many roots to write, and a part of the text the
// exception must contain.
struct BadFile {
    const char* name;
    std::function<void(TagCompound&)> shape;
    int roots;
    const char* message;
};

TEST(PerformanceSettings, MalformedFilesNameTheirFault) {
    // Each case has a single fault: the two roots are left empty, so only their number can be
    // wrong. Whole and decimal tags are not converted into each other, even for a value of 1,
    // which both could hold.
    const std::vector<BadFile> cases{
        {"FiveChildTransition", [](TagCompound& r) { r.children.push_back(transition(5)); }, 1,
         "Transition should have 4 children but has 5"},
        {"TwoRoots", [](TagCompound&) {}, 2,
         "Parsing performance settings configuration failed - should be one root tag"},
        {"IntDensity", [](TagCompound& r) { r.children.push_back(std::make_unique<TagInt>("globalTreeDensity", 1)); },
         1, "Expected globalTreeDensity to be a decimal number, not a whole number"},
        {"FloatViews",
         [](TagCompound& r) { r.children.push_back(std::make_unique<TagFloat>("billboardNumberOfViews", 1)); }, 1,
         "Expected billboardNumberOfViews to be a whole number, not a decimal number"},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        const auto path = fileWith(folder, c.shape, c.roots);
        try {
            PerformanceSettings::read(path);
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << c.name << ": no error";
        } catch (const ::Exception& error) {
            // Searching instead of comparing allows the exception to carry other text around the
            // expected part.
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << c.name << ": " << error.what();
        }
    }
}

TEST(PerformanceSettings, AFileThatCannotBeWrittenIsNotLoadable) {
    TempFolder folder;
    try {
        // write does not create the absent folder. It fails already at its temporary file, and the
        // message says so.
        PerformanceSettings().write(folder / "missing" / "p.nbt");
        FAIL();
    } catch (const FileNotLoadable& error) {
        EXPECT_NE(std::string(error.what()).find("could not be written: could not create a temporary file"),
                  std::string::npos)
            << error.what();
    }
}

} // namespace
