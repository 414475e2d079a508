// The extras: ids, the records their users write, the shared model records,
// and what a draw puts into a framebuffer on a headless context.
#include "Display/Extras/Manager.h"
#include "Display/Extras/Model.h"

#include "Graphics/Lighting.h"
#include "Platform/Kit/CameraPersp.h"
#include "Platform/Kit/gl/Context.h"
#include "Platform/Kit/gl/Fbo.h"
#include "Platform/Kit/gl/Scoped.h"
#include "Display/DisplaySupport.h"
#include "Support/GLTest.h"
#include "Util/Assert.h"

#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>

namespace {

using Display::Extras::Extra;
using Display::Extras::Manager;

bool reported(const std::string& text) {
    for (const auto& seen : Util::reportedAssertTexts())
        if (seen.rfind(text + " ", 0) == 0)
            return true;
    return false;
}

// In a process of its own (the test binary started again for this test
// alone), so that no earlier extra has taken an id.
TEST(ExtrasManagerDeathTest, IdsStartAtOneAndAreNeverGivenTwiceInAProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Manager extras;
            const std::int64_t first = extras.addExtra("eagle", {}).id;
            extras.removeExtra(first);
            const std::int64_t second = extras.addExtra("eagle", {}).id;
            Manager other;
            const std::int64_t third = other.addExtra("pole", {}).id;
            std::fprintf(stderr, "ids %lld %lld %lld\n", (long long)first, (long long)second, (long long)third);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "ids 1 2 3");
}

TEST(ExtrasManager, ANewExtraStandsWhereAskedUntintedUnscaledUnturnedAndVisible) {
    Manager extras;
    const Extra& added = extras.addExtra("eagle", {1.5f, -2.0f, 30.0f});
    const Extra* found = extras.getExtra(added.id);
    ASSERT_EQ(found, &added);
    EXPECT_EQ(added.position, glm::vec3(1.5f, -2.0f, 30.0f));
    EXPECT_TRUE(added.visible);
    EXPECT_EQ(added.colour, glm::vec4(1.0f));
    EXPECT_EQ(added.colourMix, 0.0f);
    EXPECT_EQ(added.scale, 1.0f);
    EXPECT_EQ(added.rotation, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    ASSERT_NE(added.model, nullptr);
    EXPECT_EQ(added.model->name, "eagle");
    EXPECT_FALSE(added.model->loaded()) << "nothing is loaded before the first draw";
}

TEST(ExtrasManager, IdsCountOnAndUnknownIdsChangeNothing) {
    Manager extras;
    const std::int64_t a = extras.addExtra("eagle", {}).id;
    const std::int64_t b = extras.addExtra("pole", {}).id;
    extras.getExtra(b)->scale = 4.0f;
    EXPECT_EQ(b, a + 1);
    extras.removeExtra(a);
    const std::int64_t c = extras.addExtra("eagle", {}).id;
    EXPECT_EQ(c, b + 1) << "a removed id is not given again";

    const struct {
        const char* what;
        std::int64_t id;
    } unknown[] = {{"removed", a}, {"never given", c + 1000}, {"zero", 0}, {"negative", -1}};
    for (const auto& u : unknown) {
        extras.removeExtra(u.id);
        EXPECT_EQ(extras.getExtras().size(), 2u) << u.what;
        EXPECT_EQ(extras.getExtra(u.id), nullptr) << u.what;
    }
    EXPECT_TRUE(reported("could not find extra"));
    ASSERT_NE(extras.getExtra(b), nullptr);
    EXPECT_EQ(extras.getExtra(b)->scale, 4.0f) << "the others keep what their users wrote";
}

TEST(ExtrasManager, ExtrasOfOneModelShareOneRecord) {
    Manager extras;
    const Extra& a = extras.addExtra("eagle", {});
    const Extra& b = extras.addExtra("eagle", {});
    const Extra& c = extras.addExtra("pole", {});
    EXPECT_EQ(a.model, b.model);
    EXPECT_NE(a.model, c.model);
    EXPECT_EQ(&extras.getModel("eagle"), a.model);
    EXPECT_EQ(extras.getModels().size(), 2u);
}

// Draws into a small framebuffer from a camera that looks at a world point
// far from the origin, as the game's cameras do with their integer origin.
class ExtrasDrawTest : public GLTest {
protected:
    static constexpr int size = 64;
    static constexpr glm::ivec3 origin{5000, 200, 7000};

    void SetUp() override {
        GLTest::SetUp();
        DisplaySupport::settleModelCache();
        target = Kit::gl::Fbo::create(size, size);
        camera.setPerspective(40.0f, 1.0f, 0.5f, 1000.0f);
        // Eye and target relative to the origin, as the lighting hands it on.
        camera.lookAt(glm::vec3(0.0f, 6.0f, 30.0f), glm::vec3(0.0f), glm::vec3(0, 1, 0));
        lighting.cameraGlobalOffset = origin;
    }

    // One draw over a black frame; the pixel under the world point `origin`.
    glm::ivec3 drawn() {
        {
            Kit::gl::ScopedFramebuffer bound(target);
            Kit::gl::ScopedViewport viewport(0, 0, size, size);
            Kit::gl::ScopedDepth depth(true);
            glClearColor(0, 0, 0, 1);
            glClearDepth(1.0);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            Kit::gl::ScopedMatrices matrices;
            Kit::gl::setMatrices(camera);
            extras.draw(lighting);
        }
        const auto picture = target->readPixels8u(target->getBounds());
        const uint8_t* p = picture.getData(size / 2, size / 2);
        return {p[0], p[1], p[2]};
    }

    Kit::gl::FboRef target;
    Kit::CameraPersp camera;
    Graphics::Lighting lighting;
    Manager extras;
};

TEST_F(ExtrasDrawTest, VisibleExtrasAreDrawnAtTheirWorldPlaceInTheirTint) {
    // Four times its size, 64 tall, standing half below the view's middle.
    Extra& pole = extras.addExtra("pole", glm::vec3(origin) + glm::vec3(0.0f, -32.0f, 0.0f));
    Extra& tinted = extras.addExtra("pole", glm::vec3(origin) + glm::vec3(0.0f, -32.0f, 0.0f));
    pole.scale = tinted.scale = 4.0f;
    tinted.colour = {0.0f, 0.0f, 1.0f, 1.0f};
    tinted.colourMix = 1.0f;
    const struct {
        const char* what;
        bool poleVisible, tintedVisible;
        bool blue, dark;
    } cases[] = {
        {"both hidden", false, false, false, true},
        {"the tinted one", false, true, true, false},
        {"the plain one", true, false, false, false},
    };
    for (const auto& c : cases) {
        pole.visible = c.poleVisible;
        tinted.visible = c.tintedVisible;
        const glm::ivec3 pixel = drawn();
        EXPECT_EQ(pixel == glm::ivec3(0), c.dark) << c.what << ": " << pixel.r << " " << pixel.g << " " << pixel.b;
        EXPECT_EQ(pixel.b > 60 && pixel.r < 20 && pixel.g < 20, c.blue)
            << c.what << ": " << pixel.r << " " << pixel.g << " " << pixel.b;
    }
}

TEST_F(ExtrasDrawTest, AnExtraAwayFromTheViewLeavesTheMiddleAlone) {
    // The same place, but forgetting to take off the origin would put it in view.
    extras.addExtra("pole", glm::vec3(0.0f, -32.0f, 0.0f)).scale = 4.0f;
    EXPECT_EQ(drawn(), glm::ivec3(0));
}

TEST_F(ExtrasDrawTest, AModelIsLoadedOnceForAllItsExtras) {
    Extra& first = extras.addExtra("eagle", glm::vec3(origin));
    drawn();
    ASSERT_TRUE(first.model->loaded());
    const auto batch = first.model->batch;
    Extra& second = extras.addExtra("eagle", glm::vec3(origin));
    drawn();
    EXPECT_EQ(second.model->batch, batch);
    EXPECT_NE(drawn(), glm::ivec3(0)) << "the eagle's body is in the middle";
}

} // namespace
