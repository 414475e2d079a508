/*
 * Checks how an InstanceDynamicBatch spreads instances over fixed-size batches and how its handles
 * own them. Adding returns an InstanceHandle that names a batch and a slot; changes go through the
 * handle, and its destruction or reassignment removes the instance. The tests follow growth, reuse
 * and moves by the counts, and drawing by counting primitives or reading pixels, records and the
 * coordinator's image. Small batch sizes force several batches, so that settings must reach those
 * made before and after a call.
 */
#include "Graphics/Models/InstanceDynamicBatch.h"
#include "Graphics/Models/InstancedDrawing.h"

#include "Graphics/DrawCoordinator.h"

#include "Graphics/Models/InstancingSupport.h"

#include "Util/Time.h"

#include <epoxy/gl.h>

#include <cstdlib>

namespace {

using namespace Graphics::Models;

std::unique_ptr<InstanceInfo> info() { return std::make_unique<NullInstanceInfo>(); }

const Util::Time noon = Util::Time::fromSeconds(0);

class InstanceDynamicBatchTest : public InstancingTest {
protected:
    // The folder is static, so it is created once, shared by these tests and kept until the
    // program ends. The variable is set before the base set-up, so that whatever runs from there
    // on finds the new folder.
    void SetUp() override {
        // The model manager keeps its converted models in the user folder: one of the test's own.
        static TempFolder home;
        setenv("XDG_DATA_HOME", home.path().c_str(), 1);
        InstancingTest::SetUp();
    }

    // Primitives the drawing sent down the pipeline, drawn or not.
    GLuint primitivesOf(const std::function<void()>& draw) {
        // The canvas only gives the draw a target; its picture is dropped. It is 16 by 16 so that
        // a view set up for that size fits.
        Canvas canvas(16, 16);
        GLuint query = 0, generated = 0;
        glGenQueries(1, &query);
        // The query opens and closes inside the painted function, so that only the given draw lies
        // between its two ends.
        paint(canvas, [&] {
            glBeginQuery(GL_PRIMITIVES_GENERATED, query);
            draw();
            glEndQuery(GL_PRIMITIVES_GENERATED);
        });
        // Asking for GL_QUERY_RESULT waits until the GPU has finished counting, so the number is
        // final.
        glGetQueryObjectuiv(query, GL_QUERY_RESULT, &generated);
        glDeleteQueries(1, &query);
        return generated;
    }
};

// With four slots a batch, the fifth instance opens a second one and the capacity becomes 2 * 4 =
// 8.
TEST_F(InstanceDynamicBatchTest, BatchesGrowWithThePeakAndFreedSlotsAreFilledFirst) {
    InstanceDynamicBatch dynamic("cube_new", 4);
    EXPECT_EQ(dynamic.batchCount(), 0u);
    std::vector<InstanceHandle> handles;
    for (int i = 0; i < 5; ++i)
        handles.push_back(dynamic.add(info()));
    EXPECT_EQ(dynamic.batchCount(), 2u);
    EXPECT_EQ(dynamic.instanceCount(), 5);
    EXPECT_EQ(dynamic.capacity(), 8);
    EXPECT_NE(handles[4].getBatch(), handles[0].getBatch());

    const InstanceBatch* first = handles[1].getBatch();
    const int64_t freed = handles[1].getId();
    // Assigning an empty handle lets go of the old instance, which frees its slot in the first
    // batch. The second batch has three free slots by now, yet the next add must go back to the
    // first.
    handles[1] = InstanceHandle();
    EXPECT_EQ(dynamic.instanceCount(), 4);
    const InstanceHandle refill = dynamic.add(info());
    EXPECT_EQ(refill.getBatch(), first);
    EXPECT_EQ(refill.getId(), freed);
    EXPECT_EQ(dynamic.batchCount(), 2u);
    EXPECT_EQ(dynamic.instanceCount(), 5);
}

// One instance passes through three handles by move construction and move assignment. Each move
// leaves the source at id -1, so only the last holder removes it.
TEST_F(InstanceDynamicBatchTest, MovedHandlesRemoveTheirInstanceOnce) {
    InstanceDynamicBatch dynamic("cube_new", 4);
    InstanceHandle kept = dynamic.add(info());
    {
        InstanceHandle original = dynamic.add(info());
        const int64_t id = original.getId();
        InstanceHandle moved(std::move(original));
        EXPECT_EQ(original.getId(), -1);
        EXPECT_EQ(moved.getId(), id);
        original.setHighlight(true);  // holds nothing: reaches nothing
        EXPECT_EQ(dynamic.instanceCount(), 2);
        {
            InstanceHandle assigned;
            assigned = std::move(moved);
            EXPECT_EQ(moved.getId(), -1);
        }
        // The last holder died with the inner scope and took the instance along. The two emptied
        // handles are still to be destroyed, and the count after that shows they remove nothing
        // more.
        EXPECT_EQ(dynamic.instanceCount(), 1);
    }
    EXPECT_EQ(dynamic.instanceCount(), 1);
    EXPECT_EQ(kept.getId(), 0);
}

// Only the instances in use go down the pipeline, in one call, whatever
// the batches' slots (two batches of four here, twelve triangles a cube).
TEST_F(InstanceDynamicBatchTest, OnlyTheInstancesInUseAreDrawn) {
    InstanceDynamicBatch dynamic("cube_new", 4);
    EXPECT_EQ(primitivesOf([&] { dynamic.draw(noon, lighting); }), 0u);
    {
        std::vector<InstanceHandle> handles;
        for (int i = 0; i < 5; ++i)
            handles.push_back(dynamic.add(info()));
        EXPECT_EQ(primitivesOf([&] { dynamic.draw(noon, lighting); }), 5u * 12u);
        // Erasing the last element shifts no other handle, so exactly one instance goes: 5 * 12 =
        // 60 primitives become 48.
        handles.erase(handles.begin() + 4);
        EXPECT_EQ(primitivesOf([&] { dynamic.draw(noon, lighting); }), 4u * 12u);
    }
    // Batches stay when their instances are gone, so the draw has two empty batches and must still
    // send nothing.
    EXPECT_EQ(dynamic.batchCount(), 2u);
    EXPECT_EQ(primitivesOf([&] { dynamic.draw(noon, lighting); }), 0u);
}

// In one call, an instance wholly outside the frame is left out, one the
// frame's edge cuts is drawn.
TEST_F(InstanceDynamicBatchTest, OneCallLeavesOutInstancesWhollyOutsideTheFrame) {
    // At x = 1.2 the position itself is 0.2 past the edge, so that cube is drawn only if its
    // extent is taken into account and not just its position.
    const struct {
        const char* what;
        glm::vec3 position;
        GLuint primitives;
    } cases[] = {
        {"in the middle", {0.0f, 0.0f, 0.0f}, 12u},
        {"cut by the right edge", {1.2f, 0.0f, 0.0f}, 12u},
        {"wholly past the right edge", {4.0f, 0.0f, 0.0f}, 0u},
        {"wholly below", {0.0f, -4.0f, 0.0f}, 0u},
    };
    // The frame spans one unit each way from the origin.
    Canvas frame(16, 16);
    // At 8 pixels a unit, 16 pixels show 2 units, one to each side of the centre. This sets the
    // view; the counted draws then use their own canvas of the same size.
    fromFront(frame, {0.0f, 0.0f}, 8.0f);
    for (const auto& c : cases) {
        InstanceDynamicBatch dynamic("cube_new", 4);
        InstanceHandle handle = dynamic.add(info());
        handle.setPosition(c.position, glm::ivec3(0));
        handle.setScale(0.5f);
        EXPECT_EQ(primitivesOf([&] { dynamic.draw(noon, lighting); }), c.primitives) << c.what;
    }
}

TEST_F(InstanceDynamicBatchTest, SettingsReachBatchesMadeLater) {
    InstanceDynamicBatch dynamic("cube_new", 2);
    // Set while there is no batch yet. Three instances at two a batch then create two batches, and
    // both must pick the setting up.
    dynamic.setBillboard(true);
    std::vector<InstanceHandle> handles;
    for (int i = 0; i < 3; ++i) {
        handles.push_back(dynamic.add(info()));
        // A rotation of its own that would show in the matrix if a batch had missed the billboard
        // setting.
        handles.back().setRotation(glm::angleAxis(1.0f, glm::vec3(1, 0, 0)));
    }
    const float quarter = float(M_PI) / 2;
    lighting.camera.setOrientation(glm::angleAxis(quarter, glm::vec3(0, 1, 0)));
    // Drawn for its effect on the matrices, which follow the camera from here; the count is not
    // needed.
    primitivesOf([&] { dynamic.draw(noon, lighting); });
    const glm::mat3 facing = glm::mat3_cast(glm::angleAxis(quarter, glm::vec3(0, 1, 0)));
    for (const auto& handle : handles) {
        // A handle's id is a slot within its own batch, not a number across the whole, so the
        // records have to come from that same batch.
        const auto& columns = handle.getBatch()->getRecords()[size_t(handle.getId())].matrixColumns;
        for (int k = 0; k < 3; ++k)
            for (int r = 0; r < 3; ++r)
                EXPECT_NEAR(columns[k][r], facing[k][r], 1e-5f);
    }
}

TEST_F(InstanceDynamicBatchTest, TheDrawCoordinatorReachesBatchesMadeLater) {
    Graphics::DrawCoordinator coordinator({8, 8}, {24, 24});
    coordinator.clear();
    // One slot a batch puts each of the three instances in a batch created after the coordinator
    // was set.
    InstanceDynamicBatch dynamic("cube_new", 1);
    dynamic.setDrawCoordinator(&coordinator);
    std::vector<InstanceHandle> handles;
    for (int i = 0; i < 3; ++i) {
        coordinator.add({i * 2, 1});
        handles.push_back(dynamic.add(info()));
        handles.back().setPosition({float(i * 4 - 4), 0, 0}, {0, 0, 0});
        handles.back().setDrawCoordinates({i * 2, 1});
    }
    Canvas canvas(64, 32);
    fromAbove(canvas, {0, 0}, 4.0f);
    paint(canvas, [&] { dynamic.draw(noon, lighting); });
    const auto image = coordinatorImage(coordinator);
    // The places 0, 2 and 4 start at the minimum x of 0, so they are also the texel columns, and
    // in row 0 the index needs no row width.
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(image[size_t(i * 2)], 0) << i;  // row 0: y 1 less the minimum 1
}

TEST_F(InstanceDynamicBatchTest, ANewTextureReachesBatchesMadeBeforeAndAfter) {
    InstanceDynamicBatch dynamic("cube_new", 1);
    std::vector<InstanceHandle> handles;
    handles.push_back(dynamic.add(info()));
    const uint8_t red[4] = {255, 0, 0, 255};
    // A single red texel, so that the colour does not depend on where a face samples the texture.
    dynamic.setTexture(Kit::gl::Texture2d::create(red, GL_RGBA, 1, 1));
    handles.push_back(dynamic.add(info()));
    handles[0].setPosition({-4, 0, 0}, {0, 0, 0});
    handles[1].setPosition({4, 0, 0}, {0, 0, 0});
    // Makes sure the two instances really are in different batches, one older and one newer than
    // the texture; otherwise the pixels would prove little.
    ASSERT_EQ(dynamic.batchCount(), 2u);
    Canvas canvas(64, 32);
    fromAbove(canvas, {0, 0}, 4.0f);
    paint(canvas, [&] { dynamic.draw(noon, lighting); });
    // At 4 pixels a unit around column 32, x = -4 and x = 4 fall on columns 16 and 48.
    for (const int x : {16, 48})
        EXPECT_TRUE(near(canvas.at(x, 16), glm::u8vec4(255, 0, 0, 255))) << x;
}

// The handle is declared outside the scope, so its batches are destroyed first. Setting a value
// and then letting go, which would normally remove the instance, must both cope with that.
TEST_F(InstanceDynamicBatchTest, AHandleOutlivingItsDynamicBatchDoesNothing) {
    InstanceHandle survivor;
    {
        InstanceDynamicBatch dynamic("cube_new", 2);
        survivor = dynamic.add(info());
        EXPECT_EQ(dynamic.instanceCount(), 1);
    }
    survivor.setScale(2.0f);
    survivor = InstanceHandle();
    EXPECT_EQ(survivor.getId(), -1);
}

} // namespace
