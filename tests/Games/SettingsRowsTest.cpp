// Which option a stored setting selects, including stored values the lists
// do not hold.
#include "Games/Components/Settings/GUIData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using Games::Components::Settings::GUIData;

namespace {

// The rows call the index functions directly, with no page or window, so they cover just the step
// from stored value to option.
TEST(SettingsRows, StoredValuesSelectTheirOption) {
    struct Case {
        const char* row;
        int (*select)(float);
        float stored;
        int expected;
    };
    // The table holds plain function pointers taking a float. Lambdas without captures convert to
    // that type, and the casts lose nothing for the small whole numbers used here.
    const auto display = [](float v) { return GUIData::displayIndex(static_cast<int>(v)); };
    const auto billboard = [](float v) { return GUIData::billboardIndex(static_cast<int>(v)); };
    const auto scale = [](float v) { return GUIData::uiScaleIndex(v); };
    const auto frameDrop = [](float v) { return GUIData::frameDropIndex(v); };
    // A fullscreen value outside the list falls back to 1, a views value to 0. Scales go to a
    // nearby option, and one that is not a number ends on 5, like 3.0.
    const Case cases[] = {
        {"fullscreen 0", display, 0, 0},           {"fullscreen 2", display, 2, 2},
        {"fullscreen -1 (mended)", display, -1, 1}, {"fullscreen 3 (mended)", display, 3, 1},
        {"views 1", billboard, 1, 0},              {"views 3", billboard, 3, 2},
        {"views 0 (mended)", billboard, 0, 0},     {"views 4 (mended)", billboard, 4, 0},
        {"scale 0.5", scale, 0.5f, 0},             {"scale 0.8", scale, 0.8f, 2},
        {"scale 1.3", scale, 1.3f, 4},             {"scale 3.0", scale, 3.0f, 5},
        {"scale not a number", scale, std::numeric_limits<float>::quiet_NaN(), 5},
        {"frame drop 0.02", frameDrop, 0.02f, 2},  {"frame drop 0.1", frameDrop, 0.1f, 3},
        {"frame drop 0.0001", frameDrop, 0.0001f, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.select(c.stored), c.expected) << c.row;
}

} // namespace
