// The zoomable image export's layout and files without a GL context: the
// tile pyramid over worlds of a few sizes, the Zoomify tile groups, the
// viewer page, halving four tiles into one, and the export folder made
// ready (or refused with a clear error).
#include "Games/Components/Serialisation/Image/Halving.h"
#include "Games/Components/Serialisation/Image/Output.h"
#include "Games/Components/Serialisation/Image/Pyramid.h"
#include "Support/TempFolder.h"
#include "Util/Exception.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <numeric>
#include <set>

namespace {

using namespace Games::Components::Serialisation::Image;
namespace fs = std::filesystem;

// Reads in binary so the bytes come back as they are on disk. A file that can't be opened gives an
// empty string, so a missing file shows up as a failed comparison instead of an exception.
std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Makes the parent folders first, because opening an output stream doesn't create them. A file
// already at the path is replaced.
void writeText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file can be read straight afterwards.
    std::ofstream(path, std::ios::binary) << text;
}

// The first three values after the name go to the Pyramid constructor; the rest are the results
// expected from it.
struct PyramidCase {
    const char* name;
    glm::ivec2 layerSize;
    float tileScale;
    int renderSize;
    int viewLevels;
    // How many views lie side by side and one above another, counted in renders, not in tiles.
    int columns, rows;
    int coarseLevels;
    // In tiles, coarsest level first. Each step towards the front halves both sides and rounds up,
    // so 7 x 4 becomes 4 x 2, then 2 x 1, then 1 x 1.
    std::vector<glm::ivec2> levelSizes;
    int tileGroups;
};

TEST(ImagePyramid, LevelsTileCountsAndViewsFollowTheWorldTheScaleAndTheRenderSize) {
    // Nine entries for eight levels, because level 0 is the single tile that shows the whole
    // world. The finest, 192 x 128, is 24 x 16 views of 8 x 8 tiles.
    const std::vector<glm::ivec2> eightLevels{{1, 1}, {2, 1}, {3, 2}, {6, 4}, {12, 8}, {24, 16}, {48, 32}, {96, 64},
                                              {192, 128}};
    const PyramidCase cases[] = {
        {"the 1024 map at 128 from 8192 renders", {1024, 1024}, 128, 8192, 3, 2, 1, 1,
         {{1, 1}, {2, 1}, {4, 2}, {8, 4}, {16, 8}}, 1},
        {"one tile a render", {1024, 1024}, 128, 1024, 0, 7, 4, 3, {{1, 1}, {2, 1}, {4, 2}, {7, 4}}, 1},
        {"a wide map", {2048, 512}, 512, 2048, 1, 3, 2, 2, {{1, 1}, {2, 1}, {3, 2}, {6, 4}}, 1},
        {"many groups", {4096, 4096}, 16, 8192, 3, 24, 16, 5, eightLevels, 129},
    };
    for (const PyramidCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Pyramid pyramid(c.layerSize, c.tileScale, c.renderSize);
        EXPECT_EQ(pyramid.viewLevels, c.viewLevels);
        EXPECT_EQ(pyramid.viewTiles, 1 << c.viewLevels);
        EXPECT_EQ(pyramid.coarseLevels, c.coarseLevels);
        // The index of the finest level, so levelSizes has one entry more. The first case has 1 +
        // 3 = 4 levels and five sizes.
        EXPECT_EQ(pyramid.levels, c.coarseLevels + c.viewLevels);
        EXPECT_EQ(pyramid.levelSizes, c.levelSizes);
        // Stops the test here on a mismatch, since the loop below indexes both lists by the same
        // level.
        ASSERT_EQ(pyramid.levelTileCounts.size(), c.levelSizes.size());
        for (size_t level = 0; level < c.levelSizes.size(); ++level)
            EXPECT_EQ(pyramid.levelTileCounts[level], c.levelSizes[level].x * c.levelSizes[level].y);
        // A group takes 256 tiles, counted through all levels. The last case has 8193 + 192 * 128
        // = 32769 tiles, one more than 128 full groups hold, hence 129.
        EXPECT_EQ(pyramid.tileGroups, c.tileGroups);
        // The finest level is the views' blocks side by side; the level the
        // views write first holds one tile a view.
        ASSERT_EQ(pyramid.views.size(), size_t(c.columns * c.rows));
        EXPECT_EQ(pyramid.levelSizes[c.coarseLevels], glm::ivec2(c.columns, c.rows));
        EXPECT_EQ(pyramid.views.back().column, c.columns - 1);
        EXPECT_EQ(pyramid.views.back().row, c.rows - 1);
        // Every coarse tile is made once, finer levels first.
        const int coarseTiles = std::accumulate(pyramid.levelTileCounts.begin(),
                                                pyramid.levelTileCounts.begin() + c.coarseLevels, 0);
        // Levels below coarseLevels are made by halving, the others are cut from renders. The last
        // case needs 1 + 2 + 6 + 24 + 96 = 129 jobs. Finer levels must come first because a job
        // reads tiles of the level after its own.
        ASSERT_EQ(int(pyramid.halvingJobs.size()), coarseTiles);
        EXPECT_EQ(pyramid.halvingJobs.front().level, c.coarseLevels - 1);
        EXPECT_EQ(pyramid.halvingJobs.back().level, 0);
    }
}

TEST(ImagePyramid, ViewsLookAtTheIsometricAngleFromTheMapsWestCornerOutward) {
    // Three view levels give 8 tiles each way, so a view takes 8 * 128 = 1024 world units. The
    // pyramid is 2 columns by 1 row, which makes views[1] the next column.
    const Pyramid pyramid({1024, 1024}, 128, 8192);
    // The view size: a tile's world units times the tiles a view gives each way.
    const float x = 1024.0f;
    const View& first = pyramid.views[0];
    // Half the map's size on each axis, with the world centred on the origin.
    EXPECT_EQ(first.target, glm::vec3(-512.0f, 0.0f, 512.0f));
    // Equal offsets on all three axes are what give the isometric direction.
    EXPECT_EQ(first.eye - first.target, glm::vec3(8192.0f));
    EXPECT_EQ(first.orthoSize, x);
    // The next column is one view width along the screen's horizontal.
    const View& second = pyramid.views[1];
    // The step is cut to a whole number, 1448 here. Moving that far along x and back along z
    // covers about 2048 units, twice orthoSize, so orthoSize is half the view's width.
    const int step = int(x * 0.70710677f * 2.0f);
    EXPECT_EQ(second.target, first.target + glm::vec3(float(step), 0.0f, float(-step)));
}

TEST(ImagePyramid, TileGroupsCountTilesLevelByLevelRowByRow) {
    const Pyramid pyramid({4096, 4096}, 16, 8192);
    struct Case {
        int level, column, row, group;
    };
    // Levels 0 to 7 hold 8193 tiles; level 8 is 192 tiles across.
    const Case cases[] = {{0, 0, 0, 0}, {7, 95, 63, 32}, {8, 0, 0, 32}, {8, 62, 1, 32}, {8, 63, 1, 33},
                          {8, 191, 127, 128}};
    for (const Case& c : cases)
        EXPECT_EQ(pyramid.groupOf(c.level, c.column, c.row), c.group) << c.level << "-" << c.column << "-" << c.row;
    EXPECT_EQ(pyramid.tilePath("out", 8, 63, 1), fs::path("out/tiles/TileGroup33/8-63-1.jpg"));
    EXPECT_LT(pyramid.groupOf(8, 191, 127), pyramid.tileGroups);
}

TEST(ImagePyramid, TheViewerPageIsToldTheFinestTilesAndWhereToFindThem) {
    // The finest level is 16 x 8 tiles, and a render of 8192 pixels cut into 8 tiles gives the
    // tile size of 1024.
    const std::string page = viewerPage(Pyramid({1024, 1024}, 128, 8192));
    for (const char* expected :
         {"var size = 1024;", "var width = 16;", "var height = 8;", "id: \"openseadragon1\"",
          "openseadragon/openseadragon.min.js", "prefixUrl: \"openseadragon/images/\"", "zoomifytileservice",
          "tilesUrl: \"tiles/\"", "tileSize: size", "fileFormat: 'jpg'"})
        EXPECT_NE(page.find(expected), std::string::npos) << expected;
    // The literal text {size} must not be left in the page.
    EXPECT_EQ(page.find('{' + std::string("size}")), std::string::npos);
}

Kit::Surface8u filled(glm::ivec2 size, bool alpha, std::function<std::array<uint8_t, 4>(int, int)> colour) {
    Kit::Surface8u surface(size.x, size.y, alpha);
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x) {
            const auto c = colour(x, y);
            // Copies as many bytes as the surface keeps for a pixel, so the fourth value is
            // dropped when there is no alpha.
            std::copy_n(c.begin(), surface.getPixelInc(), surface.getData(x, y));
        }
    return surface;
}

// Widens the bytes to int so that a failure prints numbers, and reports 255 for a surface without
// alpha so both kinds compare alike.
std::array<int, 4> pixel(const Kit::Surface8u& surface, int x, int y) {
    const uint8_t* p = surface.getData(x, y);
    return {p[0], p[1], p[2], surface.hasAlpha() ? p[3] : 255};
}

TEST(ImageHalving, EachQuadrantAveragesTwoByTwoOfItsChildAndAMissingChildShowsTheSky) {
    const glm::ivec2 side{4, 4};
    // Slots run top-left, top-right, bottom-left, bottom-right. The last stays empty here to bring
    // out the sky colour.
    std::array<std::optional<Kit::Surface8u>, 4> children;
    // A child whose 2 x 2 blocks hold 1, 2, 3 and 4: the sum 10 shifts down to 2.
    children[0] = filled(side, false, [](int x, int y) {
        const uint8_t v = uint8_t(1 + x % 2 + 2 * (y % 2));
        return std::array<uint8_t, 4>{v, uint8_t(v * 10), uint8_t(x + 4 * y), 255};
    });
    children[1] = filled(side, false, [](int, int) { return std::array<uint8_t, 4>{200, 100, 50, 255}; });
    children[2] = filled(side, false, [](int x, int) { return std::array<uint8_t, 4>{uint8_t(x * 60), 0, 0, 255}; });
    // The tile comes out 4 x 4, not 8 x 8: the given size counts only when the first child is
    // missing.
    const Kit::Surface8u tile = halveChildren(children, {8, 8});
    ASSERT_EQ(tile.getWidth(), 4);
    ASSERT_EQ(tile.getHeight(), 4);
    EXPECT_FALSE(tile.hasAlpha());
    struct Case {
        int x, y;
        std::array<int, 4> colour;
    };
    const Case cases[] = {
        {0, 0, {2, 25, (0 + 1 + 4 + 5) >> 2, 255}},  // top-left, from the first child's first block
        {1, 1, {2, 25, (10 + 11 + 14 + 15) >> 2, 255}},
        {3, 0, {200, 100, 50, 255}},                 // top-right
        {0, 2, {(0 + 60 + 0 + 60) >> 2, 0, 0, 255}}, // bottom-left
        {1, 3, {(120 + 180 + 120 + 180) >> 2, 0, 0, 255}},
        {2, 2, {136, 231, 247, 255}},                // bottom-right: no child
        {3, 3, {136, 231, 247, 255}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pixel(tile, c.x, c.y), c.colour) << c.x << ", " << c.y;
}

TEST(ImageHalving, ATileTakesItsFirstChildsSizeAndAlphaOrTheTileSizeWithout) {
    std::array<std::optional<Kit::Surface8u>, 4> children;
    children[3] = filled({2, 2}, true, [](int, int) { return std::array<uint8_t, 4>{4, 8, 12, 16}; });
    // Only the last slot is filled, and its size and alpha have no say: the tile is 6 x 6 and
    // opaque, and the child's alpha of 16 is lost.
    const Kit::Surface8u bare = halveChildren(children, {6, 6});
    EXPECT_EQ(bare.getWidth(), 6);
    EXPECT_FALSE(bare.hasAlpha());
    EXPECT_EQ(pixel(bare, 0, 0), (std::array<int, 4>{136, 231, 247, 255}));
    EXPECT_EQ(pixel(bare, 5, 5), (std::array<int, 4>{4, 8, 12, 255}));

    // The last child is still in place. With a 2 x 2 first child the tile is 2 x 2 too, one pixel
    // a quadrant, and both alphas come through.
    children[0] = filled({2, 2}, true, [](int, int) { return std::array<uint8_t, 4>{40, 80, 120, 160}; });
    const Kit::Surface8u withAlpha = halveChildren(children, {6, 6});
    EXPECT_EQ(withAlpha.getWidth(), 2);
    EXPECT_TRUE(withAlpha.hasAlpha());
    EXPECT_EQ(pixel(withAlpha, 0, 0), (std::array<int, 4>{40, 80, 120, 160}));
    EXPECT_EQ(pixel(withAlpha, 1, 1), (std::array<int, 4>{4, 8, 12, 16}));
}

TEST(ImageHalving, ATileThatCannotBeReadCountsAsMissing) {
    TempFolder folder;
    writeText(folder / "broken.jpg", "not a picture");
    // Both failures give an empty optional instead of throwing, the same form halveChildren takes
    // for a missing child.
    EXPECT_FALSE(loadTile(folder / "broken.jpg").has_value());
    EXPECT_FALSE(loadTile(folder / "absent.jpg").has_value());
}

class ImageOutput : public ::testing::Test {
protected:
    void SetUp() override {
        writeText(folder / "assets" / "openseadragon" / "openseadragon.min.js", "viewer script");
        writeText(folder / "assets" / "openseadragon" / "images" / "home.png", "home button");
        // The asset folder also holds the other exports' files.
        writeText(folder / "assets" / "minecraft" / "default" / "config.nbt", "a world theme");
    }

    TempFolder folder;
    // The case with 129 tile groups, numbered 0 to 128, so the tests can look at both ends of the
    // range.
    const Pyramid pyramid{{4096, 4096}, 16, 8192};
};

TEST_F(ImageOutput, TheFolderHoldsEveryTileGroupTheViewerPageAndTheViewersFiles) {
    // Neither folder exists yet, so prepareOutput has to make the parent as well.
    const fs::path out = folder / "exports" / "my picture";
    prepareOutput(pyramid, out, folder / "assets");
    for (int group : {0, 64, 128})
        EXPECT_TRUE(fs::is_directory(out / "tiles" / ("TileGroup" + std::to_string(group)))) << group;
    EXPECT_FALSE(fs::exists(out / "tiles" / "TileGroup129"));
    EXPECT_EQ(readText(out / "viewer.html"), viewerPage(pyramid));
    EXPECT_EQ(readText(out / "openseadragon" / "openseadragon.min.js"), "viewer script");
    EXPECT_EQ(readText(out / "openseadragon" / "images" / "home.png"), "home button");
    std::set<std::string> written;
    for (const auto& entry : fs::directory_iterator(out))
        written.insert(entry.path().filename().string());
    // Comparing the whole listing shows that the other exports' assets were not copied along.
    EXPECT_EQ(written, (std::set<std::string>{"openseadragon", "tiles", "viewer.html"}));
}

TEST_F(ImageOutput, ExportingAgainIntoTheSameFolderReplacesThePageAndTheViewersFiles) {
    const fs::path out = folder / "again";
    writeText(out / "viewer.html", "an older page");
    writeText(out / "openseadragon" / "openseadragon.min.js", "an older script");
    writeText(out / "tiles" / "TileGroup0" / "0-0-0.jpg", "an older tile");
    prepareOutput(pyramid, out, folder / "assets");
    EXPECT_EQ(readText(out / "viewer.html"), viewerPage(pyramid));
    EXPECT_EQ(readText(out / "openseadragon" / "openseadragon.min.js"), "viewer script");
    // Tiles are the renders' to replace.
    EXPECT_EQ(readText(out / "tiles" / "TileGroup0" / "0-0-0.jpg"), "an older tile");
}

TEST_F(ImageOutput, AFolderThatCannotBeMadeOrMissingViewerFilesGiveAClearError) {
    // A file where a folder should go stops even the superuser.
    writeText(folder / "taken", "the player's own file");
    EXPECT_THROW(prepareOutput(pyramid, folder / "taken" / "picture", folder / "assets"), fs::filesystem_error);
    EXPECT_EQ(readText(folder / "taken"), "the player's own file");

    try {
        prepareOutput(pyramid, folder / "picture", folder / "no assets");
        // Reached only when nothing was thrown; without it a silent success would pass.
        ADD_FAILURE() << "the viewer's files are missing";
    } catch (const Exception& error) {
        EXPECT_STREQ(error.what(),
                     "Could not copy viewer assets - source directory does not exist or is not a directory");
    }
    // A failed export must not leave a page behind that has no viewer script to load.
    EXPECT_FALSE(fs::exists(folder / "picture" / "viewer.html"));
}

} // namespace
