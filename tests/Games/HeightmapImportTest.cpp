// The height-map import on the headless context: choosing images, the
// preview and the grid it resamples to, and what an import asks of the world
// and the runner. World creation is stood in for where its size is the point.
#include "SandboxSupport.h"

#include "Games/Components/GameData.h"
#include "Games/Components/Sandbox/HeightmapImport/Component.h"
#include "Games/Components/Sandbox/MapData.h"
#include "Graphics/GUI/DHNoesis/Localisation.h"
#include "Platform/Kit/ImageIo.h"
#include "Simulation/Worlds/Config/Root.h"
#include "Simulation/Worlds/Generators/Generator.h"
#include "Simulation/Data/Layers/Layer.h"
#include "Simulation/Data/UpdateService.h"
#include "Simulation/Worlds/World.h"
#include "Support/CraftedPng.h"
#include "Support/PeakMemory.h"

#include <epoxy/gl.h>

#include <fmt/format.h>

#include <fstream>

namespace {

using Games::Components::Sandbox::HeightmapImport::Component;
using Simulation::Worlds::Config::Root;

// Expected texts are looked up by key in the same localisation singleton the program uses, so a
// comparison checks which message was chosen and not how it is worded at present.
std::string translate(const char* key) { return Graphics::GUI::DHNoesis::Localisation::instance().translate(key); }

// Asks for level 0 by texture id, so no texture has to be bound and the binding state stays as it
// was. The tests use it to tell the half-float colour preview from the single-channel grid.
GLint internalFormatOf(const Kit::gl::Texture2dRef& texture) {
    GLint format = 0;
    glGetTextureLevelParameteriv(texture->getId(), 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    return format;
}

// The import with world creation replaced: it records what it was given and
// fails as told.
class RecordingImport : public Component {
public:
    using Component::Component;

    // Chooses which exception createWorld throws, since an import answers lack of memory and other
    // failures with different messages.
    enum class Failure { none, memory, other };
    Failure failure = Failure::none;
    // Empty until createWorld is first called, so an empty value proves that an import stopped
    // before world creation. Nothing clears it between imports.
    std::optional<Root> settings;
    Kit::gl::Texture2dRef grid;

protected:
    std::shared_ptr<Simulation::Worlds::World> createWorld(const Root& given,
                                                           const Kit::gl::Texture2dRef& resampled) override {
        // Both arguments are stored before the throw, so an import told to fail still shows what
        // it asked for.
        settings = given;
        grid = resampled;
        if (failure == Failure::memory)
            throw Simulation::Worlds::Generators::WorldOutOfMemoryException("no room");
        if (failure == Failure::other)
            throw Exception("the generator broke");
        // A default-built world is enough here: the import only needs a result that is not null to
        // go on and request play.
        return std::make_shared<Simulation::Worlds::World>();
    }
};

// Each test gets a fresh import built on the fixture's registry. Tests pick a file with
// imageChosen, run a frame where the preview matters, execute the import command, and then look at
// the recorded arguments and at the requests the controller received.
class HeightmapImport : public SandboxSupport::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        // The language is loaded before the import is constructed, so any text taken during
        // construction is already the English one.
        SandboxSupport::loadEnglish();
        import = std::make_unique<RecordingImport>(registry);
    }
    // The import is destroyed here, while the registry it was built on still exists.
    void TearDown() override { import.reset(); }

    // A grey ramp, dark at the left, 16 bits a pixel.
    std::filesystem::path rampImage(glm::ivec2 size) {
        Kit::Surface16u ramp(size.x, size.y, false);
        // The grey runs from 0 in the first column to exactly 65535 in the last: at a width of 64,
        // column 1 holds 65535 * 1 / 63 = 1040. The width must be at least 2, or the divisor is
        // zero, and at most 32769, beyond which the int product overflows.
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x)
                for (int c = 0; c < 3; ++c)
                    ramp.getData(x, y)[c] = uint16_t(65535 * x / (size.x - 1));
        // The name is fixed, so a second call in the same test overwrites the earlier ramp.
        const auto path = home / "ramp.png";
        Kit::writeImage(path, ramp);
        return path;
    }

    // One update step. The tests run it after a choice or a changed setting before they look at
    // the preview; the import command itself is also executed without it.
    void frame() { import->update(Simulation::Data::TimeElapsed()); }

    std::unique_ptr<RecordingImport> import;
};

TEST_F(HeightmapImport, StartsWithNoImageAndRefusesToImportNothing) {
    auto& data = import->getData();
    // Pins one real English text first. Without it, the comparison below could pass with both
    // sides untranslated.
    ASSERT_EQ(translate("no_file_chosen"), "No file chosen");
    EXPECT_EQ(data.getFilename(), translate("no_file_chosen"));
    EXPECT_EQ(data.getHeightmapTexture()->getSize(), glm::ivec2(128, 128)) << "the no-image picture";
    EXPECT_EQ(data.getWaterLevel(), 10.0f);
    EXPECT_EQ(data.getLowerLimit(), -200.0f);
    EXPECT_EQ(data.getUpperLimit(), 2000.0f);
    data.getImportCommand()->Execute({});
    EXPECT_EQ(data.getErrorMessage(), translate("import_error_select_image"));
    // World creation was never reached, so the refusal comes before any work is done.
    EXPECT_FALSE(import->settings);
    EXPECT_TRUE(controller.requests.empty());
}

TEST_F(HeightmapImport, ChosenFilesKeepTheLastGoodImageOrSayWhyNot) {
    auto& data = import->getData();
    const auto ramp = rampImage({64, 48});
    import->imageChosen(ramp);
    frame();
    ASSERT_TRUE(import->getImage());
    EXPECT_EQ(data.getFilename(), ramp.string());
    const auto preview = data.getHeightmapTexture();
    EXPECT_EQ(preview->getSize(), glm::ivec2(64, 48));
    EXPECT_EQ(internalFormatOf(preview), GL_RGBA16F);

    // A cancelled picker changes nothing, and nothing is drawn again.
    import->imageChosen(std::nullopt);
    frame();
    EXPECT_EQ(data.getFilename(), ramp.string());
    // Compares the texture reference and not the picture, so redrawing an identical preview would
    // fail too.
    EXPECT_EQ(data.getHeightmapTexture(), preview);

    // Each failure said in the player's words, never the decoder's.
    struct Broken {
        const char* name;
        // Empty bytes mean that no file is written, which leaves one path missing and lets the
        // other be a directory.
        std::string bytes;
        const char* key;
    };
    // The length 16 is passed because the literal contains zero bytes and would otherwise end at
    // the first of them. The file holds the 8-byte PNG signature and the header chunk's length and
    // type, then stops before the header's content.
    const Broken broken[] = {{"text.png", "not an image at all", "import_image_not_an_image"},
                             {"cut.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "import_image_damaged"},
                             {"missing.png", "", "import_image_unreadable"},
                             {"a folder.png", "", "import_image_unreadable"}};
    // This path exists and carries an image's extension, but cannot be read as a file.
    std::filesystem::create_directories(home / "a folder.png");
    const std::string side = std::to_string(Component::imageLimit().largestSide);
    for (const Broken& file : broken) {
        SCOPED_TRACE(file.name);
        const auto path = home / file.name;
        if (!file.bytes.empty())
            std::ofstream(path, std::ios::binary) << file.bytes;
        import->imageChosen(path);
        frame();
        // Unlike a cancelled picker, a failed choice drops the earlier image. The first pass shows
        // it, as the ramp was still chosen then.
        EXPECT_FALSE(import->getImage());
        const std::string expected = Graphics::GUI::DHNoesis::Localisation::instance().translate(file.key, {side, side});
        // Guards the next comparison: two empty texts would match and prove nothing.
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(data.getFilename(), expected);
        EXPECT_EQ(data.getHeightmapTexture()->getSize(), glm::ivec2(128, 128));
        data.getImportCommand()->Execute({});
        EXPECT_EQ(data.getErrorMessage(), translate("import_error_select_image"));
    }
    EXPECT_TRUE(controller.requests.empty());
}

// A height map may be larger than the largest map, up to twice its cells a
// side; the preview shows it at most 800 pixels on its long side. Anything
// larger is refused from its header, saying how large a map may be, before
// memory is taken for it.
TEST_F(HeightmapImport, ImagesAreHeldToWhatTheLargestMapCanUseAndThePreviewToWhatThePageShows) {
    // The limit is derived from the largest map side, so the cases below move with it if larger
    // maps are added.
    const int side = 2 * Games::Components::Sandbox::MapData::largestMapSide();
    ASSERT_EQ(Component::imageLimit().largestSide, uint32_t(side));
    // The size is part of the name because several of these files exist at once: the whole case
    // table is built before the first one is chosen.
    const auto writeGrey = [this](glm::ivec2 size) {
        const auto path = home / fmt::format("grey-{}x{}.png", size.x, size.y);
        Kit::writeImage(path, Kit::Surface16u(size.x, size.y, false));
        return path;
    };
    const auto writeCrafted = [this](const TestSupport::Bytes& bytes) {
        const auto path = home / "crafted.png";
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    std::streamsize(bytes.size()));
        return path;
    };
    struct Case {
        const char* name;
        std::filesystem::path file;
        glm::ivec2 preview; // (0, 0): refused
    };
    // The long side is scaled to 800 and the other follows: 1000 x 500 shrinks by 0.8 to 800 x
    // 400, and 300 x 1200 by two thirds to 200 x 800. The two-row strip must keep one row and not
    // round down to nothing. The pair at side and side + 1 shows that the limit itself is still
    // accepted.
    const Case cases[] = {
        {"wider than the preview", writeGrey({1000, 500}), {800, 400}},
        {"taller than the preview", writeGrey({300, 1200}), {200, 800}},
        {"the largest side taken", writeGrey({side, 2}), {800, 1}},
        {"a pixel more than taken", writeGrey({side + 1, 2}), {0, 0}},
        {"30000 x 30000 claimed by a few KiB", writeCrafted(TestSupport::lyingPng(30000, 30000, 16, 6)), {0, 0}},
    };
    auto& data = import->getData();
    const std::string tooLarge = Graphics::GUI::DHNoesis::Localisation::instance().translate(
        "import_image_too_large", {std::to_string(side), std::to_string(side)});
    // Spelled out in full to prove that both numbers land in the text's placeholders.
    ASSERT_EQ(tooLarge, fmt::format("This image is too large. Height maps can be up to {} × {} pixels.", side, side));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        import->imageChosen(c.file);
        frame();
        if (c.preview != glm::ivec2(0)) {
            // On failure the file name field holds the reason for the refusal, so it is printed.
            ASSERT_TRUE(import->getImage()) << data.getFilename();
            EXPECT_EQ(data.getHeightmapTexture()->getSize(), c.preview);
            continue;
        }
        EXPECT_FALSE(import->getImage());
        EXPECT_EQ(data.getFilename(), tooLarge);
    }
    // What the import reads with, in a process of its own to weigh it.
    const auto crafted = writeCrafted(TestSupport::lyingPng(30000, 30000, 16, 6));
    // Peak memory is a high-water mark of the whole process, and the images loaded above have
    // already raised it here. The child reports its result as a string because an exception cannot
    // cross back to the parent.
    const auto outcome = TestSupport::runInChild([&] {
        try {
            Kit::loadImage16u(crafted, Component::imageLimit());
            return std::string("read");
        } catch (const Kit::ImageIoException&) {
            return std::string("refused");
        }
    });
    EXPECT_EQ(outcome.said, "refused");
    if (TestSupport::peakMemoryMeaningful) {
        // The claimed 900 million pixels would need 1.8 GB even at two bytes each, so staying
        // under 16 MiB shows that no pixel buffer was taken for them.
        EXPECT_LT(outcome.peakGrowthBytes, uint64_t(16) << 20);
    }
}

TEST_F(HeightmapImport, TheUpperLimitReachesAtMostTheWholeTint) {
    // The result is a fraction of 8000, held between 0 and 1: 2000 gives 0.25, 12000 would give
    // 1.5 and becomes 1, and -1 becomes 0.
    const std::pair<float, float> cases[] = {{8000.0f, 1.0f}, {12000.0f, 1.0f}, {2000.0f, 0.25f},
                                             {0.0f, 0.0f},    {-1.0f, 0.0f}};
    for (const auto& [limit, percent] : cases)
        EXPECT_FLOAT_EQ(Component::upperLimitPercent(limit), percent) << limit;
}

TEST_F(HeightmapImport, AChangedSettingRedrawsThePreviewAndClearsTheError) {
    auto& data = import->getData();
    data.getImportCommand()->Execute({});
    ASSERT_FALSE(data.getErrorMessage().empty());
    import->imageChosen(rampImage({32, 32}));
    frame();
    const auto first = data.getHeightmapTexture();
    data.setWaterLevel(10.0f); // unchanged: nothing to do
    frame();
    EXPECT_EQ(data.getHeightmapTexture(), first);
    data.setUpperLimit(8000.0f);
    // Checked before the next frame: the message must already be gone by then, while the redraw
    // waits for the update.
    EXPECT_TRUE(data.getErrorMessage().empty());
    frame();
    EXPECT_NE(data.getHeightmapTexture(), first);
}

TEST_F(HeightmapImport, AnImportResamplesToTheMapSizeAndStartsPlay) {
    struct Case {
        int mapSizeIndex;
        int cells;
    };
    // The larger size comes first, so a grid left over from that pass could not satisfy the second
    // one.
    const Case cases[] = {{2, 512}, {0, 128}};
    const auto ramp = rampImage({100, 60});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cells);
        // Lets the count below cover this pass alone.
        controller.requests.clear();
        import->imageChosen(ramp);
        import->getData().getMapData()->setMapSizeIndex(c.mapSizeIndex);
        import->getData().getImportCommand()->Execute({});
        ASSERT_TRUE(import->settings && import->grid);
        // The grid is square although the image is 100 x 60, so the picture is stretched to the
        // map and does not keep its proportions.
        EXPECT_EQ(import->grid->getSize(), glm::ivec2(c.cells));
        EXPECT_EQ(internalFormatOf(import->grid), GL_R32F);
        // The setup's dimensions are 16 times the cell count: 512 cells give 8192 and 128 give
        // 2048.
        EXPECT_EQ(import->settings->setup.dimensions, glm::ivec2(c.cells * 16));
        EXPECT_EQ(import->settings->setup.name, "Slope");
        // The ramp survives the resampling: dark at the left, bright at the right.
        const auto greys = import->grid->readSurface32f();
        // Any row would do, since the ramp changes only from left to right. The bounds are not
        // exactly 0 and 1, which leaves room for filtering at the edges.
        EXPECT_LT(greys.getData(0, c.cells / 2)[0], 0.02f);
        EXPECT_GT(greys.getData(c.cells - 1, c.cells / 2)[0], 0.98f);
        ASSERT_EQ(controller.requests.size(), 1u);
        EXPECT_EQ(controller.requests[0].value.name, "default");
        EXPECT_TRUE(import->getData().getErrorMessage().empty());
    }
}

TEST_F(HeightmapImport, AFailedImportSaysWhyAndStaysOnThePage) {
    struct Case {
        RecordingImport::Failure failure;
        std::string message;
    };
    // Lack of memory has a text of its own. Any other failure gets the general text with the
    // exception's message appended.
    const Case cases[] = {{RecordingImport::Failure::memory, translate("map_out_of_memory")},
                          {RecordingImport::Failure::other, translate("import_error") + ": the generator broke"}};
    import->imageChosen(rampImage({16, 16}));
    // The same import and image serve both passes, so the second also shows that a new message
    // replaces the old one and that a failure does not block another attempt.
    for (const Case& c : cases) {
        import->failure = c.failure;
        import->getData().getImportCommand()->Execute({});
        EXPECT_EQ(import->getData().getErrorMessage(), c.message);
    }
    EXPECT_TRUE(controller.requests.empty());
    EXPECT_TRUE(SandboxSupport::assertReported("Heightmap import failed: the generator broke"));
}

// The real generator behind the import: the grid's greys become land about
// the water level.
class HeightmapImportWorld : public HeightmapImport {};

TEST_F(HeightmapImportWorld, TheGridBecomesLandAboutTheWaterLevel) {
    // A plain Component, because the fixture's import would return an empty world from its
    // override.
    Component real(registry);
    real.imageChosen(rampImage({64, 64}));
    real.getData().getMapData()->setMapSizeIndex(0);
    real.getData().setWaterLevel(50.0f);
    real.getData().getImportCommand()->Execute({});
    ASSERT_EQ(controller.requests.size(), 1u) << real.getData().getErrorMessage();
    const auto data = std::dynamic_pointer_cast<Games::Components::GameData>(controller.requests[0].value.sharedData);
    // Three things can be missing here: shared data of the expected type, the holder in it, and
    // the world in the holder.
    ASSERT_TRUE(data && data->world && *data->world);
    auto& world = **data->world;
    EXPECT_EQ(world.size, glm::ivec2(128));
    const auto layer = world.updateService->findLayer("water", world.resolution, {0, 0}).layer;
    using Row = Simulation::Data::Array2D<std::array<float, 4>>;
    const Row land(layer->readRow(0));
    // A quarter of the default limits -200 and 2000 is -50 and 500. The bounds of -40 and 450 are
    // looser because cells 2 and 125 lie just inside the edges and are not quite black and white.
    EXPECT_LT(land.at({2, 64})[0], -40.0f) << "black reaches the lower limit's quarter";
    EXPECT_GT(land.at({125, 64})[0], 450.0f) << "white reaches the upper limit's quarter";
}

} // namespace
