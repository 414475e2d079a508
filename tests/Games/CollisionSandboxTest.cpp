// The sandbox's plates, handles and run on the headless context. Frames are
// driven by calling update: nothing here waits for a clock.
#include "SandboxSupport.h"

#include "Games/Components/GameData.h"
#include "Games/Components/Sandbox/Collision/Component.h"
#include "Games/Components/Sandbox/Collision/Controls.h"
#include "Graphics/Terrain/Collision/UI/SelectionArea.h"
#include "Simulation/Data/Array2D.h"
#include "Simulation/Data/Layers/Layer.h"
#include "Simulation/Worlds/World.h"
#include "Util/Assert.h"

#include <glm/gtc/constants.hpp>
#include <glm/mat4x4.hpp>

#include <cmath>

namespace {

using namespace Games::Components::Sandbox::Collision;
using SandboxSupport::SandboxTest;
using Row = Simulation::Data::Array2D<std::array<float, 4>>;

// --- the plates on their own --------------------------------------------------

TEST(CollisionPlates, StartAcrossTheGridWithAGapAndHeadingTowardsEachOther) {
    // The rectangle is x0, y0, x1, y1 in cells with both ends included, so rows 0 to 14 make a
    // height of 15. Rows 15 and 16 belong to neither plate and form the gap. The speeds along z
    // have opposite signs, which drives the plates together.
    struct Expected {
        glm::ivec4 rectangle;
        glm::ivec2 size;
        float vz, cz;
    };
    const Expected expected[] = {{{0, 0, 15, 14}, {16, 15}, 4.0f, -8.0f}, {{0, 17, 15, 31}, {16, 15}, -4.0f, 8.0f}};
    const Plates plates = initialPlates({16, 32});
    for (size_t k = 0; k < plates.size(); ++k) {
        SCOPED_TRACE(k);
        const Plate& p = plates[k];
        EXPECT_EQ(glm::ivec4(p.x0, p.y0, p.x1, p.y1), expected[k].rectangle);
        EXPECT_EQ(glm::ivec2(p.width, p.height), expected[k].size);
        EXPECT_EQ(glm::vec3(p.vx, p.vy, p.vz), glm::vec3(0.0f, 0.0f, expected[k].vz));
        EXPECT_EQ(glm::vec3(p.cx, p.cy, p.cz), glm::vec3(0.0f, 0.0f, expected[k].cz));
    }
}

// Builds a plate from its first cell and its size. The last cell is inclusive: x0 2 with width 4
// gives x1 5. The speed of 2 along z is there so that the cell tests have a velocity to find.
Plate plateAt(int x0, int y0, int width, int height) {
    Plate p;
    p.x0 = x0, p.y0 = y0, p.width = width, p.height = height;
    p.x1 = x0 + width - 1, p.y1 = y0 + height - 1;
    p.vz = 2.0f;
    return p;
}

// A cell's values as checked here: 3 is 1 for an active cell and 0 for a rim cell, 6 the speed
// along z, 7 the edge code, and 10 that speed times the 0.075 handed to plateCells, so 2 * 0.075 =
// 0.15. Rim cells carry the speed as well, though they are inactive.
TEST(CollisionPlates, RimCellsCarryTheirEdgeCodeAndStayInactive) {
    const Plates plates{plateAt(2, 1, 4, 3), plateAt(8, 20, 4, 4)};
    const CellGrid cells = plateCells(plates, {16, 32}, 0.075f);
    // Rows y0 to y1 of the 4 x 3 plate; -1 marks its inner cells.
    const int codes[3][4] = {{5, 2, 2, 6}, {1, -1, -1, 3}, {4, 0, 0, 7}};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(testing::Message() << "cell " << i << "," << j);
            // The plate starts at column 2 and row 1, so its own cell 0,0 is the grid's 2,1.
            const auto& v = cells.at({2 + i, 1 + j}).values;
            EXPECT_EQ(v[7], float(codes[j][i]));
            EXPECT_EQ(v[3], codes[j][i] == -1 ? 1.0f : 0.0f);
            EXPECT_EQ(v[6], 2.0f);
            EXPECT_FLOAT_EQ(v[10], 2.0f * 0.075f);
            if (codes[j][i] == -1)
                EXPECT_LE(std::fabs(v[1]), 0.01f) << "jitter";
            else
                EXPECT_EQ(v[0], 100.0f) << "a rim cell is not drawn";
        }
    // Cells that no plate covers, here two opposite corners of the grid, hold the plain background
    // values.
    EXPECT_EQ(cells.at({0, 0}).values, backgroundCell().values);
    EXPECT_EQ(cells.at({15, 31}).values, backgroundCell().values);
}

// The jitter has to come out the same on each build, down to the last bit, since the two grids are
// compared byte by byte.
TEST(CollisionPlates, ARebuildJittersAlikeAndAPlatePastTheGridLandsOnItsEdge) {
    const Plates plates = initialPlates({16, 32});
    const CellGrid once = plateCells(plates, {16, 32}, 0.075f), again = plateCells(plates, {16, 32}, 0.075f);
    EXPECT_EQ(0, std::memcmp(once.data(), again.data(), once.elementCount() * sizeof(once.data()[0])));

    // Columns 14 to 17 run two past the last column of a grid 16 wide. What falls outside is moved
    // onto column 15, and the cell written last stays there.
    const Plates wide{plateAt(14, 2, 4, 3), plateAt(0, 20, 4, 4)};
    const CellGrid clamped = plateCells(wide, {16, 32}, 0.075f);
    EXPECT_EQ(clamped.size, glm::ivec2(16, 32));
    // Its right column (x 17) falls onto column 15 after the plate's own cells there.
    EXPECT_EQ(clamped.at({15, 2}).values[7], float(topRightCorner));
    // Row 3 is the middle one of the plate's rows 2 to 4, so its right end is an edge and not a
    // corner.
    EXPECT_EQ(clamped.at({15, 3}).values[7], float(rightEdge));
}

TEST(CollisionView, TheYawGivesTheNearestCompassDirection) {
    // A direction spans 45 degrees, so the change from 0 to 1 lies at 22.5, probed a little to
    // each side. Turns wrap round: -45 degrees is 7, -135 is 5 and a full turn is 0 again.
    const float q = glm::quarter_pi<float>();
    const std::pair<float, int> cases[] = {{0.0f, 0},          {q, 1},         {-q, 7},        {q / 2 - 0.01f, 0},
                                           {q / 2 + 0.01f, 1}, {4 * q, 4},     {8 * q, 0},     {-3 * q, 5}};
    for (const auto& [yaw, direction] : cases)
        EXPECT_EQ(compassDirection(yaw), direction) << yaw;
    // 1.55 radians are about 88.8 degrees, almost straight down; the 60 degrees of an ordinary
    // slanted view must not count.
    EXPECT_TRUE(looksTopDown(1.55f));
    EXPECT_FALSE(looksTopDown(glm::radians(60.0f)));
}

// --- the handles ---------------------------------------------------------------

class CollisionHandles : public SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        camera.orbit(glm::vec3(0.0f), 1, 35.0f, 60.0f);
        root = std::make_shared<Graphics::Terrain::Collision::UI::Root>();
        controls = std::make_unique<Games::Components::Sandbox::Collision::Controls>(camera, root, glm::ivec2(16, 32));
        controls->platesChanged.connect(listener, [this](const bool&) { ++changes; });
    }

    // Selects the handle anew for each move, so repeated calls act as separate drags, each
    // starting from where the last one left the plate.
    void move(const std::shared_ptr<Graphics::Terrain::Collision::UI::Element>& handle, glm::vec2 delta) {
        controls->select(handle, {0, 0});
        controls->moveSelected(delta);
    }

    // Members are destroyed from the last to the first: the listener, whose callback uses this
    // fixture, goes before the controls, and the controls before the root and camera they were
    // built with.
    PreviewCamera camera;
    std::shared_ptr<Graphics::Terrain::Collision::UI::Root> root;
    std::unique_ptr<Games::Components::Sandbox::Collision::Controls> controls;
    Util::Listener listener;
    int changes = 0;
};

// The cases build on each other. From x 0 a step of 15 is held at 12, as half the width of 16
// reaches 20 from there; five steps of -15 then pass -3 and stop at -12. Along z half the height
// is 7.5, so the centre stops at 12.5. The handle's own offset returns to zero each time because
// the move has gone into the plate's centre.
TEST_F(CollisionHandles, APositionerKeepsThePlateInsideTheSquare) {
    struct Case {
        glm::vec2 step;
        int repeats;
        glm::vec2 centre;
    };
    // The first plate is 16 by 15: its edges stop at +-20.
    const Case cases[] = {{{15, 0}, 3, {12, -8}}, {{-15, 0}, 5, {-12, -8}}, {{0, -15}, 3, {-12, -12.5f}},
                          {{0, 15}, 4, {-12, 12.5f}}};
    for (const Case& c : cases) {
        for (int k = 0; k < c.repeats; ++k)
            move(root->positioners[0], c.step);
        const Plate& plate = controls->getPlates()[0];
        EXPECT_EQ(glm::vec2(plate.cx, plate.cz), c.centre) << c.step.x << "," << c.step.y;
        EXPECT_EQ(root->positioners[0]->position, glm::vec2(0.0f));
    }
    EXPECT_GT(changes, 0);
}

// A move that would take the arrow out of 1 to 5 is dropped whole, not cut to the limit: -10 and 5
// leave it at its start. The state carries over between cases, so the last move, -0.5, is refused
// from where -3.9 left the arrow.
TEST_F(CollisionHandles, TheFirstArrowOnlyPointsTowardsTheSecondPlate) {
    struct Case {
        glm::vec2 delta;
        float z;
    };
    // The cases need a start between 3.3 and 3.4: 1.6 more must stay within 5, and 1.6 - 3.9 =
    // -2.3 must not go below 1. Another velocityScale or starting speed may call for other deltas.
    const float start = 4.0f / Games::Components::Sandbox::Collision::Controls::velocityScale;
    const Case cases[] = {{{0, -10}, start}, {{0, -2.5f}, start}, {{0, 5}, start}, {{0, 1.6f}, start + 1.6f},
                          {{0, -3.9f}, start + 1.6f - 3.9f}, {{0, -0.5f}, start + 1.6f - 3.9f}};
    for (const Case& c : cases) {
        move(root->arrows[0], c.delta);
        const float z = root->arrows[0]->position.y;
        EXPECT_NEAR(z, c.z, 1e-4f) << c.delta.y;
        EXPECT_GE(z, 1.0f);
        EXPECT_LE(z, 5.0f);
        EXPECT_NEAR(controls->getPlates()[0].vz, z * Games::Components::Sandbox::Collision::Controls::velocityScale, 1e-4f);
    }
}

// The larger part of the move sets the new side and the centre stays put: -2 along the second axis
// takes the side from 13 to 11, which is 1 off each edge, from 6.5 to 5.5.
TEST_F(CollisionHandles, TheSelectionResizerKeepsTheSquareAndChangesNoPlate) {
    move(root->selectionResize, {3.0f, 1.0f});
    EXPECT_EQ(controls->getSelection(), glm::vec4(-6.5f, -6.5f, 6.5f, 6.5f));
    move(root->selectionResize, {-0.5f, -2.0f});
    EXPECT_EQ(controls->getSelection(), glm::vec4(-5.5f, -5.5f, 5.5f, 5.5f));
    const auto& area = static_cast<Graphics::Terrain::Collision::UI::SelectionArea&>(*root->selectionArea);
    EXPECT_EQ(area.areaSize, glm::vec2(11.0f));
    EXPECT_EQ(changes, 0);
}

// --- the component ------------------------------------------------------------------

class CollisionSandbox : public SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        // The size is set before the first frame, so that the preview has the 240 by 180 pixels
        // pixelOf reckons with.
        sandbox = std::make_unique<Component>(registry);
        sandbox->resize(view);
    }
    void TearDown() override { sandbox.reset(); }

    void frames(int count) {
        for (int k = 0; k < count; ++k)
            sandbox->update(time);
    }

    // The pixel of the preview where a point of the plane is drawn.
    glm::ivec2 pixelOf(glm::vec3 point) const {
        // Follows the camera's own matrices: the division by w gives -1 to 1 across the view, and
        // y is turned round because pixel rows count downwards. A point in the middle of the view
        // lands on 120, 90.
        const auto& camera = sandbox->getCamera().getCamera();
        const glm::vec4 clip = camera.getProjectionMatrix() * camera.getViewMatrix() * glm::vec4(point, 1.0f);
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        return {int((ndc.x + 1.0f) / 2.0f * float(view.x)), int((1.0f - ndc.y) / 2.0f * float(view.y))};
    }

    bool shown(const std::shared_ptr<Graphics::Terrain::Collision::UI::Element>& e) const { return e->visible; }

    glm::ivec2 view{240, 180};
    Simulation::Data::TimeElapsed time;
    std::unique_ptr<Component> sandbox;
};

TEST_F(CollisionSandbox, SpaceRunsAndPausesAndARunStopsByItselfAfter450Steps) {
    const auto& handles = *sandbox->getHandles();
    frames(1);
    EXPECT_FALSE(sandbox->keyPressed({32, 306})) << "Space with Control is not ours";
    EXPECT_TRUE(sandbox->keyPressed({32}));
    EXPECT_TRUE(sandbox->isRunning());
    EXPECT_FALSE(shown(handles.positioners[0]));
    frames(3);
    // A frame of a run makes two steps, so three frames make 6.
    EXPECT_EQ(sandbox->getStepCount(), 6);
    EXPECT_TRUE(sandbox->keyPressed({32}));
    EXPECT_FALSE(sandbox->isRunning());
    EXPECT_TRUE(shown(handles.selectionArea));
    EXPECT_TRUE(shown(handles.selectionResize));
    EXPECT_FALSE(shown(handles.arrows[1]));

    // Starting again counts from zero: 224 frames make 448 steps and the next reaches 450. Had the
    // count gone on from 6, the run would have ended two frames earlier.
    sandbox->start();
    frames(224);
    EXPECT_TRUE(sandbox->isRunning());
    frames(1);
    EXPECT_FALSE(sandbox->isRunning());
    EXPECT_EQ(sandbox->getStepCount(), 450);
    EXPECT_TRUE(shown(handles.selectionResize));
    frames(5);
    EXPECT_EQ(sandbox->getStepCount(), 450);

    // The plates have met and buckled: the crust rose along their fronts
    // (rows 11 to 13 and 18 to 20), while their backs lie flat.
    const Row positions(sandbox->layer().readRow(0));
    // The highest crust in a band of rows. Columns 0 and 15 are left out because they are the
    // plates' rims, whose cells are inactive and not drawn.
    const auto highest = [&](int fromRow, int toRow) {
        float top = -1e9f;
        for (int y = fromRow; y <= toRow; ++y)
            for (int x = 1; x <= 14; ++x)
                top = std::max(top, positions.at({x, y})[1]);
        return top;
    };
    EXPECT_GT(highest(11, 13), 0.5f);
    EXPECT_GT(highest(18, 20), 0.5f);
    EXPECT_LT(highest(1, 3), 0.1f);
    EXPECT_LT(highest(28, 30), 0.1f);

    // A reset returns to the setting up of plates: the positioners come back, the selection goes
    // and the step count is cleared.
    sandbox->reset();
    EXPECT_TRUE(shown(handles.positioners[1]));
    EXPECT_FALSE(shown(handles.selectionArea));
    EXPECT_EQ(sandbox->getStepCount(), 0);
}

TEST_F(CollisionSandbox, TheRebuiltLayerHoldsThePlatesCells) {
    frames(1);
    const CellGrid expected = plateCells(sandbox->getControls().getPlates(), sandbox->getGridSize(), 0.075f);
    std::array<Row, 3> rows{Row(sandbox->layer().readRow(0)), Row(sandbox->layer().readRow(1)),
                            Row(sandbox->layer().readRow(2))};
    ASSERT_EQ(rows[0].size, expected.size);
    for (int y = 0; y < expected.size.y; ++y)
        for (int x = 0; x < expected.size.x; ++x) {
            const auto& cell = expected.at({x, y}).values;
            // The settling pass carries inactive cells as they were and
            // moves the plates' cells by less than a step of their speed.
            const float tolerance = cell[3] > 0.5f ? 0.1f : 0.0f;
            // The 12 values lie in three layer rows of four channels: value 7, the edge code, is
            // row 1, channel 3. Value 11 is not compared, nor are 8 to 10 on active cells. A
            // tolerance of zero demands the exact value on inactive ones.
            for (int k = 0; k < 12; ++k) {
                if (k == 11 || (tolerance > 0.0f && k >= 8))
                    continue;
                ASSERT_NEAR(rows[size_t(k / 4)].at({x, y})[size_t(k % 4)], cell[size_t(k)], tolerance)
                    << "cell " << x << "," << y << " value " << k;
            }
        }
}

TEST_F(CollisionSandbox, APickOnTheBackgroundSelectsNothingAndItsDragChangesNothing) {
    frames(1);
    // Held as a copy, so that the plates after the drag can be compared with how they stood before
    // it.
    const Plates before = sandbox->getControls().getPlates();
    sandbox->pick({2, 2});
    EXPECT_EQ(sandbox->getControls().getSelected(), nullptr);
    sandbox->drag({120, 90});
    frames(1);
    const Plates after = sandbox->getControls().getPlates();
    EXPECT_EQ(0, std::memcmp(&before, &after, sizeof(before)));

    // Far outside the preview: the nearest pixel is read, and it is background too.
    sandbox->pick({4000, -50});
    EXPECT_EQ(sandbox->getControls().getSelected(), nullptr);
}

TEST_F(CollisionSandbox, APickOnAPositionerSelectsItAndItsDragMovesThePlate) {
    frames(1);
    const auto positioner = sandbox->getHandles()->positioners[1];
    // The pick is aimed through the camera at the place where the handle is drawn, which needs the
    // frame before it.
    const glm::ivec2 at = pixelOf(positioner->anchor());
    sandbox->pick(at);
    ASSERT_EQ(sandbox->getControls().getSelected(), positioner);
    const float before = sandbox->getControls().getPlates()[1].cx;
    // The drag ends on a whole pixel, so the plate follows the 3 units only to within the 0.2
    // allowed.
    sandbox->drag(pixelOf(positioner->anchor() + glm::vec3(3.0f, 0.0f, 0.0f)));
    EXPECT_NEAR(sandbox->getControls().getPlates()[1].cx, before + 3.0f, 0.2f);
    frames(1);
    // The layer follows at the next frame.
    const Row positions(sandbox->layer().readRow(0));
    // Column 1 of a plate centred on x 0 lies at -7, one unit a cell from -8 at column 0. Row 20
    // is inside the second plate, away from its rim.
    EXPECT_NEAR(positions.at({1, 20})[0], -7.0f + 3.0f, 0.3f);
}

TEST_F(CollisionSandbox, ThePreviewShowsThePlatesAndHandlesOverTheClearColour) {
    frames(1);
    sandbox->draw(view, time);
    auto target = sandbox->getRenderTexture();
    ASSERT_EQ(glm::ivec2(target->getWidth(), target->getHeight()), view);
    const Kit::Surface8u image = target->readSurface8u();
    // Counts pixels whose red is more than 4 away from the background's 38. A tenth of the view,
    // 4320 pixels, must differ, so a few stray pixels are not enough.
    int differing = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            differing += std::abs(int(image.getData(x, y)[0]) - 38) > 4;
    EXPECT_GT(differing, view.x * view.y / 10);
}

TEST_F(CollisionSandbox, AStartedWorldSwitchesToPlayAndLeavesNoHandles) {
    frames(1);
    sandbox->start();
    frames(40);
    sandbox->pause();
    Simulation::Worlds::Config::Root settings;
    settings.setup = Simulation::Worlds::Config::Setup("Slope", {2048, 2048});
    sandbox->startGame(settings);
    EXPECT_EQ(sandbox->getHandles(), nullptr);
    sandbox->draw(view, time); // with no handles left to draw
    // Stops the test here if no request came, as the next line reads the first one.
    ASSERT_EQ(controller.requests.size(), 1u);
    const auto& request = controller.requests[0];
    EXPECT_EQ(request.kind, Games::Controller::requestSwitch);
    EXPECT_EQ(request.value.name, "default");
    EXPECT_TRUE(request.value.duration.isZero());
    const auto data = std::dynamic_pointer_cast<Games::Components::GameData>(request.value.sharedData);
    // The world sits behind two pointers, so each is tested before the next is followed. The 2048
    // wide map gives a layer of 128 cells a side, 16 map units each.
    ASSERT_TRUE(data && data->world && *data->world);
    EXPECT_EQ((*data->world)->size, glm::ivec2(128, 128));
    // Play opens from the preview's side: compass direction 1, 45 degrees up,
    // on the map's middle from a map's width away.
    ASSERT_TRUE(data->settings);
    EXPECT_EQ(*data->settings, Controls::TerrainCameraSettings::facing(1, false, {1024.0f, 0.0f, 1024.0f}, 2048.0f));
}

} // namespace
