// The stored form of a terrain camera view, as saves and scenarios keep it.
#include "Util/Cameras/TerrainCameraSettings.h"
#include "Support/IndependentNbt.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

namespace {

namespace NBT = Util::Serialisation::NBT;
using Settings = Controls::TerrainCameraSettings;

TEST(TerrainCameraSettings, WrittenFormIsReadByAnIndependentReaderInItsOrder) {
    TempFolder folder;
    // The arguments are eye, pitch, yaw, near and far, while the written form puts the eye last.
    // All numbers are exact in binary, so they can be compared as text without rounding.
    const Settings settings({1.5f, -2.0f, 4096.25f}, 0.5f, -1.25f, 0.125f, 1024.0f);
    const auto read = readIndependently(*NBT::fromCameraSettings(settings, "cameraSettings"), folder);
    ASSERT_EQ(read.status, 0) << read.output;
    EXPECT_EQ(read.output,
              R"({"pitch":0.5,"yaw":-1.25,"nearClip":0.125,"farClip":1024,"eyePosition":[1.5,-2,4096.25]})");
    // Written under another name this time: the reader does not depend on what the compound is
    // called.
    EXPECT_EQ(NBT::toCameraSettings(*NBT::fromCameraSettings(settings, "x")), settings);
}

TEST(TerrainCameraSettings, MissingChildrenReadAsTheDefaults) {
    // Each row leaves out one child and expects the default for that one alone, with the other
    // four as stored. The stored numbers all differ from the defaults, so a value that was not
    // read shows up.
    const struct {
        const char* missing;
        Settings expected;
    } cases[] = {
        {"eyePosition", Settings({0.0f, 0.0f, 0.0f}, 0.5f, 1.0f, 2.0f, 3.0f)},
        {"pitch", Settings({7.0f, 8.0f, 9.0f}, 0.0f, 1.0f, 2.0f, 3.0f)},
        {"yaw", Settings({7.0f, 8.0f, 9.0f}, 0.5f, 0.0f, 2.0f, 3.0f)},
        {"nearClip", Settings({7.0f, 8.0f, 9.0f}, 0.5f, 1.0f, 0.025f, 3.0f)},
        {"farClip", Settings({7.0f, 8.0f, 9.0f}, 0.5f, 1.0f, 2.0f, 65536.0f)},
    };
    for (const auto& c : cases) {
        auto compound = NBT::fromCameraSettings(Settings({7.0f, 8.0f, 9.0f}, 0.5f, 1.0f, 2.0f, 3.0f), "camera");
        std::erase_if(compound->children, [&](const NBT::TagPtr& child) { return child->name == c.missing; });
        compound->children.push_back(std::make_unique<NBT::TagFloat>("fov", 60.0f)); // ignored
        EXPECT_EQ(NBT::toCameraSettings(*compound), c.expected) << "without " << c.missing;
    }
}

TEST(TerrainCameraSettings, ChildOfTheWrongTypeIsRefused) {
    auto compound = NBT::fromCameraSettings(Settings(), "camera");
    // Index 1 is yaw because pitch is written first. If the written order changes, this index has
    // to follow, or another child is replaced and the correct yaw stays in.
    compound->children[1] = std::make_unique<NBT::TagInt>("yaw", 3);
    try {
        NBT::toCameraSettings(*compound);
        FAIL() << "an int yaw was taken";
    } catch (const std::exception& error) {
        EXPECT_NE(std::string(error.what()).find("Expected yaw to be"), std::string::npos) << error.what();
    }
}

TEST(TerrainCameraSettings, FacingLooksAtTheCentreFromTheCompassDirection) {
    const glm::vec3 centre(100.0f, 10.0f, 50.0f);
    // A direction counts eighths of a turn: 2 puts the eye on the +x side, 4 on the -z side. For
    // direction 0 the eye lies 200 away along (0, 0.707, 0.707), at about (100, 151.4, 191.4).
    // Seen from the top the eye is straight above the centre, but the yaw still follows the
    // direction.
    const struct {
        int direction;
        bool topDown;
        glm::vec3 eyeSide; // unit direction of the eye from the centre
    } cases[] = {
        {0, false, glm::normalize(glm::vec3(0.0f, 1.0f, 1.0f))},
        {2, false, glm::normalize(glm::vec3(1.0f, 1.0f, 0.0f))},
        {4, false, glm::normalize(glm::vec3(0.0f, 1.0f, -1.0f))},
        {1, true, glm::vec3(0.0f, 1.0f, 0.0f)},
    };
    for (const auto& c : cases) {
        const Settings view = Settings::facing(c.direction, c.topDown, centre, 200.0f);
        // Compares positions by their distance, with half a unit of room at 200 units away.
        EXPECT_NEAR(glm::length(view.eyePosition - (centre + 200.0f * c.eyeSide)), 0.0f, 0.5f) << c.direction;
        EXPECT_FLOAT_EQ(view.yaw, float(c.direction * M_PI / 4.0)) << c.direction;
        // The clip distances are the same ones that a stored view without them falls back to.
        EXPECT_EQ(view.nearClip, 0.025f);
        EXPECT_EQ(view.farClip, 65536.0f);
    }
}

} // namespace
