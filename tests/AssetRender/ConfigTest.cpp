/*
 * Checks reading and writing of the asset renderer's configuration by sending it through files in
 * a temporary folder. Whole files come from writeConfig. Incomplete or damaged ones are built by
 * hand: namedScaled and viewsOf supply a mesh's children, rootWithMesh wraps them in a root, and
 * writeTag saves the tree. readConfig then has to return the expected values or throw with the
 * expected message. Grouping into files is also tested in memory, without any file.
 */
#include "AssetRender/Config.h"
#include "Support/TempFolder.h"
#include "Util/Exception.h"
#include "Util/Serialisation/Buffer.h"
#include "Util/Serialisation/NBT/Lists.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace {

namespace NBT = Util::Serialisation::NBT;
using AssetRender::Config;
using AssetRender::MeshInput;

// The scale must not be zero, because the reader refuses a mesh whose scale is 0. With a name and
// a scale set, a configuration made of these meshes can be read back.
MeshInput meshNamed(const std::string& name) {
    MeshInput mesh;
    mesh.name = name;
    mesh.scale = 2.5f;
    return mesh;
}

// Saves a tag tree directly, bypassing writeConfig, so that a test can store missing, extra or
// wrongly typed tags.
void writeTag(const std::filesystem::path& path, const NBT::Tag& root) {
    Util::Serialisation::Buffer buffer(64);
    root.write(buffer);
    buffer.save(path);
}

// Both counts are free, so a test can miss the 36 views of 6 vertices that the reader insists on,
// for example with 35 views or with 5 vertices.
std::unique_ptr<NBT::TagList> viewsOf(int viewCount, int vertexCount) {
    std::vector<NBT::TagPtr> views;
    for (int i = 0; i < viewCount; ++i) {
        std::vector<NBT::TagPtr> vertices;
        for (int j = 0; j < vertexCount; ++j)
            vertices.push_back(NBT::fromVec2({0.25f, 0.75f}, "vertex"));
        // The last argument gives the type of the elements, not of the list itself. A vertex is
        // stored as a list too, so both levels name the list type.
        views.push_back(std::make_unique<NBT::TagList>(std::move(vertices), "view", NBT::TagListId));
    }
    return std::make_unique<NBT::TagList>(std::move(views), "views", NBT::TagListId);
}

// A root holding one mesh compound built from the given children.
std::unique_ptr<NBT::TagCompound> rootWithMesh(std::vector<NBT::TagPtr> meshChildren) {
    // The tags are held by unique_ptr, which cannot be copied out of a braced initialiser, so the
    // vector is filled with push_back.
    std::vector<NBT::TagPtr> meshes;
    meshes.push_back(std::make_unique<NBT::TagCompound>("mesh", std::move(meshChildren)));
    auto root = std::make_unique<NBT::TagCompound>("root");
    root->children.push_back(std::make_unique<NBT::TagList>(std::move(meshes), "meshes", NBT::TagCompoundId));
    return root;
}

// The smallest mesh the reader accepts. The order matters to the damaged-file cases: they erase
// the first child to lose the name and replace index 1 to change the scale.
std::vector<NBT::TagPtr> namedScaled() {
    std::vector<NBT::TagPtr> children;
    children.push_back(std::make_unique<NBT::TagString>("name", "fir.gltf"));
    children.push_back(std::make_unique<NBT::TagFloat>("scale", 1.5f));
    return children;
}

TEST(AssetRenderConfig, WrittenConfigReadsBackWithItsMeshesSizesAndViews) {
    TempFolder folder;
    Config config;
    config.size = {1024, 1024};
    config.subImageSize = {64, 64};
    for (int i = 0; i < 7; ++i) {
        MeshInput mesh = meshNamed("plant" + std::to_string(i) + ".gltf");
        // X and z are set to non-zero values on purpose: they must come back as 0, which a zero
        // offset could not show.
        mesh.offset = {3.0f, 0.5f * float(i), -2.0f};
        mesh.objectScale = 4.0f + float(i);
        mesh.trunkColour = {0.1f, 0.2f, 0.3f, 0.4f};
        mesh.maxWaterDepth = 1.5f;
        // Each mesh changes a different view and vertex: mesh 5 sets view 25, vertex 5, and mesh 6
        // sets view 30, vertex 0. Views stored under the wrong mesh or index would therefore not
        // compare equal.
        mesh.views[i * 5][i % 6] = {-0.25f, 1.25f};
        config.meshes.push_back(mesh);
    }
    writeConfig(folder / "asset_renderer.nbt", config);

    Config read = AssetRender::readConfig(folder / "asset_renderer.nbt");
    EXPECT_EQ(read.size, config.size);
    EXPECT_EQ(read.subImageSize, config.subImageSize);
    // This has to stop the test on a mismatch, since the loop below indexes seven meshes.
    ASSERT_EQ(read.meshes.size(), 7u);
    for (size_t i = 0; i < 7; ++i) {
        const MeshInput &in = config.meshes[i], &out = read.meshes[i];
        EXPECT_EQ(out.name, in.name);
        EXPECT_EQ(out.scale, in.scale);
        // Only the height of the offset is stored.
        EXPECT_EQ(out.offset, glm::vec3(0.0f, in.offset.y, 0.0f));
        EXPECT_EQ(out.objectScale, in.objectScale);
        EXPECT_EQ(out.trunkColour, in.trunkColour);
        EXPECT_EQ(out.maxWaterDepth, in.maxWaterDepth);
        EXPECT_EQ(out.views, in.views);
    }
    // The test never calls regroup, so the reader must have done the grouping: seven meshes at six
    // a file give 6 and 1.
    ASSERT_EQ(read.files.size(), 2u);
    EXPECT_EQ(read.files[0].size(), 6u);
    EXPECT_EQ(read.files[1].size(), 1u);
}

// Only the name and the scale are required; the other values fall back to defaults, and a root
// without a size tag reads as size 0.
TEST(AssetRenderConfig, MeshWithoutViewsOrTrunkColourGetsTheDefaults) {
    TempFolder folder;
    writeTag(folder / "a.nbt", *rootWithMesh(namedScaled()));
    Config read = AssetRender::readConfig(folder / "a.nbt");
    ASSERT_EQ(read.meshes.size(), 1u);
    EXPECT_EQ(read.meshes[0].views, AssetRender::defaultViewVertices());
    EXPECT_EQ(read.meshes[0].trunkColour, glm::vec4(0.5f, 1.0f, 0.0f, 1.0f));
    EXPECT_EQ(read.meshes[0].objectScale, 1.0f);
    EXPECT_EQ(read.size, glm::ivec2(0));
    // Comparing with defaultViewVertices above would pass whatever the defaults were, so one of
    // them is pinned to a literal value.
    EXPECT_EQ(AssetRender::defaultViewVertices()[17][2], glm::vec2(1.0f, 0.5f));
}

TEST(AssetRenderConfig, RootChildrenInAnotherOrderReadTheSame) {
    TempFolder folder;
    auto root = rootWithMesh(namedScaled());
    root->children.insert(root->children.begin(), NBT::fromIvec2({32, 16}, "subImageSize"));
    // This goes in front of the subImageSize inserted just before, so the root holds size,
    // subImageSize, meshes and then the unknown tag, which the reader must pass over.
    root->children.insert(root->children.begin(), NBT::fromIvec2({512, 256}, "size"));
    root->children.push_back(std::make_unique<NBT::TagInt>("unknown", 3));
    writeTag(folder / "a.nbt", *root);
    Config read = AssetRender::readConfig(folder / "a.nbt");
    EXPECT_EQ(read.size, glm::ivec2(512, 256));
    EXPECT_EQ(read.subImageSize, glm::ivec2(32, 16));
    EXPECT_EQ(read.meshes.size(), 1u);
}

TEST(AssetRenderConfig, MeshesGroupIntoFilesOfSix) {
    // Each case pairs a mesh count with the sizes of the files it gives. Exact multiples leave no
    // empty last file, and no meshes give no files at all.
    const std::vector<std::pair<int, std::vector<size_t>>> cases{
        {0, {}}, {1, {1}}, {6, {6}}, {7, {6, 1}}, {13, {6, 6, 1}}};
    for (const auto& [count, sizes] : cases) {
        Config config;
        for (int i = 0; i < count; ++i)
            config.meshes.push_back(meshNamed("m" + std::to_string(i)));
        config.regroup();
        std::vector<size_t> got;
        for (const auto& file : config.files)
            got.push_back(file.size());
        EXPECT_EQ(got, sizes) << count << " meshes";
        // Sizes alone would not show the order: m0 to m5 fill the first file, so the second must
        // begin with m6.
        if (count == 7) {
            EXPECT_EQ(config.files[1][0].name, "m6");
        }
    }
}

// Each damaged file is refused with its own message; none returns a partial configuration.
TEST(AssetRenderConfig, DamagedFilesAreRefusedWithAClearError) {
    using Children = std::function<std::vector<NBT::TagPtr>()>;
    struct Case {
        const char* what;
        // A function rather than the children themselves, because the braced list of cases copies
        // its elements and a vector of unique_ptr cannot be copied. Each call builds a fresh tree.
        Children mesh;
        const char* message;
    };
    const std::vector<Case> cases{
        {"35 views", [] { auto c = namedScaled(); c.push_back(viewsOf(35, 6)); return c; },
         "mesh should have 36 views but had 35 instead"},
        {"a view of 5 vertices", [] { auto c = namedScaled(); c.push_back(viewsOf(36, 5)); return c; },
         "mesh view should have 6 vertices but had 5 instead"},
        {"no name", [] { auto c = namedScaled(); c.erase(c.begin()); return c; },
         "mesh does not have all attributes"},
        {"scale 0",
         [] {
             auto c = namedScaled();
             // A zero scale is reported with the same message as a missing name.
             c[1] = std::make_unique<NBT::TagFloat>("scale", 0.0f);
             return c;
         },
         "mesh does not have all attributes"},
        {"scale stored as an int",
         [] {
             auto c = namedScaled();
             // The type has to match: an int is refused as a scale, not converted to a float.
             c[1] = std::make_unique<NBT::TagInt>("scale", 2);
             return c;
         },
         "Expected scale to be"},
        {"trunk colour of three",
         [] { auto c = namedScaled(); c.push_back(NBT::fromVec3({1, 1, 1}, "trunkColour")); return c; },
         "vec4 does not have four children"},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        writeTag(folder / "bad.nbt", *rootWithMesh(c.mesh()));
        // EXPECT_THROW would check only the type, so the exception is caught here to look at its
        // message. ADD_FAILURE does not end the test, and the remaining cases still run.
        try {
            AssetRender::readConfig(folder / "bad.nbt");
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const Exception& error) {
            // A substring is enough, which leaves the reader free to put context around the
            // message.
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos)
                << c.what << ": " << error.what();
        }
    }
}

TEST(AssetRenderConfig, UnreadableFilesAreRefusedWithAClearError) {
    TempFolder folder;
    // Opening the stream creates the file, and nothing is written, so it has zero bytes. The
    // temporary stream closes at the end of the statement, before the file is read.
    std::ofstream(folder / "empty.nbt", std::ios::binary).flush();
    EXPECT_THROW(AssetRender::readConfig(folder / "missing.nbt"), FileNotLoadable);
    try {
        AssetRender::readConfig(folder / "empty.nbt");
        ADD_FAILURE() << "an empty file was accepted";
    } catch (const FileNotLoadable& error) {
        EXPECT_NE(std::string(error.what()).find("Parsing failed - no tags"), std::string::npos) << error.what();
    }

    Config config;
    config.meshes.push_back(meshNamed("tree"));
    writeConfig(folder / "whole.nbt", config);
    auto bytes = std::filesystem::file_size(folder / "whole.nbt");
    // Cutting a valid file in half leaves a proper beginning that breaks off. That must raise
    // ParseError, whereas a missing or empty file raises FileNotLoadable.
    std::filesystem::resize_file(folder / "whole.nbt", bytes / 2);
    EXPECT_THROW(AssetRender::readConfig(folder / "whole.nbt"), ParseError);
}

} // namespace
