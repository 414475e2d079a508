/*
 * Exercises the save container from writing to reading back, along with the thumbnails, name
 * checks and temporary files around it. The plain path goes from a sample record through
 * SaveFile::setData and write to load, either in full or for the header alone. Where a test needs
 * a file that write would not produce, it builds the tag tree by hand or edits the raw bytes, then
 * expects a particular result or error. The path must be set on a SaveFile before write, and tests
 * that write again to the same path build on what the earlier write left there.
 */
#include "Platform/Kit/ImageIo.h"
#include "Simulation/Worlds/Serialisation/Exception.h"
#include "Simulation/Worlds/Serialisation/FileStem.h"
#include "Simulation/Worlds/Serialisation/LayerArray.h"
#include "Simulation/Worlds/Serialisation/SaveFile.h"
#include "Simulation/Worlds/Serialisation/SaveSupport.h"
#include "Simulation/Worlds/Serialisation/Thumbnail.h"
#include "Support/TempFolder.h"
#include "Util/Serialisation/NBT/Cast.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace Simulation::Worlds::Serialisation;
namespace NBT = Util::Serialisation::NBT;
namespace fs = std::filesystem;
using SaveSupport::sampleRecord;

// Reads through stream buffer iterators, so no byte is skipped as white space. A path that cannot
// be opened gives an empty vector rather than an error.
std::vector<uint8_t> fileBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

// The stream is a temporary, so it is flushed and closed when the statement ends and the next line
// can already load the file. An existing file is replaced, and an empty vector leaves a file of
// zero bytes.
void putBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

Controls::MotionCameraViewPoint viewPoint(float x, double seconds) {
    Controls::MotionCameraViewPoint point;
    point.settings.eyePosition = {x, 2.0f, 3.0f};
    point.settings.yaw = 0.25f;
    point.duration = Util::Time::fromSeconds(seconds);
    return point;
}

// A scene of four coloured quarters, at whatever size it is drawn.
class QuarterScene : public SceneImageSource {
public:
    // The view size only tells the thumbnail code which shape to aim for; draw works at the size
    // it is asked for.
    explicit QuarterScene(glm::ivec2 view) : view(view) {}
    glm::ivec2 viewSize() const override { return view; }
    Kit::Surface8u draw(glm::ivec2 size) override {
        drawn = size;
        Kit::Surface8u surface(size.x, size.y, true);
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x) {
                uint8_t* pixel = surface.getData(x, y);
                const bool right = x >= size.x / 2, bottom = y >= size.y / 2;
                // The quarters come out red and blue above, yellow and cyan below. No two are
                // alike, so a flipped image or swapped colour channels show up when a corner is
                // sampled.
                pixel[0] = right ? 0 : 255;
                pixel[1] = bottom ? 255 : 0;
                pixel[2] = right ? 255 : 0;
                pixel[3] = 255;
            }
        return surface;
    }
    glm::ivec2 view;
    // Stays (0, 0) until draw is called, which lets a test see both the requested size and that no
    // drawing took place.
    glm::ivec2 drawn{0, 0};
};

// Fills the optional parts as well as the world: a camera flight with one zero duration, a
// thumbnail and a scenario. The scenario gets an id because a default one is read back as absent.
// The caller still has to call write.
SaveFile sampleFile(const fs::path& path) {
    auto file = SaveFile::setData(sampleRecord({6, 4}));
    file.path = path;
    file.extra.cameraViewPoints = std::vector{viewPoint(1.0f, 2.5), viewPoint(-4.0f, 0.0)};
    QuarterScene scene({64, 48});
    captureThumbnail(file.extra, &scene);
    ScenarioDescription scenario;
    scenario.id = "river";
    scenario.targetPopulation = 77;
    file.scenario = scenario;
    return file;
}

TEST(SaveFileTest, WrittenAndLoadedGivesEverythingBack) {
    TempFolder folder;
    auto written = sampleFile(folder / "a.dhs");
    written.write();
    auto read = load(folder / "a.dhs");
    // load does not fill in the path, so a caller that wants to write the save again must set it.
    EXPECT_TRUE(read.path.empty());
    EXPECT_EQ(read.version, 1);
    ASSERT_TRUE(read.extra.cameraViewPoints);
    ASSERT_EQ(read.extra.cameraViewPoints->size(), 2u);
    EXPECT_EQ((*read.extra.cameraViewPoints)[0].settings, (*written.extra.cameraViewPoints)[0].settings);
    EXPECT_DOUBLE_EQ((*read.extra.cameraViewPoints)[0].duration.seconds(), 2.5);
    EXPECT_EQ(read.extra.imageData, written.extra.imageData);
    ASSERT_TRUE(read.scenario);
    EXPECT_EQ(read.scenario->targetPopulation, 77);
    EXPECT_EQ(read.world.name, "Valley of Ash");
    SaveSupport::expectSameArrays(written.world, read.world);

    // The header: everything but the grids.
    const auto header = load(folder / "a.dhs", ReadMode::HeaderOnly);
    EXPECT_EQ(header.extra.imageData, written.extra.imageData);
    EXPECT_EQ(header.scenario->id, "river");
    EXPECT_EQ(header.world.displaySeason, 3);
    EXPECT_FALSE(header.world.landHeights.hasData);
    auto bytes = fileBytes(folder / "a.dhs");
    const std::string name = "worldData";
    // The tag's name can be found in the raw bytes, which gives a cut point that does not depend
    // on the sizes of the tags before it.
    const auto at = std::search(bytes.begin(), bytes.end(), name.begin(), name.end());
    ASSERT_NE(at, bytes.end());
    // Everything after the name is replaced by 100 bytes of filler. The values wrap at 256, so i =
    // 7 gives 259 - 256 = 3.
    bytes.erase(at + long(name.size()), bytes.end());
    for (int i = 0; i < 100; ++i)
        bytes.push_back(uint8_t(i * 37));
    putBytes(folder / "cut.dhs", bytes);
    // A file cut short after the data compound's name is refused by the header
    // read as by the full one: the list never offers a save the load refuses
    // for its structure.
    EXPECT_ANY_THROW(load(folder / "cut.dhs", ReadMode::HeaderOnly));
    EXPECT_ANY_THROW(load(folder / "cut.dhs"));
}

// Takes ownership of the children and keeps their order, which lets tests shuffle or leave out
// parts of a save.
NBT::TagPtr rootOf(std::vector<NBT::TagPtr> children) {
    return std::make_unique<NBT::TagCompound>("root", std::move(children));
}

// Tag pointers can only be moved, and a braced vector initialiser would copy them. The fold pushes
// them one by one, in argument order.
template <typename... Tags>
std::vector<NBT::TagPtr> tags(Tags&&... tag) {
    std::vector<NBT::TagPtr> list;
    (list.push_back(std::forward<Tags>(tag)), ...);
    return list;
}

TEST(SaveFileTest, ContainerEdgeCases) {
    TempFolder folder;
    const auto path = folder / "edge.dhs";
    // A function rather than a value: each tree built below takes ownership of its world tag, so
    // every use needs a fresh one.
    const auto world = [] { return writeWorld(sampleRecord({2, 2})); };

    // Nothing in extra: both absent; an empty flight stays a present, empty list.
    auto file = SaveFile::setData(sampleRecord({2, 2}));
    file.path = path;
    file.write();
    auto read = load(path);
    EXPECT_FALSE(read.extra.cameraViewPoints);
    EXPECT_FALSE(read.extra.imageData);
    // emplace makes the optionals present but empty. The file must keep that apart from absent,
    // which the load above has just shown.
    file.extra.cameraViewPoints.emplace();
    file.extra.imageData.emplace();
    file.write();
    read = load(path);
    ASSERT_TRUE(read.extra.cameraViewPoints);
    EXPECT_TRUE(read.extra.cameraViewPoints->empty());
    EXPECT_TRUE(read.extra.imageData && read.extra.imageData->empty());
    EXPECT_FALSE(makeThumbnail(read.extra)) << "an empty image has no bitmap";

    // Versions: meta without version reads 0; a root without meta reads 1.
    writeTagFile(*rootOf(tags(std::make_unique<NBT::TagCompound>("meta"), world())), path);
    EXPECT_EQ(load(path).version, 0);
    writeTagFile(*rootOf(tags(world())), path);
    EXPECT_EQ(load(path).version, 1);
    writeTagFile(*rootOf(tags(writeMeta(7), world())), path);
    EXPECT_EQ(load(path).version, 7);

    // A world-only file: the root is the world and holds extra's keys itself.
    auto only = world();
    // The keys that normally sit under extra go straight into the world tag here, and load must
    // find them there too.
    only->children.push_back(std::make_unique<NBT::TagByteArray>("imageData", std::vector<uint8_t>{1, 2, 3}));
    only->children.push_back(writeScenario(ScenarioDescription()));
    writeTagFile(*only, path);
    read = load(path);
    EXPECT_EQ(read.version, 1);
    EXPECT_EQ(read.extra.imageData, (std::vector<uint8_t>{1, 2, 3}));
    // The scenario was written with default values, and load reports such a scenario as none at
    // all.
    EXPECT_FALSE(read.scenario);
    EXPECT_EQ(readWorldFile(path).dimensions, glm::ivec2(2, 2));

    // Children of the root in any order, unknown ones ignored.
    writeTagFile(*rootOf(tags(world(), std::make_unique<NBT::TagInt>("other", 1), writeMeta(1), writeExtra({}))), path);
    EXPECT_TRUE(load(path).world.landHeights.hasData);
}

TEST(SaveFileTest, OneRootTagOrNone) {
    TempFolder folder;
    const auto path = folder / "two.dhs";
    auto bytes = NbtSupport::written(*writeWorld(sampleRecord({2, 2})));
    // The copy is needed because a vector may not insert a range of its own elements: growing it
    // would invalidate the iterators being read.
    const auto single = bytes;
    bytes.insert(bytes.end(), single.begin(), single.end());
    putBytes(path, bytes);
    try {
        load(path);
        ADD_FAILURE() << "two roots loaded";
    } catch (const FileNotLoadable& error) {
        // load is checked for a part of its message, while readWorldFile below must match word for
        // word.
        EXPECT_NE(std::string(error.what()).find("Parsing save file failed: should be one root tag"), std::string::npos)
            << error.what();
    }
    try {
        readWorldFile(path);
        ADD_FAILURE() << "two roots loaded";
    } catch (const Simulation::Worlds::Serialisation::Exception& error) {
        EXPECT_EQ(std::string(error.what()), "Parsing savefile failed: should be one root tag");
    }
    // Zero root tags are refused like two, here from an empty file.
    putBytes(path, {});
    EXPECT_THROW(load(path), FileNotLoadable);

    auto file = SaveFile::setData(sampleRecord({2, 2}));
    file.path = path;
    file.write();
    try {
        // A full save has the world one level down under its root, so a reader that expects the
        // root to be the world finds no data tag.
        readWorldFile(path);
        ADD_FAILURE() << "a full save read as a world file";
    } catch (const Simulation::Worlds::Serialisation::Exception& error) {
        EXPECT_EQ(std::string(error.what()), "No data tag found");
    }
}

// Damaged files are refused with an error, never loaded half or crashed on.
TEST(SaveFileTest, DamagedSavesAreRefused) {
    TempFolder folder;
    auto good = sampleFile(folder / "good.dhs");
    good.write();
    const auto bytes = fileBytes(folder / "good.dhs");
    const auto path = folder / "bad.dhs";
    // The cuts run from an empty file through the first few bytes and the middle to just ten bytes
    // short of the end, so damage in the last tags must be noticed too.
    for (std::size_t cut : {std::size_t(0), std::size_t(1), std::size_t(3), bytes.size() / 5, bytes.size() / 2,
                            bytes.size() - 40, bytes.size() - 10}) {
        putBytes(path, std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(cut)));
        EXPECT_ANY_THROW(load(path)) << "cut at " << cut;
    }
    // Each case alters an otherwise valid world tag, so the file parses as tags and the refusal
    // has to come from checking the values. The edits go by child index and depend on the order in
    // which writeWorld adds its children.
    const struct {
        const char* what;
        std::function<void(NBT::TagCompound&)> change;
        std::string message;
    } cases[] = {
        {"wrong array length",
         [](NBT::TagCompound& world) {
             auto& worldData = NBT::cast<NBT::TagCompound>(*world.children[2]);
             // A 5 by 4 grid of four-byte floats is 80 bytes, but the 6 by 4 world needs 96.
             worldData.children[0] = writeLayerArray(sampleRecord({5, 4}).landHeights, "landHeights");
         },
         "Could not decompress landHeights, decompressed size 80 does not match expected 96"},
        {"huge dimension",
         [](NBT::TagCompound& world) {
             // 1 << 20 is 1048576, far above the limit of 16384 a side. The message must name the
             // dimensions, so the size check has to come before the grids are compared with it.
             NBT::cast<NBT::TagCompound>(*world.children[1]).children[0] = NBT::fromIvec2({1 << 20, 1 << 20}, "dimensions");
         },
         "World dimensions 1048576 x 1048576 are outside 1 to 16384 a side"},
    };
    for (const auto& damage : cases) {
        auto file = sampleFile(path);
        auto world = writeWorld(file.world);
        damage.change(*world);
        writeTagFile(*rootOf(tags(writeExtra(file.extra), writeMeta(1), std::move(world))), path);
        try {
            load(path);
            ADD_FAILURE() << damage.what << ": loaded";
        } catch (const std::exception& error) {
            EXPECT_EQ(std::string(error.what()), damage.message) << damage.what;
        }
    }
    // A broken thumbnail alone loads, and shows the placeholder.
    auto file = sampleFile(path);
    // Half of the image bytes are dropped before writing, so the tags are sound and only the
    // picture inside is broken.
    file.extra.imageData->resize(file.extra.imageData->size() / 2);
    file.write();
    const auto read = load(path);
    EXPECT_TRUE(read.world.landHeights.hasData);
    EXPECT_FALSE(makeThumbnail(read.extra));
    EXPECT_TRUE(makeThumbnail(load(folder / "good.dhs", ReadMode::HeaderOnly).extra));
}

TEST(SaveFileTest, AFailedWriteKeepsTheOldSave) {
    TempFolder folder;
    auto file = sampleFile(folder / "keep.dhs");
    file.write();
    const auto before = fileBytes(folder / "keep.dhs");
    // write does not create the missing parent folder; it throws.
    file.path = folder / "missing-folder" / "keep.dhs";
    EXPECT_THROW(file.write(), FileNotLoadable);
    fs::create_directory(folder / "locked");
    file.path = folder / "locked" / "keep.dhs";
    file.write();
    // Without write permission on the folder no new file can be made in it, though the save inside
    // can still be read.
    fs::permissions(folder / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    file.world.name = "changed";
    // Root ignores the permission bits, so the write would succeed and the check would mean
    // nothing.
    if (::geteuid() != 0) {
        EXPECT_THROW(file.write(), FileNotLoadable);
        EXPECT_EQ(load(folder / "locked" / "keep.dhs").world.name, "Valley of Ash");
    }
    // Given back so that the temporary folder can be emptied and removed afterwards.
    fs::permissions(folder / "locked", fs::perms::owner_all);
    EXPECT_EQ(fileBytes(folder / "keep.dhs"), before);
}

// A process killed while it saves, at whatever moment, leaves a file that
// loads: the old save or the new one, never a torn one.
TEST(SaveFileTest, KillingASaveLeavesALoadableFile) {
    TempFolder folder;
    const auto path = folder / "world.dhs";
    auto first = SaveFile::setData(sampleRecord({64, 64}));
    first.path = path;
    first.write();
    for (int round = 0; round < 3; ++round) {
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child saves in an endless loop, so the kernel is asked to kill it if the test
            // process dies first.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            close(ends[0]);
            // 256 * 128 cells are eight times the first save's 64 * 64, which lengthens each write
            // and makes it likelier that the kill lands inside one.
            auto second = SaveFile::setData(sampleRecord({256, 128}));
            second.path = path;
            second.world.name = "second";
            const char started = 1;
            // The byte is sent once the record is ready, so the parent's kill falls in or near the
            // write loop and not in the setup. _exit leaves without running the destructors and
            // exit handlers copied from the parent.
            if (write(ends[1], &started, 1) != 1)
                _exit(1);
            for (;;)
                second.write();
        }
        // The parent drops its own writing end; otherwise its read would block for ever if the
        // child died before sending the byte.
        close(ends[1]);
        char started = 0;
        EXPECT_EQ(read(ends[0], &started, 1), 1);
        close(ends[0]);
        kill(child, SIGKILL);
        int status = 0;
        // Waits until the child is really gone, so nothing can still change the file while it is
        // loaded, and no zombie is left.
        waitpid(child, &status, 0);
        const auto loaded = load(path);
        // Both names are right: the kill may come before the first rename, and from a later round
        // on the file may already hold an earlier child's save.
        EXPECT_TRUE(loaded.world.name == "Valley of Ash" || loaded.world.name == "second") << loaded.world.name;
        EXPECT_TRUE(loaded.world.landHeights.hasData);
    }
}

TEST(SaveFileTest, ThumbnailSizes) {
    // The longer side becomes 800 and the other follows in proportion, rounded down: 768 * 800 /
    // 1366 = 449.8 gives 449. Small views are enlarged, so 100 x 50 becomes 800 x 400.
    const struct {
        glm::ivec2 view, thumbnail;
    } cases[] = {
        {{1920, 1080}, {800, 450}}, {{1080, 1920}, {450, 800}}, {{1000, 1000}, {800, 800}},
        {{1366, 768}, {800, 449}},  {{100, 50}, {800, 400}},
    };
    TempFolder folder;
    for (const auto& [view, expected] : cases) {
        QuarterScene scene(view);
        Extra extra;
        captureThumbnail(extra, &scene);
        // The scene itself is asked for the thumbnail's size, so the picture is not drawn at view
        // size and scaled down.
        EXPECT_EQ(scene.drawn, expected);
        ASSERT_TRUE(extra.imageData);
        const auto jpeg = folder / "thumb.jpg";
        putBytes(jpeg, *extra.imageData);
        // Outside tools read the image too, so a fault shared by our own encoder and decoder would
        // not go unseen.
        const auto identified = SaveSupport::runTool({"identify", "-format", "%m %w %h", jpeg.string()});
        EXPECT_EQ(identified.output, fmt::format("JPEG {} {}", expected.x, expected.y));
        const auto decoded = SaveSupport::runTool({"djpeg", "-outfile", (folder / "thumb.ppm").string(), jpeg.string()});
        EXPECT_EQ(decoded.status, 0) << decoded.output;

        const auto bitmap = makeThumbnail(extra);
        ASSERT_TRUE(bitmap);
        EXPECT_EQ(bitmap->GetPixelWidth(), expected.x);
        EXPECT_EQ(bitmap->GetPixelHeight(), expected.y);
        const auto& pixels = bitmap->GetData().pixels;
        // Four bytes a pixel, rows from the top. The samples sit ten pixels in from the corners,
        // and the limits are loose because JPEG does not keep colours exactly.
        const auto at = [&](int x, int y) { return pixels.data() + (std::size_t(y) * expected.x + x) * 4; };
        EXPECT_GT(at(10, 10)[0], 200);
        EXPECT_LT(at(10, 10)[2], 60);
        EXPECT_GT(at(expected.x - 10, expected.y - 10)[2], 200);
        EXPECT_GT(at(expected.x - 10, expected.y - 10)[1], 200);
    }
    // A view without area gives no thumbnail, nor does one too thin for it: 1 x 5000 scales to a
    // width of 800 / 5000 = 0.16, which rounds down to 0.
    for (glm::ivec2 empty : {glm::ivec2(0, 600), glm::ivec2(800, 0), glm::ivec2(1, 5000)}) {
        QuarterScene scene(empty);
        Extra extra;
        // An image from before must be cleared, or the save would keep a stale picture.
        extra.imageData = std::vector<uint8_t>{1};
        captureThumbnail(extra, &scene);
        EXPECT_FALSE(extra.imageData) << empty.x << " x " << empty.y;
        EXPECT_EQ(scene.drawn, glm::ivec2(0, 0));
    }
    Extra none;
    captureThumbnail(none, nullptr);
    EXPECT_FALSE(none.imageData);
}

// A thumbnail larger than the kit reads is shown as the placeholder.
TEST(SaveFileTest, ThumbnailsBeyondTheKitsBoundsAreNotShown) {
    QuarterScene scene({1920, 1080});
    Extra extra;
    captureThumbnail(extra, &scene);
    // The limit is shared by the whole process. It is put back before the result is checked, so
    // that later image reads, including the last one here, see the usual bound.
    const auto side = Kit::largestImageSide();
    Kit::setLargestImageSide(400);
    const bool shown = bool(makeThumbnail(extra));
    Kit::setLargestImageSide(side);
    EXPECT_FALSE(shown);
    EXPECT_TRUE(makeThumbnail(extra));
}

TEST(SaveFileTest, SaveNamesStayInTheirFolder) {
    // The NUL case gives its length of 3 explicitly, since a string made from the bare literal
    // would end at the NUL and pass as "a".
    const struct {
        std::string stem, message;
    } cases[] = {
        {"", "The save name is empty"},
        {"..", "The save name \"..\" names a folder, not a file"},
        {".", "The save name \".\" names a folder, not a file"},
        {"../../etc/x", "The save name \"../../etc/x\" holds a folder separator"},
        {"a\\b", "The save name \"a\\b\" holds a folder separator"},
        {std::string("a\0b", 3), "The save name holds a NUL character"},
    };
    for (const auto& [stem, message] : cases) {
        try {
            checkFileStem(stem, "save name");
            ADD_FAILURE() << stem << " accepted";
        } catch (const Simulation::Worlds::Serialisation::Exception& error) {
            EXPECT_EQ(std::string(error.what()), message);
        }
    }
    // Dots are refused only when they make up the whole name "." or ".."; within a longer name
    // they are allowed.
    EXPECT_NO_THROW(checkFileStem("My world..2", "save name"));
}

} // namespace

namespace {

// A save killed between making its temporary file and renaming it leaves the
// temporary behind; the next save in the folder clears every such leftover
// of a save, and nothing of the player's, however much its name looks alike.
TEST(SaveFileTest, TheNextSaveRemovesTemporariesLeftByKilledSavesAndNothingElse) {
    TempFolder folder;
    // A leftover is a plain file named with a leading dot, a stem that is not empty, ".dhs.tmp-"
    // and exactly six letters or digits. The near misses each break one part: five or seven
    // characters, a hyphen among them, no leading dot, another extension, or no stem. The stem
    // need not be that of the save being written.
    const struct {
        const char* name;
        bool removed;
    } files[] = {
        {".river.dhs.tmp-a1B2c3", true},
        {".other world.dhs.tmp-ZZ99yy", true},
        {"island.dhs.backup", false},
        {"river.dhs.before", false},
        {"town.dhs.2023v2", false},
        {"town.dhs.old", false},
        {"river.dhs.a1B2c3", false},
        {".river.dhs.tmp-a1B2c", false},
        {".river.dhs.tmp-a1B2c3d", false},
        {".river.dhs.tmp-a1B-c3", false},
        {"river.dhs.tmp-a1B2c3", false},
        {".notes.txt.tmp-a1B2c3", false},
        {"..dhs.tmp-a1B2c3", false},
        {"river.dhs.tmp2", false},
        {"river.dhs.bak", false},
    };
    // A folder or a link of our pattern is the player's too.
    fs::create_directories(folder / ".lake.dhs.tmp-Folder" / "inside");
    putBytes(folder / "kept.dhs", {1});
    // "Link01" and "Folder" have six characters each, so these two names match the pattern in full
    // and are spared for their type alone.
    fs::create_symlink(folder / "kept.dhs", folder / ".kept.dhs.tmp-Link01");
    for (const auto& file : files)
        putBytes(folder / file.name, {1, 2, 3});
    auto save = SaveFile::setData(sampleRecord({2, 2}));
    save.path = folder / "river.dhs";
    save.write();
    for (const auto& file : files)
        EXPECT_EQ(fs::exists(folder / file.name), !file.removed) << file.name;
    EXPECT_TRUE(fs::exists(folder / ".lake.dhs.tmp-Folder" / "inside"));
    EXPECT_TRUE(fs::is_symlink(folder / ".kept.dhs.tmp-Link01"));
    EXPECT_EQ(load(save.path).world.name, "Valley of Ash");
}

} // namespace
