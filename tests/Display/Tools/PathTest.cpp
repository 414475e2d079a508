// The path tool: its colour ramps, the ribbons it lays over a small height
// cache, and what it draws.
#include "Display/Tools/Path.h"

#include "Display/DisplaySupport.h"
#include "Display/HeightCache.h"
#include "Display/PathMaps.h"
#include "Graphics/Lighting.h"
#include "Platform/Kit/CameraPersp.h"
#include "Platform/Kit/gl/Context.h"
#include "Platform/Kit/gl/Fbo.h"
#include "Platform/Kit/gl/Scoped.h"
#include "Platform/Kit/gl/VboMesh.h"
#include "Support/GLTest.h"

#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <cmath>

namespace {

using Display::Tools::Path;
using Segment = Util::DijkstraMap::PathSegment;

// Follows a path through the tool stage by stage: step flags become colours, cells become points
// standing on a height cache, points become ribbons with two vertices each, and ribbons become
// meshes that are drawn and read back as a pixel. The early stages are called directly with points
// laid out by hand, so a failure shows which stage broke. PathOverHeights fills the cache that a
// tool needs, and PathDraw adds a camera and a framebuffer on top of it. Expected colours are
// written as bytes and scaled to the 0 to 1 range the tool uses.
glm::vec4 bytes(float r, float g, float b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f}; }

// One byte step is about 0.0039, so the tolerance lets float rounding through but catches a colour
// that is off by a single step. Alpha is compared as well.
void expectColour(glm::vec4 actual, glm::vec4 expected, const std::string& what) {
    for (int c = 0; c < 4; ++c)
        EXPECT_NEAR(actual[c], expected[c], 1e-5f) << what << " component " << c;
}

// Two rules of precedence are fixed here: water wins over steep ground, and the road flag does not
// alter the ground's colour. The road's green comes from roadColour alone.
TEST(PathColours, StepsTakeTheColourOfTheGroundTheyCross) {
    using Display::PathMaps;
    const struct {
        const char* what;
        std::uint32_t flags;
        glm::vec4 colour;
    } cases[] = {
        {"open ground", 0u, bytes(252, 255, 164)},
        {"on a road, open", PathMaps::onRoad, bytes(252, 255, 164)},
        {"water", PathMaps::overWater, bytes(40, 120, 255)},
        {"steep ground", PathMaps::overSteepGround, bytes(230, 40, 30)},
        {"both: water shows", PathMaps::overWater | PathMaps::overSteepGround, bytes(40, 120, 255)},
    };
    for (const auto& c : cases)
        expectColour(Path::groundColour(c.flags), c.colour, c.what);
    expectColour(Path::roadColour(), bytes(0, 255, 125), "road");
}

// A 16 x 16 cache, land rising one unit a cell eastward, at scale 2.
class PathOverHeights : public GLTest {
protected:
    static constexpr glm::ivec2 cells{16, 16};
    // Two world units a cell, so the cache covers 32 x 32 units and cell (8, 8) lies at its
    // middle, world (16, 16).
    static constexpr int scale = 2;

    PathOverHeights() : cache(-1, -1, cells, scale, false) {}

    void SetUp() override {
        GLTest::SetUp();
        // Heights and offsets are only handed over as pending; processPending brings them into
        // use. If it reports failure, the ASSERT keeps the test body from running on a cache
        // without heights.
        cache.setPendingHeights(DisplaySupport::heightsOf(cells, [](int x, int) { return glm::vec2(x, x); }));
        cache.setPendingOffsets(DisplaySupport::noOffsets(cells));
        ASSERT_TRUE(cache.processPending());
    }

    // Cells in order, with the distance decrease and flags of each.
    static std::list<Segment> pathOf(const std::vector<std::tuple<int, int, float, std::uint32_t>>& steps) {
        // Keeps the order given, which the tests rely on when they look at points by index.
        std::list<Segment> path;
        for (const auto& [x, y, distance, flags] : steps)
            path.push_back({{x, y}, distance, flags});
        return path;
    }

    Display::HeightCache cache;
};

TEST_F(PathOverHeights, PointsStandOnTheLandRelativeToTheOriginWithTheGroundOfTheirSteps) {
    using Display::PathMaps;
    Path tool(cache, scale);
    tool.setPath(pathOf({{2, 3, 0.0f, 0u},
                         {3, 4, 1.414f, 0u},
                         {3, 5, 4.0f, PathMaps::onRoad | PathMaps::overWater},
                         {3, 6, 1.0f, 0u},
                         {3, 7, 1.0f, 0u}}));
    // The origin is taken off each axis: for cell (3, 4), world x 6 less 1 gives 5 and world z 8
    // less 2 gives 6.
    const Path::Points points = tool.points({1, 10, 2});
    ASSERT_EQ(points.positions.size(), 5u);
    // Cell (3, 4) is world (6, 8): x to x, y to z, the height to y.
    EXPECT_EQ(points.positions[1], glm::vec3(5.0f, cache.height({6.0f, 8.0f}, 2) - 10.0f, 6.0f));
    // The water step colours both its ends, so it shows whole.
    EXPECT_EQ(points.grounds, (std::vector<std::uint32_t>{0u, PathMaps::overWater, PathMaps::overWater, 0u, 0u}));
    // Unlike the ground, which also marks the point before the step, the road flag stays with its
    // own point: index 2 alone, where the water marks 1 and 2.
    EXPECT_EQ(points.onRoad, (std::vector<bool>{false, false, true, false, false}));
}

TEST_F(PathOverHeights, RibbonsFollowTheRoadFlags) {
    const struct {
        const char* what;
        std::vector<bool> road;
        // Two vertices a point, counted from the first road point to the end of the path. With the
        // middle third on a road that is points 2 to 5, so 8 vertices.
        std::size_t roadVertices;
        // The narrow ribbon runs the full length, 6 points and 12 vertices, even across a road,
        // and is left out only when the whole path is on roads.
        std::size_t pathVertices;
    } cases[] = {
        {"wholly off road", {false, false, false, false, false, false}, 0, 12},
        {"wholly on roads", {true, true, true, true, true, true}, 12, 0},
        {"the middle third on a road", {false, false, true, true, false, false}, 8, 12},
    };
    for (const auto& c : cases) {
        Path::Points points;
        for (std::size_t i = 0; i < c.road.size(); ++i) {
            points.positions.emplace_back(float(i) * 2.0f, 0.0f, 0.0f);
            points.grounds.push_back(0u);
            points.onRoad.push_back(c.road[i]);
        }
        const Path::Ribbon road = Path::buildRibbon(points, Path::roadHalfWidth, true);
        const Path::Ribbon whole = Path::buildRibbon(points, Path::pathHalfWidth, false);
        EXPECT_EQ(road.positions.size(), c.roadVertices) << c.what;
        EXPECT_EQ(whole.positions.size(), c.pathVertices) << c.what;
        // The mesh needs one colour for each vertex.
        EXPECT_EQ(road.colours.size(), road.positions.size()) << c.what;
    }
}

TEST_F(PathOverHeights, TheRoadRibbonStartsAtTheFirstRoadPointAndHidesTheStretchesAfterIt) {
    Path::Points points;
    const bool road[] = {false, true, true, false, false};
    for (int i = 0; i < 5; ++i) {
        points.positions.emplace_back(float(i), 0.0f, 0.0f);
        points.grounds.push_back(0u);
        points.onRoad.push_back(road[i]);
    }
    const Path::Ribbon ribbon = Path::buildRibbon(points, 40.0f, true);
    // The ribbon starts at point 1, so points 1 to 4 give 8 vertices.
    ASSERT_EQ(ribbon.positions.size(), 8u);
    for (std::size_t v = 0; v < 4; ++v)
        expectColour(ribbon.colours[v], bytes(0, 255, 125), "on the road");
    // Stretches after the road keep their vertices and are hidden by an alpha of 0, which lets one
    // unbroken strip serve the whole ribbon.
    for (std::size_t v = 4; v < 8; ++v)
        EXPECT_EQ(ribbon.colours[v].a, 0.0f) << "after the road";
    // Running along x, the ribbon spreads 40 to each side along z.
    EXPECT_EQ(ribbon.positions[0], glm::vec3(1.0f, 0.0f, -40.0f));
    EXPECT_EQ(ribbon.positions[1], glm::vec3(1.0f, 0.0f, 40.0f));
}

TEST_F(PathOverHeights, ATwoCellPathOffRoadBuildsOnlyTheNarrowRibbon) {
    Path tool(cache, scale);
    Graphics::Lighting lighting;
    tool.setPath(pathOf({{1, 1, 0.0f, 0u}, {2, 1, 1.0f, 0u}}));
    // setPath only marks the tool as dirty; the meshes are made in rebuild, which clears the mark.
    EXPECT_TRUE(tool.isDirty());
    tool.rebuild(lighting);
    EXPECT_FALSE(tool.isDirty());
    // A ribbon with nothing to show has no mesh at all, so users of getRoadMesh have to allow for
    // null.
    EXPECT_EQ(tool.getRoadMesh(), nullptr);
    ASSERT_NE(tool.getPathMesh(), nullptr);
    EXPECT_EQ(tool.getPathMesh()->getNumVertices(), 4u);
    EXPECT_EQ(tool.getPathMesh()->getPrimitive(), GLenum(GL_TRIANGLE_STRIP));
}

// What a draw leaves in a small framebuffer looking straight down on the path.
class PathDraw : public PathOverHeights {
protected:
    static constexpr int size = 64;

    // Each call draws into a new framebuffer, so nothing from an earlier path can be left in the
    // pixel it returns.
    glm::ivec4 middlePixel(Path& tool) {
        auto target = Kit::gl::Fbo::create(size, size);
        Kit::CameraPersp camera;
        camera.setPerspective(60.0f, 1.0f, 1.0f, 1000.0f);
        // The view runs straight down along y, so y cannot serve as the up direction; -z takes its
        // place.
        camera.lookAt(glm::vec3(16.0f, 200.0f, 16.0f), glm::vec3(16.0f, 0.0f, 16.0f), glm::vec3(0, 0, -1));
        Graphics::Lighting lighting;
        {
            Kit::gl::ScopedFramebuffer bound(target);
            Kit::gl::ScopedViewport viewport(0, 0, size, size);
            // Cleared to all zeros, alpha included, so a pixel that nothing was drawn on reads as
            // (0, 0, 0, 0).
            glClearColor(0, 0, 0, 0);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            Kit::gl::ScopedBlendAlpha blend;
            Kit::gl::ScopedMatrices matrices;
            Kit::gl::setMatrices(camera);
            // The tests set a path and come straight here without calling rebuild, so draw itself
            // must bring dirty meshes up to date.
            tool.draw(lighting);
        }
        const auto picture = target->readPixels8u(target->getBounds());
        // With an even size no pixel sits exactly on the view's centre. This one lies half a pixel
        // away, less than 2 world units at this height, and the ribbon must be wide enough to
        // reach it.
        const uint8_t* p = picture.getData(size / 2, size / 2);
        return {p[0], p[1], p[2], p[3]};
    }
};

TEST_F(PathDraw, ShortPathsDrawNothingAndLongerOnesLieOverTheLand) {
    // One tool goes through all the paths in turn, so each step also shows that a new path
    // replaces the one before.
    Path tool(cache, scale);
    EXPECT_EQ(middlePixel(tool), glm::ivec4(0)) << "no path";
    tool.setPath(pathOf({{8, 8, 0.0f, 0u}}));
    EXPECT_EQ(middlePixel(tool), glm::ivec4(0)) << "one cell";
    EXPECT_EQ(tool.getPathMesh(), nullptr) << "one cell builds nothing";
    // Through the middle of the view, world (0..32, 16), on a road.
    tool.setPath(pathOf({{0, 8, 0.0f, 1u}, {8, 8, 1.0f, 1u}, {16, 8, 1.0f, 1u}}));
    EXPECT_EQ(middlePixel(tool), glm::ivec4(0, 255, 125, 255)) << "a road path is the wide green ribbon";
    tool.setPath(pathOf({{0, 8, 0.0f, 0u}, {8, 8, 1.0f, 0u}, {16, 8, 1.0f, 0u}}));
    // The green of the previous path would still show here if setPath had not caused the meshes to
    // be built again.
    EXPECT_EQ(middlePixel(tool), glm::ivec4(252, 255, 164, 255)) << "a cheap path off road is pale yellow";
}

} // namespace
