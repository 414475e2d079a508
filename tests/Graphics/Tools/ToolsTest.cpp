/*
 * Draws grids, rectangle lists and axis scales into a canvas through orthographic cameras, then
 * reads back pixels, depths and GL state. The camera helpers fix the number of pixels per world
 * unit, so a test can work out beforehand which pixel a world point falls on. Drawing happens
 * inside a paint callback that first sets the matrices, and the checks on pixels follow once it
 * has returned.
 */
#include "Graphics/Tools/AxisScale.h"
#include "Graphics/Tools/Grid.h"
#include "Graphics/Tools/RectangleList.h"

#include "Graphics/Support/Canvas.h"
#include "Support/GLTest.h"

#include "Platform/Kit/CameraOrtho.h"
#include "Platform/Kit/gl/Context.h"
#include "Platform/Kit/gl/Scoped.h"

#include <epoxy/gl.h>
#include <glm/gtx/string_cast.hpp>

namespace {

using namespace Graphics::Tools;

// Looking straight down, x to the right and z toward the top of the picture,
// `pixelsPerUnit` pixels to a world unit around `centre`.
Kit::CameraOrtho topDown(const Canvas& canvas, glm::vec2 centre, float pixelsPerUnit) {
    // A canvas 160 pixels wide at 2 pixels a unit shows 80 units, so halfWidth is 40.
    const float halfWidth = float(canvas.width) / pixelsPerUnit / 2, halfHeight = float(canvas.height) / pixelsPerUnit / 2;
    Kit::CameraOrtho camera(-halfWidth, halfWidth, -halfHeight, halfHeight, 1.0f, 100.0f);
    // The view runs along y, so y cannot be the up vector. With -z as up, a smaller z gets a
    // higher row number: in the grid test z = 0 is at row 112 and z = 48 at row 16.
    camera.lookAt(glm::vec3(centre.x, 20.0f, centre.y), glm::vec3(centre.x, 0.0f, centre.y), glm::vec3(0, 0, -1));
    return camera;
}

// Looking along -z at the x-y plane.
Kit::CameraOrtho front(float halfWidth, float halfHeight) {
    Kit::CameraOrtho camera(-halfWidth, halfWidth, -halfHeight, halfHeight, 1.0f, 400.0f);
    camera.lookAt(glm::vec3(0, 0, 200), glm::vec3(0), glm::vec3(0, 1, 0));
    return camera;
}

class ToolsTest : public GLTest {
protected:
    // Reads the GL error flag after each test, so a bad call fails the test even when the pixels
    // come out right.
    void TearDown() override { EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)); }
};

const glm::u8vec4 gridColour(127, 255, 192, 255);
const glm::u8vec4 minorColour(0, 127, 255, 255);
const glm::u8vec4 majorColour(0, 0, 0, 255);

TEST_F(ToolsTest, GridLinesEveryCellUpToTheFarEdgeOverNearerThings) {
    Canvas canvas(160, 128);
    // Two pixels a unit; the quarter-unit shift puts every line on a pixel centre.
    const auto camera = topDown(canvas, {32.25f, 24.25f}, 2.0f);
    // Four cells by three of 16 units span 64 by 48, which takes five lines across x and four
    // across z.
    Grid grid({4, 3}, 16);
    RectangleList cover;
    // This rectangle is larger than the whole view and lies at level 5. It is drawn first with
    // depth testing on, so lines below it show only if the grid ignores depth.
    cover.add({-10, -10, 80, 80}, {1, 0, 0, 1}, 5);
    canvas.paint([&] {
        Kit::gl::ScopedMatrices matrices;
        Kit::gl::setMatrices(camera);
        Kit::gl::ScopedDepth depth(true);
        cover.draw();
        grid.draw();
        // The grid must leave the depth test on for whatever is drawn after it.
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    });
    canvas.save("tools_grid");
    const auto isGrid = [](glm::u8vec4 c) { return near(c, gridColour); };
    // x = 0, 16, ... 64 lie at pixels 15, 47, ... 143; z = 0, 16, 32, 48 at rows 112, 80, 48, 16.
    const int between = 96, betweenColumn = 31;
    // Row 96 runs between the lines at rows 80 and 112, and column 31 between those at 15 and 47.
    // Each scan therefore crosses only the lines at right angles to it, one run per line.
    EXPECT_EQ(canvas.runs(between, 0, canvas.width, isGrid), 5);
    EXPECT_EQ(canvas.columnRuns(betweenColumn, 0, canvas.height, isGrid), 4);
    EXPECT_TRUE(isGrid(canvas.at(143, between)));  // the far edge in x
    EXPECT_TRUE(isGrid(canvas.at(betweenColumn, 16)));  // the far edge in z
    // Pixel 151 is x = 68 and row 8 is z = 52, both four units past the last line, so neither a
    // further line nor an overlong one may show there.
    EXPECT_FALSE(isGrid(canvas.at(151, between)));
    EXPECT_FALSE(isGrid(canvas.at(betweenColumn, 8)));
}

TEST_F(ToolsTest, AnEmptyGridIsALineOfNoLength) {
    Grid grid({0, 0}, 16);
    Canvas canvas(32, 32);
    const auto camera = topDown(canvas, {0.25f, 0.25f}, 2.0f);
    canvas.paint([&] {
        Kit::gl::ScopedMatrices matrices;
        Kit::gl::setMatrices(camera);
        grid.draw();
    });
    // A line of no length may light one pixel or none, so both are accepted.
    EXPECT_LE(canvas.painted(), 1);
}

TEST_F(ToolsTest, RectanglesAreDrawnAtTheirLevelsInTheirColours) {
    Canvas canvas(64, 64);
    const auto camera = topDown(canvas, {16, 16}, 2.0f);
    RectangleList list;
    list.add({0, 0, 10, 10}, {1, 0, 0, 1}, 1);
    list.add({20, 20, 30, 30}, {0, 0, 1, 1}, 5);
    canvas.paint([&] {
        Kit::gl::ScopedMatrices matrices;
        Kit::gl::setMatrices(camera);
        Kit::gl::ScopedDepth depth(true);
        // With black as the current colour, the red and blue found below can only come from the
        // list itself.
        Kit::gl::color(0, 0, 0, 1);  // what an axis scale leaves behind
        list.draw();
    });
    canvas.save("tools_rectangles");
    // Each rectangle has four vertices and two triangles of three indices, so two rectangles make
    // 8 and 12.
    ASSERT_EQ(list.getMesh()->getNumVertices(), 8u);
    EXPECT_EQ(list.getMesh()->getNumIndices(), 12u);

    const glm::mat4 viewProjection = camera.getProjectionMatrix() * camera.getViewMatrix();
    struct Case {
        glm::vec3 world;
        glm::u8vec4 colour;
    };
    for (const Case& c : {Case{{5, 1, 5}, {255, 0, 0, 255}}, Case{{25, 5, 25}, {0, 0, 255, 255}}}) {
        // Projects the point by hand to find its pixel. The view is 32 units wide around 16, so
        // {5, 1, 5} gives ndc (-0.6875, 0.6875) and pixel (10, 54).
        const glm::vec4 clip = viewProjection * glm::vec4(c.world, 1);
        const glm::vec3 ndc = glm::vec3(clip) / clip.w;
        const int x = int((ndc.x * 0.5f + 0.5f) * float(canvas.width));
        const int y = int((ndc.y * 0.5f + 0.5f) * float(canvas.height));
        EXPECT_TRUE(near(canvas.at(x, y), c.colour)) << c.world.y << ": " << glm::to_string(glm::ivec4(canvas.at(x, y)));
        // Depth shows the level: seen from y = 20 with planes at 1 and 100, level 1 gives 18/99 =
        // 0.182 and level 5 gives 14/99 = 0.141.
        EXPECT_NEAR(canvas.depthAt(x, y), ndc.z * 0.5f + 0.5f, 1e-4f) << c.world.y;
    }
}

TEST_F(ToolsTest, ClearedRectanglesDrawNothingAndStayBuilt) {
    RectangleList list;
    list.add({0, 0, 10, 10}, {1, 0, 0, 1}, 1);
    list.clear();
    // The mesh is fetched before the draw, so the comparison below can show that drawing an empty
    // list does not build another one.
    const auto built = list.getMesh();
    ASSERT_TRUE(built);
    EXPECT_EQ(built->getNumVertices(), 0u);
    Canvas canvas(32, 32);
    canvas.paint([&] {
        Kit::gl::ScopedMatrices matrices;
        Kit::gl::setMatrices(topDown(canvas, {5, 5}, 2.0f));
        list.draw();
    });
    EXPECT_EQ(list.getMesh(), built);
    EXPECT_EQ(canvas.painted(), 0);
}

// Eight pixels a unit along x, the axis scale seen from the front.
struct AxisPicture {
    static constexpr int pixelsPerUnit = 8;
    Canvas canvas{208 * pixelsPerUnit, 8 * pixelsPerUnit};

    explicit AxisPicture(AxisScale& scale) {
        canvas.paint(
            [&] {
                Kit::gl::ScopedMatrices matrices;
                // The view of 208 by 8 units matches the canvas of 1664 by 64 pixels, which keeps
                // eight pixels to a unit in both directions and puts the origin at column 832, row
                // 32.
                Kit::gl::setMatrices(front(104, 4));
                scale.draw();
            },
            glm::vec4(0.5f, 0.5f, 0.5f, 1));
    }
    // Along +x from half a unit out, where the y and z axes no longer show.
    int ticks(float aboveAxis, glm::u8vec4 colour) const {
        // A height of 0.3 gives row 34 and 0.7 gives row 37, against row 32 for the axis itself.
        const int row = int((aboveAxis + 4) * pixelsPerUnit);
        return canvas.runs(row, 104 * pixelsPerUnit + pixelsPerUnit / 2 + 1, canvas.width,
                           [&](glm::u8vec4 c) { return near(c, colour); });
    }
    // The last pixel of the +x axis, in units from the origin.
    float reach() const {
        const int row = 4 * pixelsPerUnit;
        int last = 0;
        // Any pixel that differs from the grey background counts. If the last one is column 1631,
        // the reach is 203.875 - 104 = 99.875, which is why the caller allows half a unit. An
        // empty row gives -104.
        for (int x = 0; x < canvas.width; ++x)
            if (!near(canvas.at(x, row), glm::u8vec4(128, 128, 128, 255)))
                last = x;
        return float(last) / pixelsPerUnit - 104;
    }
};

TEST_F(ToolsTest, AxisScaleTicksByLengthAndMode) {
    struct Case {
        int32_t length;
        AxisScale::Mode mode;
        int minor, major;
        float reach;
    };
    // Every tenth tick is expected to be major, so length 10 has nine minor and one major. Length
    // 5 has only four, as none is counted at its end. In quarter units a length of 100 reaches 100
    // / 4 = 25.
    const Case cases[] = {
        {100, AxisScale::WHOLE_UNITS, 90, 10, 100},
        {5, AxisScale::WHOLE_UNITS, 4, 0, 5},
        {10, AxisScale::WHOLE_UNITS, 9, 1, 10},
        {100, AxisScale::QUARTER_UNITS, -1, -1, 25},  // ticks too close to tell apart
    };
    for (const auto& c : cases) {
        AxisScale scale(glm::vec3(0));
        scale.length = c.length;
        scale.mode = c.mode;
        const AxisPicture picture(scale);
        picture.canvas.save("tools_axis_scale_" + std::to_string(c.length) + "_" + std::to_string(c.mode));
        // A count of -1 means the ticks are not counted and only the reach is compared.
        if (c.minor >= 0) {
            // A third of a unit above the axis crosses every tick; two thirds only the major ones.
            EXPECT_EQ(picture.ticks(0.3f, minorColour), c.minor) << c.length;
            EXPECT_EQ(picture.ticks(0.3f, majorColour), c.major) << c.length;
            EXPECT_EQ(picture.ticks(0.7f, majorColour), c.major) << c.length;
            EXPECT_EQ(picture.ticks(0.7f, minorColour), 0) << c.length;
        }
        EXPECT_NEAR(picture.reach(), c.reach, 0.5f) << c.length;
    }
}

TEST_F(ToolsTest, AxisScaleLeavesWideBlackLinesBehindUnlessHidden) {
    AxisScale scale(glm::vec3(0));
    // A colour other than black makes it visible if the hidden scale touches the draw colour.
    Kit::gl::ScopedColor before(0.2f, 0.3f, 0.4f, 1);
    glLineWidth(1.0f);
    scale.visible = false;
    // Constructing the picture already draws the scale, so the checks after it see the state that
    // the draw left behind.
    const AxisPicture hidden(scale);
    EXPECT_EQ(hidden.canvas.painted(), 0);
    EXPECT_EQ(Kit::gl::getDrawColor(), glm::vec4(0.2f, 0.3f, 0.4f, 1));

    scale.visible = true;
    const AxisPicture shown(scale);
    GLfloat width = 0;
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_EQ(width, 4.0f);
    EXPECT_EQ(Kit::gl::getDrawColor(), glm::vec4(0, 0, 0, 1));
    // Line width belongs to the GL context, so it is put back to keep wide lines out of later
    // drawing.
    glLineWidth(1.0f);
}

} // namespace
