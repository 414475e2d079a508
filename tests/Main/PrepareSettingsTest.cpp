/*
 * Checks how Main::applyWindowMode turns a saved mode, size and position, with or without the
 * usable area of a display, into the kit's window settings. Each case pairs one input with the
 * settings expected from it, and a single parameterised test body runs both tables: the first
 * passes no area, the second mostly fits windows into one. A last test pins the window title.
 */
#include "Main.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace {

// The tables fill `config` in the order mode, width, height, x, y.
struct WindowModeCase {
    const char* name;
    Main::WindowSettings config;
    bool fullScreen;
    bool exclusive;
    bool borderless;
    glm::ivec2 size;
    bool posSpecified;
    // Compared only when `posSpecified` is set; otherwise the {0, 0} in a row is a filler.
    glm::ivec2 pos;
    // Without an area only the lower bounds apply: 300x200 at (-10, 0) becomes 640x480 at (0, 4).
    std::optional<Kit::Area> usable = std::nullopt;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the raw bytes
// of the case.
void PrintTo(const WindowModeCase& c, std::ostream* out) { *out << c.name; }

class WindowMode : public ::testing::TestWithParam<WindowModeCase> {};

TEST_P(WindowMode, FollowsTheWindowModeRules) {
    const auto& c = GetParam();
    Kit::App::Settings settings(nullptr, Main::windowTitle());
    // Set to something other than the 60 expected at the end, so that the last check proves the
    // call itself sets the rate.
    settings.setFrameRate(30.0f);
    Main::applyWindowMode(&settings, c.config, c.usable);

    EXPECT_EQ(settings.isFullScreen(), c.fullScreen);
    if (c.fullScreen) {
        EXPECT_EQ(settings.getFullScreenOptions().exclusive, c.exclusive);
    }
    EXPECT_EQ(settings.isBorderless(), c.borderless);
    EXPECT_EQ(settings.getWindowSize(), c.size);
    EXPECT_EQ(settings.isWindowPosSpecified(), c.posSpecified);
    if (c.posSpecified) {
        EXPECT_EQ(settings.getWindowPos(), c.pos);
    }
    EXPECT_EQ(settings.getFrameRate(), 60.0f);
}

// The kit's own default window is 640x480, unplaced.
INSTANTIATE_TEST_SUITE_P(
    Modes, WindowMode,
    ::testing::Values(
        WindowModeCase{"WindowRaisedToTheBounds", {0, 300, 200, -10, 0}, false, false, false, {640, 480}, true, {0, 4}},
        WindowModeCase{"WindowKeptAsGiven", {0, 1280, 720, 100, 100}, false, false, false, {1280, 720}, true, {100, 100}},
        WindowModeCase{"WindowNegativeSize", {0, -5, -1, -100, -100}, false, false, false, {640, 480}, true, {0, 4}},
        WindowModeCase{"FullScreenIsExclusive", {1, 300, 200, 7, 7}, true, true, false, {640, 480}, false, {0, 0}},
        WindowModeCase{"BorderlessIgnoresSizeAndPosition", {2, 300, 200, 70, 70}, false, false, true, {1920, 1080}, true, {0, 0}},
        WindowModeCase{"UnknownModeKeepsTheKitDefault", {7, 300, 200, 70, 70}, false, false, false, {640, 480}, false, {0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// A size or place the display cannot hold (a hand edit, a monitor since
// unplugged) is fitted into its usable part; the lower bounds still win.
constexpr int huge = std::numeric_limits<int>::max();
// The arguments are corners, not a size: left, top, right, bottom.
const Kit::Area screen(0, 0, 1280, 800);
// A window too far out moves back by its own size: x is 1280 - 1024 = 256, y is 800 - 768 = 32.
// Full height is 796, as y starts at 4.
INSTANTIATE_TEST_SUITE_P(
    OnTheDisplay, WindowMode,
    ::testing::Values(
        WindowModeCase{"HugeSizeFitsTheDisplay", {0, huge, huge, 50, 50}, false, false, false, {1280, 796}, true, {0, 4}, screen},
        WindowModeCase{"TooLargeForTheDisplay", {0, 16385, 16385, 50, 50}, false, false, false, {1280, 796}, true, {0, 4}, screen},
        WindowModeCase{"FarOffPositionComesBack", {0, 1024, 768, 100000, 100000}, false, false, false, {1024, 768}, true, {256, 32}, screen},
        WindowModeCase{"FittingWindowKept", {0, 1024, 700, 100, 60}, false, false, false, {1024, 700}, true, {100, 60}, screen},
        WindowModeCase{"TinyDisplayKeepsTheLowerBounds", {0, 1024, 768, 50, 50}, false, false, false, {640, 480}, true, {0, 4}, Kit::Area(0, 0, 600, 400)},
        WindowModeCase{"BelowAPanel", {0, 800, 600, 10, 0}, false, false, false, {800, 600}, true, {10, 30}, Kit::Area(0, 30, 1280, 800)},
        WindowModeCase{"SecondDisplay", {0, 800, 600, 3000, 100}, false, false, false, {800, 600}, true, {1760, 100}, Kit::Area(1280, 0, 2560, 800)},
        WindowModeCase{"BorderlessIsNotFitted", {2, 300, 200, 70, 70}, false, false, true, {1920, 1080}, true, {0, 0}, screen}),
    [](const auto& info) { return std::string(info.param.name); });

// Must be changed along with the version number.
TEST(WindowTitle, IsTheGameNameAndVersion) { EXPECT_EQ(Main::windowTitle(), "Durnholt 2 v0.1.0.1"); }

} // namespace
