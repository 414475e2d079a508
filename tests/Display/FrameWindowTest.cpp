// The frame as the player sees it: the scene display drawing a real world
// into a window (xvfb), each case in a child process of its own.
#include "SceneHarness.h"

#include "Graphics/Shaders/Manager.h"

#include "Simulation/Data/GPUData.h"
#include "Simulation/Data/Layers/Layer.h"
#include "Simulation/Objects/Type.h"
#include "Support/PictureDifference.h"

#include <gtest/gtest.h>

#include <epoxy/gl.h>
#include <glm/mat4x4.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace SceneTest;

class FrameWindow : public RunnerTest {};

using SceneSupport::blueness;

bool near(glm::ivec3 a, glm::ivec3 b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// The share of the first picture's pixels that the second matches within the tolerance.
double matching(const Kit::Surface8u& a, const Kit::Surface8u& b, int tolerance) {
    int same = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            same += near(pixelOf(a, x, y), pixelOf(b, x, y), tolerance);
    return double(same) / double(a.getWidth() * a.getHeight());
}

// Contour lines met along the map's middle row over the dry ramp, east of the bowl.
int contoursAcrossTheRamp(const Kit::Surface8u& picture, const DisplaySupport::TestCamera& camera) {
    const int row = int(SceneSupport::bowlCentre(sceneCells).y);
    const auto onRamp = [&](int x) {
        return glm::vec2(pixelAt(camera, SceneSupport::worldPoint({x, row}, SceneSupport::ramp({x, row}, sceneCells))));
    };
    const glm::vec2 west = onRamp(130), east = onRamp(250);
    int lines = 0;
    bool onLine = false;
    for (int i = 0; i <= 600; ++i) {
        const glm::vec2 at = glm::mix(west, east, float(i) / 600.0f);
        const glm::ivec3 p = pixelOf(picture, int(at.x), int(at.y));
        const bool dark = p.r * 30 + p.g * 59 + p.b * 11 < 140 * 100;
        lines += dark && !onLine;
        onLine = dark;
    }
    return lines;
}

TEST_F(FrameWindow, TheSceneStandsOnThePlainSkyWithItsPondBluerThanTheLand) {
    EXPECT_EXIT(playScene([](SceneHarness& runner) {
                    const auto picture = runner.shot("group0");
                    const glm::ivec3 sky(136, 231, 247);
                    // The top rows look past the map's far edge.
                    for (int x = 0; x < sceneWindow.x; x += 40)
                        RUNNER_CHECK(near(pixelOf(picture, x, 3), sky, 2));

                    const auto& camera = runner.scene().camera;
                    const glm::vec2 bowl = SceneSupport::bowlCentre(sceneCells);
                    const glm::ivec2 pond = pixelAt(camera, SceneSupport::worldPoint(bowl, SceneSupport::pondLevel));
                    // Dry ramp as far from the eye as the pond, east of it.
                    const glm::ivec2 dryCell{200, int(bowl.y)};
                    const glm::ivec2 dry =
                        pixelAt(camera, SceneSupport::worldPoint(dryCell, SceneSupport::ramp(dryCell, sceneCells)));
                    RUNNER_CHECK(!near(pixelOf(picture, pond.x, pond.y), sky, 10));
                    RUNNER_CHECK(!near(pixelOf(picture, dry.x, dry.y), sky, 10));
                    RUNNER_CHECK(blueness(picture, pond) > blueness(picture, dry) + 20.0f);
                }),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(FrameWindow, ReversedAndStandardDepthDrawTheSameScene) {
    EXPECT_EXIT(playScene([](SceneHarness& runner) {
                    const auto reversed = runner.shot("depth_reversed");
                    runner.scene().camera.persp.setReversedDepth(false);
                    runner.display().reversedDepth = false;
                    runner.frames(2);
                    const auto standard = runner.shot("depth_standard");
                    RUNNER_CHECK(matching(reversed, standard, 2) >= 0.99);
                }),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(FrameWindow, TopographicContoursDoubleWhenTheirSpacingHalves) {
    EXPECT_EXIT(playScene([](SceneHarness& runner) {
                    runner.display().setRenderGroup(2);
                    runner.settle();
                    const auto& camera = runner.scene().camera;
                    const int wide = contoursAcrossTheRamp(runner.shot("group2"), camera);
                    Display::topographicSpacing = 0.5f;
                    runner.frames(2);
                    const int close = contoursAcrossTheRamp(runner.shot("group2_close"), camera);
                    std::fprintf(stderr, "contours %d then %d\n", wide, close);
                    RUNNER_CHECK(wide >= 4);
                    RUNNER_CHECK(close >= wide * 8 / 5 && close <= wide * 12 / 5);
                }, SceneSupport::Cover::bare, FirstView::skipped),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(FrameWindow, ConstantRainfallTakesTheColourOfItsThresholdEverywhere) {
    EXPECT_EXIT(playScene([](SceneHarness& runner) {
                    // Each row of the rainfall layer holds its own constant: the
                    // patterns 0 to 3, the patterns 4 to 7, and the rainfall in
                    // force. The view shows the pattern being painted, else the
                    // rainfall in force; each value lies between two thresholds.
                    const float rows[] = {5.0f / 255.0f, 25.0f / 255.0f, 50.0f / 255.0f};
                    auto& world = *runner.scene().world;
                    for (const auto& buffer : world.getLayer("rainfall", 0, {0, 0})->buffers)
                        for (size_t row = 0; row < buffer->textures.size() && row < 3; ++row) {
                            const glm::vec4 rain(rows[row]);
                            glClearTexImage(buffer->textures[row].texture->getId(), 0, GL_RGBA, GL_FLOAT, &rain);
                        }
                    runner.display().setRenderGroup(3);
                    auto program = Graphics::Shaders::Manager::instance().getProgram(
                        "meshes/shader_mesh/vert.vert", "meshes/shader_mesh/rainfall.frag");
                    const struct {
                        int attribute;
                        int colour;
                    } cases[] = {{0, 2}, {5, 6}, {8, 8}};
                    for (const auto& c : cases) {
                        program->uniform("displayedAttribute", c.attribute);
                        runner.settle();
                        const auto picture = runner.shot("group3_attribute" + std::to_string(c.attribute));
                        const glm::ivec3 expected = glm::ivec3(glm::round(Display::displayColours[c.colour] * 255.0f));
                        const glm::ivec3 sky(136, 231, 247), wall(0, 0, 0);
                        int land = 0, wrong = 0;
                        for (int y = 0; y < picture.getHeight(); ++y)
                            for (int x = 0; x < picture.getWidth(); ++x) {
                                const glm::ivec3 p = pixelOf(picture, x, y);
                                if (near(p, sky, 1) || near(p, wall, 1))
                                    continue;
                                ++land;
                                wrong += !near(p, expected, 1);
                            }
                        std::fprintf(stderr, "attribute %d: land %d, off its colour %d\n", c.attribute, land, wrong);
                        RUNNER_CHECK(land > picture.getWidth() * picture.getHeight() / 5);
                        RUNNER_CHECK(wrong == 0);
                    }
                }),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(FrameWindow, APlantedWorldsTreesShrubsAndGrassStandOverItsLand) {
    EXPECT_EXIT(playScene(
                    [](SceneHarness& runner) {
                        // A few trees' heights over a band of forest on the
                        // ramp, looking north along it: every plant layer
                        // stands within its billboard distance here.
                        auto& camera = runner.scene().camera;
                        const glm::ivec2 cell{180, 210};
                        const float ground = SceneSupport::land(cell, sceneCells);
                        camera.persp.setPerspective(50.0f, float(sceneWindow.x) / float(sceneWindow.y), 1.0f,
                                                    200000.0f);
                        camera.place(SceneSupport::worldPoint(cell, ground + 14.0f),
                                     SceneSupport::worldPoint(cell - glm::ivec2(0, 10), ground), {2880, 0, 3360});
                        runner.settle();
                        // The near trees are models, not billboards: the
                        // picture is whole only once they are built.
                        runner.settleObjects();
                        const auto planted = runner.shot("plants");
                        const char* plantLayers[] = {"trees", "shrubs", "grass", "marsh_grass"};
                        for (const char* name : plantLayers)
                            runner.display().setLayerVisible(name, false);
                        // The layers only draw the billboards and grass; the
                        // plants' models are hidden on their own, as the map
                        // export hides them.
                        for (const auto kind : {Simulation::Objects::TREE, Simulation::Objects::SHRUB})
                            runner.display().objects->setKindVisible(std::int32_t(kind), false);
                        runner.frames(2);
                        const auto bare = runner.shot("plants_hidden");

                        // The sky is what the bare frame shows at its top
                        // corner. Far trees stand on the land's skyline and
                        // may rise a few pixels over it; a plant changing a
                        // pixel with nothing but sky for that far below it
                        // floats.
                        const auto sky = pixelOf(bare, 0, 0);
                        constexpr int skylineRise = 6;
                        const auto openSky = [&](int x, int y) {
                            for (int below = y; below <= std::min(y + skylineRise, sceneWindow.y - 1); ++below)
                                if (!near(pixelOf(bare, x, below), sky, 10))
                                    return false;
                            return true;
                        };
                        int changed = 0, skyChanged = 0;
                        for (int y = 0; y < sceneWindow.y; ++y)
                            for (int x = 0; x < sceneWindow.x; ++x) {
                                const bool differs = !near(pixelOf(planted, x, y), pixelOf(bare, x, y), 10);
                                changed += differs;
                                skyChanged += differs && openSky(x, y);
                            }
                        std::fprintf(stderr, "plants changed %d pixels, %d of them in the sky\n", changed,
                                     skyChanged);
                        RUNNER_CHECK(changed > sceneWindow.x * sceneWindow.y / 4);
                        RUNNER_CHECK(skyChanged == 0);
                    },
                    SceneSupport::Cover::planted, FirstView::skipped),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(FrameWindow, AnExportedFrameIsTheWindowsFrameScaled) {
    EXPECT_EXIT(playScene([](SceneHarness& runner) {
                    const auto frame = runner.shot("export_window");
                    const auto exported = runner.display().drawToFramebuffer({256, 256});
                    const auto picture = exported->readPixels8u(exported->getBounds());
                    Kit::writeImage("screenshots/display_export.png", picture);
                    Kit::Surface8u scaled(256, 256, false);
                    for (int y = 0; y < 256; ++y)
                        for (int x = 0; x < 256; ++x) {
                            const glm::ivec3 p = pixelOf(frame, (2 * x + 1) * sceneWindow.x / 512,
                                                         (2 * y + 1) * sceneWindow.y / 512);
                            uint8_t* q = scaled.getData(x, y);
                            q[0] = uint8_t(p.r), q[1] = uint8_t(p.g), q[2] = uint8_t(p.b);
                        }
                    const double share = matching(picture, scaled, 24);
                    std::fprintf(stderr, "matching %.4f\n", share);
                    RUNNER_CHECK(share >= 0.95);
                }),
                ::testing::ExitedWithCode(0), "");
}

// The three views the frame is measured on, over the planted world as a
// player sees it (the first start's settings for this renderer): open land
// from play height along a grassland band, among the forest's trees, and a
// shore, half pond and half land, from play height. Each must look as its
// picture in the fixtures, drawn before the ways the frame no longer takes
// were taken out: within a level on average, and at most a hundredth of the
// pixels more than four levels off. The water's ripples drift with the
// frames drawn, which the wait for the chunks leaves to the machine: the
// pixels the water changes are left out of the comparison.
struct StoredView {
    const char* name;
    glm::ivec2 eyeCell;
    float eyeOverGround;
    glm::ivec2 lookedAt;
};

const StoredView storedViews[] = {
    {"open_land", {150, 176}, 200.0f, {163, 176}},
    {"forest", {180, 210}, 14.0f, {180, 200}},
    {"lake", {125, 128}, 200.0f, {112, 128}},
};

void lookFrom(SceneHarness& runner, const StoredView& view) {
    auto& camera = runner.scene().camera;
    camera.persp.setPerspective(50.0f, float(sceneWindow.x) / float(sceneWindow.y), 1.0f, 200000.0f);
    const float ground = SceneSupport::land(view.eyeCell, sceneCells);
    const float lookedAt = std::max(SceneSupport::land(view.lookedAt, sceneCells), SceneSupport::pondLevel);
    const glm::vec3 eye = SceneSupport::worldPoint(view.eyeCell, ground + view.eyeOverGround);
    camera.place(eye, SceneSupport::worldPoint(view.lookedAt, lookedAt), glm::ivec3(glm::round(eye)));
    runner.settle();
    runner.settleObjects();
}

// The frame of the view with the pixels the water changes taken from
// `stored`; how many were.
int withoutTheWater(SceneHarness& runner, Kit::Surface8u& drawn, const Kit::Surface8u& stored) {
    runner.display().setLayerVisible("water", false);
    runner.frames(2);
    const auto dry = runner.shot("view_without_water");
    runner.display().setLayerVisible("water", true);
    int water = 0;
    for (int y = 0; y < drawn.getHeight(); ++y)
        for (int x = 0; x < drawn.getWidth(); ++x)
            if (pixelOf(drawn, x, y) != pixelOf(dry, x, y)) {
                std::copy_n(stored.getData(x, y), 3, drawn.getData(x, y));
                ++water;
            }
    return water;
}

TEST_F(FrameWindow, EachViewLooksAsItsStoredPicture) {
    EXPECT_EXIT(playScene(
                    [](SceneHarness& runner) {
                        const auto stored = std::filesystem::path(DURNHOLT_TEST_FIXTURES) / "frame_views";
                        for (const StoredView& view : storedViews) {
                            lookFrom(runner, view);
                            auto drawn = runner.shot(std::string("view_") + view.name);
                            const auto picture = stored / (std::string(view.name) + ".png");
                            if (!std::filesystem::exists(picture)) {
                                std::fprintf(stderr, "no picture %s\n", picture.c_str());
                                RUNNER_CHECK(false);
                                continue;
                            }
                            const auto before = Kit::loadImage8u(picture);
                            const int water = withoutTheWater(runner, drawn, before);
                            const auto difference = TestSupport::comparePictures(before, drawn);
                            Kit::writeImage(std::string("screenshots/display_view_") + view.name + "_difference.png",
                                            difference.picture);
                            std::fprintf(stderr,
                                         "%s: mean %.3f levels, %.3f %% of pixels more than %d levels off (%d "
                                         "pixels of water left out)\n",
                                         view.name, difference.meanLevels, 100.0 * difference.changedShare,
                                         TestSupport::pictureTolerance, water);
                            RUNNER_CHECK(difference.meanLevels <= 1.0);
                            RUNNER_CHECK(difference.changedShare <= 0.01);
                        }
                    },
                    SceneSupport::Cover::planted, FirstView::skipped),
                ::testing::ExitedWithCode(0), "");
}

} // namespace
