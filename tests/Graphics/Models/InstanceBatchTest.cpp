/*
 * Checks that what is set on an InstanceBatch arrives intact in its records, in the shader and in
 * the picture. Tests follow one path: a model goes into a batch, add() hands out a slot id,
 * setters change that slot's record, and draw() or updateMatrices() brings the matrices up to date
 * for the camera. Results are then read back from the records, a capture buffer, painted canvases
 * or the draw coordinator's image. The fixture's lighting carries the camera from one step to the
 * next, so views are set up before drawing. Drawing settings are shared beyond the batch, so a
 * test that switches one off turns it on again.
 */
#include "Graphics/Models/InstanceBatch.h"

#include "Graphics/DrawCoordinator.h"
#include "Graphics/Models/InstancedDrawing.h"
#include "Graphics/Models/InstancingSupport.h"

#include "Util/Assert.h"
#include "Util/Time.h"

#include <epoxy/gl.h>
#include <glm/gtc/matrix_access.hpp>

#include <cmath>
#include <cstring>

namespace {

using namespace Graphics::Models;

// The match is anchored at the start and needs a space after the text, so a recorded report has to
// begin with the whole message and carry on after it. It searches the reports gathered so far, and
// so tells that a message was reported, not which call did it.
bool reported(const std::string& text) {
    for (const auto& seen : Util::reportedAssertTexts())
        if (seen.rfind(text + " ", 0) == 0)
            return true;
    return false;
}

std::unique_ptr<InstanceInfo> info() { return std::make_unique<NullInstanceInfo>(); }

// Sets a flag when the batch lets go of it.
struct WatchedInfo : InstanceInfo {
    // The flag is held by reference and written in the destructor, so it has to outlive the info.
    // The tests have the info destroyed before their flag goes out of scope.
    explicit WatchedInfo(bool& destroyed) : InstanceInfo(NULL_INFO), destroyed(destroyed) {}
    ~WatchedInfo() override { destroyed = true; }
    bool& destroyed;
};

// One fixed time for the draws here, so that two pictures differ through the batch, camera or
// settings and not through the clock.
const Util::Time noon = Util::Time::fromSeconds(0);

// Each instance's ten attributes as the vertex stage receives them, written
// out by instance into a storage buffer.
const char* captureVertex = R"(#version 450
in vec3 kitPosition;
in vec4 instanceMatrix1;
in vec4 instanceMatrix2;
in vec4 instanceMatrix3;
in vec4 instanceMatrix4;
in vec4 animationFrames1;
in vec4 animationFrames2;
in vec4 customAttributes;
in float highlight;
in vec2 drawCoordinates;
in vec3 worldOffset;
struct Captured {
    vec4 columns[4];
    vec4 frames1;
    vec4 frames2;
    vec4 custom;
    vec4 highlight;
    ivec4 drawCoordinates;
    ivec4 worldOffset;
};
layout(std430, binding = 5) buffer Capture { Captured captured[]; };
void main() {
    Captured c;
    c.columns = vec4[4](instanceMatrix1, instanceMatrix2, instanceMatrix3, instanceMatrix4);
    c.frames1 = animationFrames1;
    c.frames2 = animationFrames2;
    c.custom = customAttributes;
    c.highlight = vec4(highlight);
    c.drawCoordinates = ivec4(floatBitsToInt(drawCoordinates), 0, 0);
    c.worldOffset = ivec4(floatBitsToInt(worldOffset), 0);
    captured[gl_InstanceID] = c;
    gl_Position = vec4(kitPosition, 1.0);
}
)";
// The values are taken in the vertex stage; this stage only completes the program, and its colour
// is not looked at.
const char* captureFragment = "#version 450\nout vec4 colour;\nvoid main() { colour = vec4(1.0); }\n";

// Mirrors the shader's struct member for member. With only four-component vectors, std430 adds no
// padding: ten of 16 bytes make 160 bytes an instance on both sides. A member added or moved here
// needs the same change in the shader text, or the later values are read from the wrong place.
struct Captured {
    glm::vec4 columns[4];
    glm::vec4 frames1, frames2, custom, highlight;
    glm::ivec4 drawCoordinates, worldOffset;
};

class InstanceBatchTest : public InstancingTest {};

// The first instance keeps its defaults, the second gets a distinct value in each field, and the
// remaining two slots stay free, so a mixed-up attribute or slot shows as a wrong number.
TEST_F(InstanceBatchTest, TheShadersReceiveEveryFieldOfTheRecordBitForBit) {
    auto program = Kit::gl::GlslProg::create(captureVertex, captureFragment);
    auto model = walker();
    model.animations.entries[0].firstFrame = 40;
    model.animations.entries[0].frameCount = 11;
    model.animations.entries[1].firstFrame = 3;
    InstanceBatch batch(model, 4, program);
    lighting.cameraGlobalOffset = {10, 0, -3};
    const uint32_t first = *batch.add(info());
    const uint32_t second = *batch.add(info());
    batch.setPosition(second, {1.5f, 2.0f, 0.25f}, {12, 0, -3});
    batch.setScale(second, 2.0f);
    // The arguments are instance, animation, slot. The blend has to come after this call, because
    // switching to another animation resets it.
    batch.setAnimation(second, 1, 0);
    batch.setAnimation(second, 0, 1);  // already slot 1's animation: untouched
    batch.setAnimationTime(second, 1.0f, 1);
    batch.setAnimationBlend(second, 0.25f);
    batch.setCustomAttributes(second, {1, -2, 3.5f, 1e6f});
    batch.setHighlight(second, true);
    batch.setDrawCoordinates(second, {-5, 7});

    // One entry for each of the four slots, since the shader writes at gl_InstanceID. The buffer
    // starts with undefined content, so even the zeros expected of a free slot have to be written
    // by the draw.
    const size_t bytes = 4 * sizeof(Captured);
    auto buffer = Kit::gl::Vbo::create(GL_SHADER_STORAGE_BUFFER, bytes, nullptr, GL_DYNAMIC_READ);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 5, buffer->getId());
    Canvas canvas(8, 8);
    canvas.paint([&] { batch.draw(noon, lighting); });
    // Shader storage writes are not ordered against later buffer reads by themselves; without the
    // barrier the read back could return stale data.
    glMemoryBarrier(GL_BUFFER_UPDATE_BARRIER_BIT);
    std::vector<Captured> captured(4);
    buffer->getBufferSubData(0, bytes, captured.data());

    const Captured& c = captured[second];
    // Position plus its global offset, less the camera's offset: x is 1.5 + 12 - 10 = 3.5, and z
    // is 0.25 - 3 + 3 = 0.25. The scale of 2 appears in the first three columns and leaves the
    // translation alone.
    EXPECT_EQ(glm::vec3(c.columns[3]), glm::vec3(3.5f, 2.0f, 0.25f));
    EXPECT_EQ(c.columns[0], glm::vec4(2, 0, 0, 0));
    EXPECT_EQ(c.columns[1], glm::vec4(0, 2, 0, 0));
    EXPECT_EQ(c.columns[2], glm::vec4(0, 0, 2, 0));
    EXPECT_EQ(c.frames1, glm::vec4(3, 4, 0, 0.25f));
    // One second is 25 steps, and the 11-frame animation repeats after 10, so 5 steps past frame
    // 40 gives 45, followed by 46. The second slot's weight is what the first leaves over: 1 -
    // 0.25 = 0.75.
    EXPECT_EQ(c.frames2, glm::vec4(45, 46, 0, 0.75f));
    EXPECT_EQ(c.custom, glm::vec4(1, -2, 3.5f, 1e6f));
    EXPECT_EQ(c.highlight.x, 1.0f);
    // These integers travel as raw bits in float attributes. The bits of -5 form a NaN when read
    // as a float, so the comparison has to be made on integers, after floatBitsToInt.
    EXPECT_EQ(glm::ivec2(c.drawCoordinates), glm::ivec2(-5, 7));
    EXPECT_EQ(glm::ivec3(c.worldOffset), glm::ivec3(10, 0, -3));

    // An instance left where it was made sits at the chunk origin, relative to the offset.
    EXPECT_EQ(glm::vec3(captured[first].columns[3]), glm::vec3(-10, 0, 3));
    EXPECT_EQ(captured[first].highlight.x, 0.0f);
    // Free slots reach the shader as zeros.
    EXPECT_EQ(captured[3].columns[0], glm::vec4(0));
    EXPECT_EQ(glm::ivec3(captured[3].worldOffset), glm::ivec3(0));
    // The binding belongs to the context, not to this test, so it is released before the buffer
    // goes away.
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 5, 0);
}

// Walks one batch of eight through reuse, double removal, ids past the end, a null info and a full
// batch. After each misuse the count or the records must be as they were, apart from the null
// info, which is reported but still takes a slot.
TEST_F(InstanceBatchTest, SlotsAreReusedAndMisuseIsReportedWithoutChange) {
    InstanceBatch batch(cube(), 8);
    const uint32_t a = *batch.add(info());
    const uint32_t b = *batch.add(info());
    EXPECT_NE(a, b);
    batch.remove(a);
    EXPECT_EQ(batch.add(info()), a);
    batch.remove(b);
    EXPECT_EQ(batch.usedCount(), 1u);
    batch.remove(b);
    EXPECT_TRUE(reported("InstanceBatch does not have instanceId that is being removed from it"));
    EXPECT_EQ(batch.usedCount(), 1u);

    const auto before = batch.getRecords();
    // With a capacity of 8 the last valid id is 7, so 8 is the first one out of range. The records
    // are compared as bytes, so a stray write to a neighbouring slot would be noticed too.
    batch.setScale(8, 3.0f);
    batch.setHighlight(8, true);
    EXPECT_TRUE(reported("Do not have instance with that id"));
    EXPECT_EQ(std::memcmp(before.data(), batch.getRecords().data(), before.size() * sizeof(InstanceRecord)), 0);
    EXPECT_EQ(batch.getAnimation(8), 0u);

    // A free slot below the capacity is written all the same; an add then clears it.
    batch.setHighlight(5, true);
    EXPECT_EQ(batch.getRecords()[5].highlight, 1.0f);

    bool destroyed = false;
    EXPECT_TRUE(batch.add(nullptr).has_value());
    EXPECT_TRUE(reported("Null instance info"));
    // Filling the batch takes slot 5 into use, which is what clears the highlight written while it
    // was free.
    while (!batch.isFull())
        batch.add(info());
    EXPECT_EQ(batch.getRecords()[5].highlight, 0.0f);
    // A full batch answers with an empty optional, and the refused info is destroyed rather than
    // kept, so the caller does not get it back.
    EXPECT_FALSE(batch.add(std::make_unique<WatchedInfo>(destroyed)).has_value());
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(batch.usedCount(), 8u);
}

// The info lives exactly as long as its instance: still there after add(), gone as soon as
// remove() returns, without waiting for the slot to be reused.
TEST_F(InstanceBatchTest, RemovingAnInstanceDestroysItsInfo) {
    InstanceBatch batch(cube(), 2);
    bool destroyed = false;
    const uint32_t id = *batch.add(std::make_unique<WatchedInfo>(destroyed));
    EXPECT_FALSE(destroyed);
    batch.remove(id);
    EXPECT_TRUE(destroyed);
}

TEST_F(InstanceBatchTest, AnimationFramesFollowTimeAtTwentyFiveFramesASecond) {
    auto model = walker();
    model.animations.entries[0].firstFrame = 40;
    model.animations.entries[0].frameCount = 11;
    model.animations.entries[1].firstFrame = 7;
    model.animations.entries[1].frameCount = 1;
    model.animations.entries.push_back(model.animations.entries[1]);
    // The third entry is a copy of the one-frame animation with its count set to zero, so it
    // shares first frame 7.
    model.animations.entries[2].frameCount = 0;
    InstanceBatch batch(model, 2);
    const uint32_t id = *batch.add(info());
    struct Case {
        uint32_t animation;
        float seconds;
        glm::vec3 frames;  // current, next, fraction
    };
    // Frames repeat after frameCount - 1 steps, here 10. At 1.02 seconds there are 25.5 steps, 5.5
    // into the cycle: 45.5, 46.5 and a fraction of 0.5. At 0.36 seconds there are 9 steps, giving
    // 49, whose successor is 40 and not 50.
    const Case cases[] = {
        {0, 1.0f, {45, 46, 0}},
        {0, 1.02f, {45.5f, 46.5f, 0.5f}},
        {0, 0.36f, {49, 40, 0}},     // the last step wraps to the first frame
        {1, 1.0f, {7, 7, 0}},        // one frame holds still
        {2, 3.7f, {7, 7, 0}},        // and so does none
    };
    for (const auto& c : cases) {
        batch.setAnimation(id, c.animation, 0);
        // Set after the animation, since a switch would put the blend back to zero, and before the
        // time, to show that setting the time keeps it.
        batch.setAnimationBlend(id, 0.6f);
        batch.setAnimationTime(id, c.seconds, 0);
        const glm::vec4 frames = batch.getRecords()[id].animationFrames1;
        EXPECT_NEAR(frames.x, c.frames.x, 1e-3f) << c.animation << " at " << c.seconds;
        EXPECT_NEAR(frames.y, c.frames.y, 1e-3f) << c.animation << " at " << c.seconds;
        EXPECT_NEAR(frames.z, c.frames.z, 1e-3f) << c.animation << " at " << c.seconds;
        EXPECT_EQ(frames.w, 0.6f);  // time leaves the blend alone
    }

    // Asking for the animation already playing keeps its frames; another one starts over unblended.
    batch.setAnimation(id, 0, 0);
    batch.setAnimationTime(id, 1.0f, 0);
    batch.setAnimationBlend(id, 0.6f);
    batch.setAnimation(id, 0, 0);
    EXPECT_EQ(batch.getRecords()[id].animationFrames1, glm::vec4(45, 46, 0, 0.6f));
    batch.setAnimation(id, 1, 0);
    // A newly started animation holds its first frame and the number after it, 7 and 8, whatever
    // its length. Only setAnimationTime applies the frame count, which turned the same animation
    // into 7 and 7 above.
    EXPECT_EQ(batch.getRecords()[id].animationFrames1, glm::vec4(7, 8, 0, 0));
    EXPECT_EQ(batch.getAnimation(id), 1u);
    batch.setAnimation(id, 9, 0);  // no such animation
    EXPECT_EQ(batch.getAnimation(id), 1u);

    // On this model, choosing an animation and setting its time leave the frames at zero.
    InstanceBatch still(cube(), 1);
    const uint32_t stillId = *still.add(info());
    still.setAnimation(stillId, 0, 0);
    still.setAnimationTime(stillId, 1.0f, 0);
    EXPECT_EQ(still.getRecords()[stillId].animationFrames1, glm::vec4(0));
}

TEST_F(InstanceBatchTest, BillboardsTurnWithTheCamera) {
    InstanceBatch batch(cube(), 2);
    const uint32_t id = *batch.add(info());
    // A tilted rotation of its own, which must leave no trace in the result: a billboard's matrix
    // follows the camera alone.
    batch.setRotation(id, glm::angleAxis(0.7f, glm::normalize(glm::vec3(1, 2, 3))));
    batch.setBillboard(true);
    struct Case {
        glm::quat camera;
        glm::quat expected;
    };
    const float quarter = float(M_PI) / 2;
    const Case cases[] = {
        {glm::angleAxis(quarter, glm::vec3(0, 1, 0)), glm::angleAxis(quarter, glm::vec3(0, 1, 0))},
        // Looking down a little: only the horizontal direction counts.
        {glm::angleAxis(quarter, glm::vec3(0, 1, 0)) * glm::angleAxis(-0.5f, glm::vec3(1, 0, 0)),
         glm::angleAxis(quarter, glm::vec3(0, 1, 0))},
        {glm::quat(1, 0, 0, 0), glm::quat(1, 0, 0, 0)},
        // Straight down there is no horizontal direction: the instance stands unturned.
        {glm::angleAxis(-quarter, glm::vec3(1, 0, 0)), glm::quat(1, 0, 0, 0)},
    };
    for (const auto& c : cases) {
        lighting.camera.setOrientation(c.camera);
        // The matrices are worked out without drawing, so no canvas is needed. Each pass replaces
        // the result of the one before, which lets a single instance serve the whole table.
        batch.updateMatrices(lighting);
        const auto& columns = batch.getRecords()[id].matrixColumns;
        const glm::mat3 expected = glm::mat3_cast(c.expected);
        for (int k = 0; k < 3; ++k)
            for (int r = 0; r < 3; ++r)
                EXPECT_NEAR(columns[k][r], expected[k][r], 1e-5f) << k << "," << r;
    }
}

TEST_F(InstanceBatchTest, DrawsShowWhatTheBatchHolds) {
    const DrawableModel model = cube();
    Canvas canvas(128, 128);
    fromAbove(canvas, {0, 0}, 4.0f);
    // Paints on a fresh canvas of the same size, so the view set up above still fits and nothing
    // from an earlier picture remains.
    const auto picture = [&](const std::function<void()>& draw) {
        Canvas result(canvas.width, canvas.height);
        paint(result, draw);
        return result;
    };

    InstanceBatch empty(model, 8);
    EXPECT_EQ(picture([&] { empty.draw(noon, lighting); }).painted(), 0);

    InstanceBatch five(model, 8);
    // Cubes stand 6 units apart in x and alternate between z 0 and 6. At 4 pixels a unit that is
    // 24 pixels between neighbours, enough to count them as separate blobs.
    for (int i = 0; i < 5; ++i)
        five.setPosition(*five.add(info()), {-12.0f + 6.0f * float(i), 0, float(i % 2) * 6.0f}, {0, 0, 0});
    const Canvas fiveCubes = picture([&] { five.draw(noon, lighting); });
    fiveCubes.save("instance_batch_five_cubes");
    EXPECT_EQ(blobs(fiveCubes), 5);

    // Two batches over one model: each draws only its own instances.
    InstanceBatch left(model, 4), right(model, 4);
    left.setPosition(*left.add(info()), {-8, 0, 0}, {0, 0, 0});
    right.setPosition(*right.add(info()), {8, 0, 0}, {0, 0, 0});
    right.setPosition(*right.add(info()), {8, 0, 8}, {0, 0, 0});
    const Canvas leftOnly = picture([&] { left.draw(noon, lighting); });
    const Canvas rightOnly = picture([&] { right.draw(noon, lighting); });
    EXPECT_EQ(blobs(leftOnly), 1);
    EXPECT_EQ(blobs(rightOnly), 2);
    // At 4 pixels a unit around the centre 64, x = -8 falls on column 64 - 32 = 32 and x = 8 on
    // column 96. The corner pixel stands for the background.
    EXPECT_NE(leftOnly.at(32, 64), leftOnly.at(0, 0));   // x = -8
    EXPECT_NE(rightOnly.at(96, 64), rightOnly.at(0, 0));  // x = 8

    // Highlighting brightens the same instance.
    const double plain = brightness(leftOnly);
    // The first add() to a new batch gives id 0. The margin of 10 keeps a slight rounding
    // difference from passing as a highlight.
    left.setHighlight(0, true);
    EXPECT_GT(brightness(picture([&] { left.draw(noon, lighting); })), plain + 10);
}

TEST_F(InstanceBatchTest, AmbientOcclusionDarkensWhenSwitchedOn) {
    InstanceBatch batch(stillWalker(), 2);
    batch.setPosition(*batch.add(info()), {0, 0, 0}, {0, 0, 0});
    Canvas on(64, 64), off(64, 64);
    fromFront(on, {0, 1}, 24.0f);
    // A reference to the shared settings: the first picture relies on occlusion being on, and it
    // is turned on again after the second for the tests that follow.
    auto& settings = instancedDrawingSettings();
    paint(on, [&] { batch.draw(noon, lighting); });
    settings.ambientOcclusionEnabled = false;
    paint(off, [&] { batch.draw(noon, lighting); });
    settings.ambientOcclusionEnabled = true;
    on.save("instance_batch_occlusion_on");
    off.save("instance_batch_occlusion_off");
    EXPECT_GT(on.painted(), 100);
    // Occlusion may change the shade but not the outline, so both pictures cover the same number
    // of pixels.
    EXPECT_EQ(on.painted(), off.painted());
    EXPECT_LT(brightness(on), brightness(off) - 5);
}

TEST_F(InstanceBatchTest, ASkinnedModelMovesOverTime) {
    InstanceBatch batch(walker(), 2);
    const uint32_t id = *batch.add(info());
    // A new instance already counts as playing animation 0, and asking for it again would change
    // nothing. Going by way of 1 makes the second call a real switch that loads the frames of
    // animation 0.
    batch.setAnimation(id, 1, 0);
    batch.setAnimation(id, 0, 0);
    // Full weight on the first slot leaves 1 - 1 = 0 for the second, so the movement seen comes
    // from the slot whose time is changed.
    batch.setAnimationBlend(id, 1.0f);
    Canvas early(64, 64), later(64, 64);
    fromFront(early, {0, 1}, 24.0f);
    batch.setAnimationTime(id, 0.0f, 0);
    paint(early, [&] { batch.draw(noon, lighting); });
    batch.setAnimationTime(id, 0.5f, 0);
    paint(later, [&] { batch.draw(noon, lighting); });
    early.save("instance_batch_walker_early");
    later.save("instance_batch_walker_later");
    EXPECT_GT(early.painted(), 100);
    EXPECT_GT(differences(early, later), 20);
}

// A place is marked at its distance from the smallest coordinates added. With the minimum at (-5,
// -4), the three places land on texels (0, 11), (8, 6) and (15, 0).
TEST_F(InstanceBatchTest, EachInstanceMarksItsTexelInTheDrawCoordinator) {
    Graphics::DrawCoordinator coordinator({16, 16}, {48, 48});
    coordinator.clear();
    const glm::ivec2 places[] = {{-5, 7}, {3, 2}, {10, -4}};
    InstanceBatch batch(cube(), 4);
    batch.setDrawCoordinator(&coordinator);
    for (int i = 0; i < 3; ++i) {
        // Places are added before the draw because they determine the minimum that texels are
        // counted from.
        coordinator.add(places[i]);
        const uint32_t id = *batch.add(info());
        batch.setPosition(id, {float(i * 4 - 4), 0, 0}, {0, 0, 0});
        batch.setDrawCoordinates(id, places[i]);
    }
    Canvas canvas(64, 64);
    fromAbove(canvas, {0, 0}, 4.0f);
    paint(canvas, [&] { batch.draw(noon, lighting); });
    auto image = coordinatorImage(coordinator);
    const glm::ivec2 minimum = coordinator.getMinimum();
    EXPECT_EQ(minimum, glm::ivec2(-5, -4));
    int marked = 0;
    for (const glm::ivec2 place : places) {
        const glm::ivec2 texel = place - minimum;
        // The image is stored row by row, 48 texels wide: place (3, 2) is texel (8, 6), at index 6
        // * 48 + 8 = 296.
        EXPECT_NE(image[size_t(texel.y * 48 + texel.x)], 0) << place.x << "," << place.y;
    }
    // Counting over the whole image rules out marks anywhere besides the three expected texels.
    for (uint8_t value : image)
        marked += value != 0;
    EXPECT_EQ(marked, 3);

    // Switched off, nothing is written.
    coordinator.clear();
    // The batch still has its coordinator, so the switch alone must stop the writing. It is shared
    // state and is turned back on right after the draw.
    instancedDrawingSettings().useDrawCoordinator = false;
    paint(canvas, [&] { batch.draw(noon, lighting); });
    instancedDrawingSettings().useDrawCoordinator = true;
    image = coordinatorImage(coordinator);
    EXPECT_EQ(std::count(image.begin(), image.end(), 0), 48 * 48);
}

} // namespace
