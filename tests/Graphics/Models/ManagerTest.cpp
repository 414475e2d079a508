/*
 * Runs the model manager on a temporary copy of a few assets and checks which file serves a
 * request, what gets written to the cache and what is reported. Each call of fresh makes a new
 * manager over the same two folders, so it stands for a later run of the game that knows only what
 * is on disk. The vertex count tells which model came back, 24 for the cube and 12 for the walker.
 * Tests age, damage or remove files between managers to force one source or the other.
 */
#include "Graphics/Models/Manager.h"
#include "Graphics/Textures/Manager.h"
#include "Graphics/Textures/TexturesTestSupport.h"

#include "Platform/Kit/Assets.h"
#include "Util/Assert.h"
#include "Util/Exception.h"

#include <cereal/details/helpers.hpp>
#include <epoxy/gl.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <map>

namespace {

using namespace Graphics::Models;
namespace fs = std::filesystem;

// Maps every path below the folder to its write time. Two equal snapshots mean that nothing was
// added, removed or written at another time in between.
std::map<fs::path, fs::file_time_type> snapshot(const fs::path& folder) {
    std::map<fs::path, fs::file_time_type> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        files[entry.path()] = entry.last_write_time();
    return files;
}

// Names differ from test to test: the "could not find model" report is made once per text.
std::string uniqueName(const std::string& stem) {
    static std::atomic<int> count{0};
    return stem + std::to_string(::getpid()) + "_" + std::to_string(count++);
}

// Works on copies, since the tests delete and overwrite model files. The walker's glTF file is
// stored as rock.gltf while its data keeps the name walker.bin, under which the glTF file looks
// for it. The cache folder is deliberately not created here: several tests take its absence as
// proof that nothing was kept.
class ModelManagerTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        Graphics::Textures::Manager::instance().add("ambient_occlusion", Kit::gl::TextureFormat());
        fs::create_directories(models);
        for (const char* file : {"cube_new.gltf", "cube_new.bin", "walker.bin"})
            fs::copy_file(Kit::Assets::getPath(fs::path("models") / file), models / file);
        fs::copy_file(Kit::Assets::getPath("models/walker.gltf"), models / "rock.gltf");
    }

    Manager fresh() { return Manager(models, cache); }

    // Must stay ahead of the two paths, whose initialisers use it: members are initialised in the
    // order of their declaration.
    TempFolder folder;
    fs::path models = folder / "assets" / "models";
    fs::path cache = folder / "user" / "models";
};

// The two counts have to differ, because the tests tell the fallback cube from the walker by
// nothing else.
constexpr uint32_t cubeVertices = 24;
constexpr uint32_t walkerVertices = 12;

TEST_F(ModelManagerTest, AnImportedModelIsKeptInTheCacheAndReadFromItLater) {
    const auto assetsBefore = snapshot(models);
    {
        Manager manager = fresh();
        const auto first = manager.getModel("rock");
        EXPECT_EQ(first.mesh->getNumVertices(), walkerVertices);
        // Stops the test here if the file is absent, as last_write_time would throw on it.
        ASSERT_TRUE(fs::exists(cache / "rock.dhm"));
        const auto written = fs::last_write_time(cache / "rock.dhm");
        const auto second = manager.getModel("rock");
        // Each request makes a mesh of its own, while the texture is shared between them.
        EXPECT_NE(second.mesh, first.mesh);
        EXPECT_EQ(second.texture, first.texture);
        EXPECT_EQ(fs::last_write_time(cache / "rock.dhm"), written); // read, not written again
    }
    // Conversion may write to the cache folder only; the assets stay as they were.
    EXPECT_EQ(snapshot(models), assetsBefore);

    // A later run: with the glTF file's data gone only the cached file can serve it.
    fs::remove(models / "walker.bin");
    Manager later = fresh();
    const auto model = later.getModel("rock");
    EXPECT_EQ(model.mesh->getNumVertices(), walkerVertices);
    EXPECT_TRUE(model.animations.animated);
    EXPECT_EQ(model.animations.entries.size(), 2u);
    EXPECT_TRUE(model.hasAmbientOcclusion);
}

TEST_F(ModelManagerTest, AMissingNameIsServedTheCubeAndKeptUnderItsName) {
    const std::string name = uniqueName("nothing");
    {
        Manager manager = fresh();
        const auto model = manager.getModel(name);
        // The report joins its text and the name without a space.
        EXPECT_TRUE(assertReported("could not find model" + name));
        EXPECT_EQ(model.mesh->getNumVertices(), cubeVertices);
        EXPECT_FALSE(model.animations.animated);
    }
    EXPECT_TRUE(fs::exists(cache / (name + ".dhm")));
    EXPECT_FALSE(fs::exists(models / (name + ".dhm")));
    // An empty name is a model whose files would be ".dhm" and ".gltf".
    EXPECT_EQ(fresh().getModel("").mesh->getNumVertices(), cubeVertices);
    EXPECT_TRUE(fs::exists(cache / ".dhm"));

    // Later requests find the kept cube, even without the fallback file.
    fs::remove(models / "cube_new.gltf");
    // With cube_new.gltf gone, 24 vertices can come only from the copy kept under the name.
    Manager later = fresh();
    EXPECT_EQ(later.getModel(name).mesh->getNumVertices(), cubeVertices);
}

// Puts the cube in the cache under a name and the walker beside it as that name's source, so the
// vertex count shows which file was chosen. The write times are set by hand, because the times
// left by copying would depend on the clock and on the file system's resolution.
TEST_F(ModelManagerTest, TheNewerFileWinsAndEqualTimesKeepTheConvertedOne) {
    Manager writer = fresh();
    const std::string name = uniqueName("box");
    writer.getModel(name); // the cube, kept as name.dhm
    fs::copy_file(models / "rock.gltf", models / (name + ".gltf"));
    const auto time = fs::last_write_time(cache / (name + ".dhm"));

    // Equal times: the converted file still counts as up to date, so the cube is served.
    fs::last_write_time(models / (name + ".gltf"), time);
    EXPECT_EQ(fresh().getModel(name).mesh->getNumVertices(), cubeVertices);

    // Five seconds newer: the source wins, is converted, and replaces the cube in the cache.
    fs::last_write_time(models / (name + ".gltf"), time + std::chrono::seconds(5));
    Manager manager = fresh();
    EXPECT_EQ(manager.getModel(name).mesh->getNumVertices(), walkerVertices);
    EXPECT_GT(fs::last_write_time(cache / (name + ".dhm")), time); // converted again
}

TEST_F(ModelManagerTest, NamesWithTheirExtensionLoadThatFileAndKeepNothing) {
    Manager manager = fresh();
    EXPECT_EQ(manager.getModel("cube_new.gltf").mesh->getNumVertices(), cubeVertices);
    EXPECT_FALSE(fs::exists(cache));
    EXPECT_EQ(manager.getModel("rock.gltf").mesh->getNumVertices(), walkerVertices);
    EXPECT_FALSE(fs::exists(cache));
}

TEST_F(ModelManagerTest, NamesThatLeaveTheFolderCountAsMissing) {
    // The file really exists one level above the models folder. A manager that simply joined the
    // paths would find it and return 12 vertices instead of the cube's 24.
    fs::copy_file(models / "rock.gltf", folder / "assets" / "outside.gltf");
    Manager manager = fresh();
    // "sub/rock" does not climb out of the folder, but is refused like the others. Unlike a plain
    // missing name, none of these gets a cube kept in the cache.
    for (const std::string name : {"../outside", "../outside.gltf", "sub/rock", "..\\outside"}) {
        EXPECT_EQ(manager.getModel(name).mesh->getNumVertices(), cubeVertices) << name;
        EXPECT_TRUE(assertReported("could not find model" + name)) << name;
    }
    EXPECT_FALSE(fs::exists(cache));
    EXPECT_FALSE(fs::exists(folder / "assets" / "outside.dhm"));
}

// A damaged converted file is the cache's own business: no report is filed,
// the model comes from its source and the cache is made anew.
TEST_F(ModelManagerTest, ADamagedCacheFileIsRebuiltWithoutAReport) {
    fresh().getModel("rock");
    // The size of an intact conversion, compared after each repair to show that the whole file was
    // written again.
    const auto good = fs::file_size(cache / "rock.dhm");
    const struct {
        const char* name;
        std::function<void(const fs::path&)> damage;
    } damages[] = {
        {"cut short", [](const fs::path& file) { fs::resize_file(file, 60); }},
        {"emptied", [](const fs::path& file) { fs::resize_file(file, 0); }},
        {"other bytes", [](const fs::path& file) { std::ofstream(file, std::ios::binary) << "not a model at all"; }},
    };
    // The rounds build on each other: each one damages the file that the round before had rebuilt.
    for (const auto& c : damages) {
        c.damage(cache / "rock.dhm");
        // The damaged file must be newer than its source. Otherwise the manager would pick the
        // glTF file by its time alone and never read the damage.
        fs::last_write_time(cache / "rock.dhm", fs::last_write_time(models / "rock.gltf") + std::chrono::seconds(5));
        const auto reportedBefore = Util::reportedAssertTexts();
        // The notice about the rebuild goes to stderr, not to the assert reports, so it has to be
        // captured there.
        testing::internal::CaptureStderr();
        Manager manager = fresh();
        EXPECT_EQ(manager.getModel("rock").mesh->getNumVertices(), walkerVertices) << c.name;
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(Util::reportedAssertTexts(), reportedBefore) << c.name;
        EXPECT_NE(said.find("model cache file"), std::string::npos) << said;
        EXPECT_NE(said.find("made anew"), std::string::npos) << said;
        EXPECT_EQ(fs::file_size(cache / "rock.dhm"), good) << c.name;
    }
}

TEST_F(ModelManagerTest, ACacheThatCannotBeWrittenCostsOnlyTheCache) {
    // Only the parent is created; a plain file then takes the place of the cache folder, so that
    // nothing can be written below it.
    fs::create_directories(cache.parent_path());
    std::ofstream(cache) << "not a folder";
    Manager manager = fresh();
    EXPECT_EQ(manager.getModel("rock").mesh->getNumVertices(), walkerVertices);
    EXPECT_TRUE(assertReported("could not write the model cache"));
    // The failed write must not spoil later requests either, which are served from the source
    // again.
    EXPECT_EQ(manager.getModel("rock").mesh->getNumVertices(), walkerVertices);
}

// Asks for a file before it exists, then writes it and asks again: the failure must not be
// remembered. The saved model has its loaded flag unset; the first request by path still returns a
// drawable, and the second throws FileNotLoadable.
TEST_F(ModelManagerTest, AFailedLoadLeavesNoEntryAndANotLoadedModelIsRefusedLater) {
    Manager manager = fresh();
    const auto path = folder / "late.dhm";
    EXPECT_THROW(manager.loadFile(path), cereal::Exception);
    ModelData model;
    model.textureName = "default.png";
    model.animations.animated = false;
    model.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    model.indices = {0, 1, 2};
    DhmLoader().save(model, path); // loaded stays false
    const auto drawable = manager.getModelByPath(path);
    EXPECT_EQ(drawable.mesh->getNumIndices(), 3u);
    EXPECT_EQ(drawable.meshCount, 1);
    try {
        manager.getModelByPath(path);
        // Reached only if nothing was thrown. An exception of another type passes the handler and
        // fails the test as well.
        ADD_FAILURE();
    } catch (const FileNotLoadable& error) {
        EXPECT_EQ(std::string(error.what()),
                  path.string() + " could not be loaded: Return loaded: false.  Previous call probably failed");
    }
}

TEST_F(ModelManagerTest, DrawableModelsCarryTheStreamsTheModelHas) {
    Manager manager = fresh();
    const auto cube = manager.getModel("cube_new.gltf");
    const auto rock = manager.getModel("rock.gltf");
    using Kit::geom::Attrib;
    const struct {
        const DrawableModel& model;
        bool bones, occlusion;
    } cases[] = {{cube, false, false}, {rock, true, true}};
    for (const auto& c : cases) {
        const auto& mesh = *c.model.mesh;
        EXPECT_EQ(mesh.getIndexDataType(), GLenum(GL_UNSIGNED_INT));
        EXPECT_EQ(mesh.getPrimitive(), GLenum(GL_TRIANGLES));
        for (Attrib always : {Attrib::POSITION, Attrib::TEX_COORD_0, Attrib::NORMAL, Attrib::COLOR})
            EXPECT_TRUE(mesh.hasAttrib(always));
        EXPECT_EQ(mesh.hasAttrib(Attrib::BONE_WEIGHT), c.bones);
        EXPECT_EQ(mesh.hasAttrib(Attrib::BONE_INDEX), c.bones);
        EXPECT_EQ(mesh.hasAttrib(Attrib::TEX_COORD_1), c.occlusion);
        EXPECT_EQ(c.model.ambientOcclusion.has_value(), c.occlusion);
        EXPECT_EQ(c.model.reservedValue, 1024);
        // Four streams are in each model, bones add two and occlusion adds one: 4 for the cube, 4
        // + 2 + 1 = 7 for the rock.
        EXPECT_EQ(mesh.getVertexArrayLayoutVbos().size(), 4u + (c.bones ? 2 : 0) + (c.occlusion ? 1 : 0));
    }
    EXPECT_EQ(rock.animations.boneCount, 2);
    EXPECT_TRUE(rock.animations.texture);
}

} // namespace
