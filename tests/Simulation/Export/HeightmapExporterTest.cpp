/*
 * Checks the height map exporter at two levels. The value tests call the mapping from land height
 * to 16-bit pixel directly, while the fixture tests build a small world, export it as a PNG and
 * read the file back, both through the image loader and through outside tools. The failure tests
 * share one pattern: export, expect a particular message, then look at what is or is not on disk.
 * They lean on the fixture's options and context staying in place between exports, since a test
 * changes one option and exports again.
 */
#include "Snapshot.h"

#include "Simulation/Export/ExportContext.h"
#include "Simulation/Export/ExportFailed.h"
#include "Simulation/Export/Heightmap/Exporter.h"
#include "Simulation/Export/Heightmap/Options.h"
#include "Simulation/Export/Rasteriser.h"
#include "Support/TempFolder.h"
#include "Support/ToolRun.h"

#include "Platform/Kit/ImageIo.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cmath>
#include <csignal>
#include <fstream>
#include <limits>
#include <map>
#include <regex>
#include <sstream>
#include <tuple>

namespace {

using namespace SnapshotSupport;
using Simulation::Export::ExportContext;
using Simulation::Export::ExportFailedException;
namespace Heightmap = Simulation::Export::Heightmap;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();

// Reads in binary so that two files compare byte for byte. A file that cannot be opened gives an
// empty string, so a test comparing old content with new must first make sure the old content is
// not empty.
std::string contentOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class HeightmapExport : public ::testing::Test {
protected:
    // The "heights" folder is only named here, not made, so a test can tell that a refused export
    // wrote nothing by finding the folder absent.
    HeightmapExport() { options.folder = (folder / "heights").string(); }

    // Exports a world of the given land, one cell a pixel unless the options
    // say otherwise.
    ExportContext& exportLand(glm::ivec2 size, float (*land)(glm::ivec2), bool cancelled = false) {
        // Each call replaces the context, so a reference returned by an earlier call dangles after
        // the next one.
        SnapshotArrays arrays(size, 1);
        arrays.setLand(land);
        // The context is stored in the fixture before the export runs, so a test can still read
        // its progress after the exporter has thrown. It holds a pointer to the options, which are
        // declared before it and so outlive it.
        context = std::make_unique<ExportContext>(arrays.take(), &options);
        if (cancelled)
            context->cancel();
        Heightmap::Exporter().exportWorld(*context);
        return *context;
    }

    // Worked out anew from the options at each call: after a test changes the folder or file name
    // this names the new file, not the one exported before.
    std::filesystem::path file() const { return std::filesystem::path(options.folder) / options.filename; }

    TempFolder folder;
    Heightmap::Options options;
    std::unique_ptr<ExportContext> context;
};

TEST(HeightmapValues, TheDefaultRangeAroundTheSeaLevel) {
    const Heightmap::Options options;
    // Heights map in two straight pieces that meet at the sea level, 0.1 of the range, and
    // fractions are cut off. Height 0 gives 0.1 * 65535 = 6553.5, so 6553; 2048 is halfway to
    // 4096, so 0.1 + 0.9 * 0.5 = 0.55 and 36044. Heights beyond the limits clamp to the ends. NaN
    // is pinned to 0 because converting it to an integer is undefined in C++.
    const std::pair<float, int> cases[] = {
        {0.0f, 6553},     {-2048.0f, 0}, {4096.0f, 65535}, {-4096.0f, 0},  {8192.0f, 65535},
        {-1024.0f, 3276}, {2048.0f, 36044}, {nan, 0},
    };
    for (const auto& [height, value] : cases)
        EXPECT_EQ(Heightmap::pixelValue(height, options), value) << height;
    EXPECT_FLOAT_EQ(Heightmap::normalise(-4096.0f, options), -0.1f) << "before clamping";
    EXPECT_FLOAT_EQ(Heightmap::normalise(8192.0f, options), 1.9f);
}

TEST(HeightmapValues, AZeroLimitDividesNothing) {
    Heightmap::Options options;
    options.lowerLimit = 0.0f;
    options.upperLimit = 0.0f;
    // With both limits at 0 there is no slope to follow: height 0 stays at the sea level and any
    // other height, however small, goes straight to the end on its side.
    const std::pair<float, int> cases[] = {{0.0f, 6553}, {5.0f, 65535}, {-5.0f, 0}, {1e-30f, 65535}, {-1e-30f, 0}};
    for (const auto& [height, value] : cases) {
        EXPECT_EQ(Heightmap::pixelValue(height, options), value) << height;
        EXPECT_FALSE(std::isnan(Heightmap::normalise(height, options))) << height;
    }
    options.lowerLimit = -2048.0f;
    EXPECT_EQ(Heightmap::pixelValue(-1024.0f, options), 3276) << "the other side still maps";
}

TEST(HeightmapValues, HeightRangeSpansTheWorldsLand) {
    SnapshotArrays arrays({3, 2}, 1);
    arrays.setLand([](glm::ivec2 p) { return float(p.x * 10 - p.y * 25); });
    // Over x 0 to 2 and y 0 to 1 the lowest land is at (0, 1), 0 - 25 = -25, and the highest at
    // (2, 0), 20 - 0 = 20.
    const auto range = Heightmap::heightRange(arrays.take());
    EXPECT_EQ(range, std::make_pair(-25.0f, 20.0f));
    SnapshotArrays empty({0, 0}, 1);
    // A world with no cells leaves the range inside out, lowest above highest, so a caller must
    // not take the pair as a real span.
    EXPECT_EQ(Heightmap::heightRange(empty.take()),
              std::make_pair(std::numeric_limits<float>::max(), -std::numeric_limits<float>::max()));
    // Automatic limits of land all above 0 still put 0 at the sea level,
    // so the lowest land lies above it.
    Heightmap::Options options;
    std::tie(options.lowerLimit, options.upperLimit) = std::make_pair(100.0f, 500.0f);
    // The upper limit alone places positive heights: 0.1 + 0.9 * 100 / 500 = 0.28.
    EXPECT_GT(Heightmap::normalise(100.0f, options), options.seaLevel);
}

TEST_F(HeightmapExport, AFlatWorldAtZeroWithAutomaticLimitsIsSeaLevelEverywhere) {
    options.width = options.height = 8;
    // Automatic limits of flat land at 0 are both 0, which brings the case of the zero limits
    // through a whole export.
    options.fixedHeightLimits = false;
    const auto& done = exportLand({4, 4}, [](glm::ivec2) { return 0.0f; });
    EXPECT_EQ(done.getProgress(), 1.0f);
    const auto image = Kit::loadImage16u(file());
    ASSERT_EQ(image.getWidth(), 8);
    ASSERT_EQ(image.getHeight(), 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(image.getData(x, y)[c], 6553) << x << "," << y;
}

// Runs from -1024 at (0, 0) to 3512 at (63, 63), inside the default limits, so no pixel is clamped
// and a misplaced one shows.
float ramp(glm::ivec2 p) { return float(64 * p.x - 1024 + 8 * p.y); }

// The pixels an outside reader finds: "x,y: (r,g,b)" lines of ImageMagick's
// text form.
std::map<std::pair<int, int>, std::array<int, 3>> pixelsOf(const std::string& text) {
    std::map<std::pair<int, int>, std::array<int, 3>> pixels;
    // Text in any other form is passed over silently, so callers must check the number of pixels
    // found.
    const std::regex line(R"((\d+),(\d+): \((\d+),(\d+),(\d+)\))");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), line); it != std::sregex_iterator(); ++it)
        pixels[{std::stoi((*it)[1]), std::stoi((*it)[2])}] = {std::stoi((*it)[3]), std::stoi((*it)[4]),
                                                              std::stoi((*it)[5])};
    return pixels;
}

TEST_F(HeightmapExport, ARampIsReadBackByIndependentReaders) {
    options.width = options.height = 64;
    exportLand({64, 64}, ramp);

    const auto check = ToolRun::run({"pngcheck", "-v", file().string()});
    EXPECT_EQ(check.status, 0) << check.output;
    EXPECT_NE(check.output.find("64 x 64 image, 48-bit RGB, non-interlaced"), std::string::npos) << check.output;

    const auto identify = ToolRun::run(
        {"identify", "-format", "%w %h %z %[png:IHDR.color_type]", file().string()});
    EXPECT_EQ(identify.status, 0) << identify.output;
    EXPECT_EQ(identify.output, "64 64 16 2 (Truecolor)");

    const auto text = ToolRun::run({"convert", file().string(), "-depth", "16", "txt:-"});
    ASSERT_EQ(text.status, 0) << text.output;
    const auto pixels = pixelsOf(text.output);
    ASSERT_EQ(pixels.size(), 64u * 64u);
    EXPECT_EQ(pixels.at({16, 0})[0], 6553) << "height 0";
    // A value of 3276 rather than 0 shows that the fixed limits were used, not the land's own
    // lowest height.
    EXPECT_EQ(pixels.at({0, 0})[0], 3276) << "height -1024";
    for (int y = 0; y < 64; y += 9)
        for (int x = 0; x < 64; x += 7) {
            const auto found = pixels.at({x, y});
            const int expected = Heightmap::pixelValue(ramp({x, y}), options);
            EXPECT_EQ(found, (std::array<int, 3>{expected, expected, expected})) << x << "," << y;
        }
    EXPECT_EQ(pixels.at({63, 63})[0], Heightmap::pixelValue(ramp({63, 63}), options)) << "the last row and column";
}

TEST_F(HeightmapExport, TheFileNameMustStayInItsFolder) {
    for (const char* name : {"../heightmap.png", "sub/heightmap.png", "/tmp/heightmap.png", ".", "..", ""}) {
        options.filename = name;
        try {
            exportLand({4, 4}, ramp);
            ADD_FAILURE() << name;
        } catch (const ExportFailedException& error) {
            EXPECT_EQ(std::string(error.what()), std::string("Invalid heightmap file name: ") + name);
        }
        // All the names share one folder, so a folder left by one would fail those after it too.
        EXPECT_FALSE(std::filesystem::exists(options.folder)) << "nothing written for " << name;
    }
}

TEST_F(HeightmapExport, AnImageNarrowerThanTheWorldIsRefused) {
    options.width = 32;
    options.height = 64;
    try {
        exportLand({64, 64}, ramp);
        ADD_FAILURE();
    } catch (const Simulation::Export::Rasteriser::Exception& error) {
        EXPECT_STREQ(error.what(), "rasterised dimensions smaller than world dimensions");
    }
}

TEST_F(HeightmapExport, WriterFailuresNameTheWriterAndKeepTheOldFile) {
    // The driver's threads may be mid-work when the child starts: a child of
    // its own process, not a fork of this one, cannot inherit a held lock.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    options.width = options.height = 16;
    exportLand({16, 16}, ramp);
    const std::string old = contentOf(file());
    ASSERT_FALSE(old.empty());

    // A child whose files may not grow past a few bytes, as on a full disk.
    auto exportWithinTheLimit = [&] {
        // Growing a file past the limit raises this signal, which by default ends the process.
        // Ignored, the write fails with an error instead, and the exporter gets to report it.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        limit.rlim_cur = limit.rlim_max = 16;
        setrlimit(RLIMIT_FSIZE, &limit);
        try {
            exportLand({16, 16}, [](glm::ivec2) { return 5.0f; });
        } catch (const ExportFailedException& error) {
            // The exit code carries the outcome to the parent: 0 for the expected message, 2 for
            // another export failure, 1 below when the export did not fail at all.
            std::exit(std::string(error.what()).rfind("Failed to write heightmap PNG: ", 0) == 0 ? 0 : 2);
        }
        std::exit(1);
    };
    EXPECT_EXIT(exportWithinTheLimit(), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(contentOf(file()), old);

    options.filename = "heightmap.bmp";
    try {
        exportLand({16, 16}, ramp);
        ADD_FAILURE();
    } catch (const ExportFailedException& error) {
        EXPECT_EQ(std::string(error.what()).rfind("Failed to write heightmap PNG: ", 0), 0u) << error.what();
    }

    // A folder that cannot be made: which one, and why.
    std::ofstream(folder / "plain") << "x";
    options.folder = (folder / "plain" / "heights").string();
    // Back to a name the writer accepts, so that the folder is the only thing left to fail.
    options.filename = "heightmap.png";
    try {
        exportLand({16, 16}, ramp);
        ADD_FAILURE();
    } catch (const Simulation::Export::ExportFailed& error) {
        EXPECT_EQ(error.message, "Could not write " + (folder / "plain" / "heights").string() + ": Not a directory");
    }
}

TEST_F(HeightmapExport, ASizeThatWouldNotFitInMemoryIsRefusedBeforeAnythingIsMade) {
    struct Case {
        int width, height;
        const char* start;
    };
    // The figures fit 34 bytes a pixel: 20000 * 20000 * 34 is 13.6 GB, more than 32 bits can
    // count. The 0 x 16 image is also narrower than the world, so its message shows that the size
    // is checked before the rasteriser has its say.
    const std::vector<Case> cases = {
        {20000, 20000, "A height map of 20000 x 20000 pixels would need about 13.6 GB of memory"},
        {999999, 999999, "A height map of 999999 x 999999 pixels would need about"},
        {8193, 8192, "A height map of 8193 x 8192 pixels would need about 2.3 GB of memory"},
        {0, 16, "A height map of 0 x 16 pixels has no pixels"},
    };
    for (const auto& c : cases) {
        options.width = c.width;
        options.height = c.height;
        try {
            exportLand({16, 16}, ramp);
            ADD_FAILURE() << c.width << " x " << c.height;
        } catch (const ExportFailedException& error) {
            EXPECT_EQ(std::string(error.what()).rfind(c.start, 0), 0u) << error.what();
        }
        EXPECT_FALSE(std::filesystem::exists(options.folder)) << c.width;
        EXPECT_FLOAT_EQ(context->getProgress(), 0.0f);
    }
}

TEST_F(HeightmapExport, ACancelledExportLeavesTheOldFile) {
    options.width = options.height = 16;
    exportLand({16, 16}, ramp);
    const std::string old = contentOf(file());
    // Cancelling is not a failure: the export returns without throwing and its progress stops at
    // 0.9, short of the 1.0 of a finished one. The flat land at 5 differs from the ramp, so an
    // overwritten file would show.
    const auto& cancelled = exportLand({16, 16}, [](glm::ivec2) { return 5.0f; }, true);
    EXPECT_EQ(cancelled.getProgress(), 0.9f);
    EXPECT_EQ(contentOf(file()), old);
}

} // namespace
