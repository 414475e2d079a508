// The motion window's list of view points, apart from any camera.
#include "Games/Components/Camera/MotionGUI.h"
#include "Util/Assert.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Games::Components::Camera::MotionGUI;

// Reported from the window's own source, whoever asked.
bool reported(const std::string& text) {
    // The text and "MotionGUI" must both occur in the same entry, so the same message raised by
    // another source does not count.
    const auto texts = Util::reportedAssertTexts();
    return std::any_of(texts.begin(), texts.end(), [&](const std::string& entry) {
        return entry.find(text) != std::string::npos && entry.find("MotionGUI") != std::string::npos;
    });
}

// The window is const, so what is checked is the state the constructor leaves behind.
TEST(MotionGUITest, StartsVisibleWithTwoDefaultPointsOfNoDuration) {
    const MotionGUI window;
    EXPECT_TRUE(window.isVisible());
    ASSERT_EQ(window.viewPoints.size(), 2u);
    for (const auto& point : window.viewPoints) {
        EXPECT_EQ(point.settings, Controls::TerrainCameraSettings());
        EXPECT_EQ(point.duration.seconds(), 0.0);
    }
}

TEST(MotionGUITest, SetViewPointReplacesOnlyAPointInsideTheList) {
    // These settings have to differ from the default ones: the loop below tells a replaced point
    // from an untouched one by comparing settings alone.
    const MotionGUI::ViewPoint point{{{7, 8, 9}, 0.3f, 1.2f, 0.025f, 65536.0f}, Util::Time::fromSeconds(4.0)};
    const struct {
        int index;
        bool inside;
    } cases[] = {{0, true}, {1, true}, {2, false}, {5, false}, {-1, false}};
    for (const auto& c : cases) {
        // A fresh window for each case keeps the point written at index 0 from still being there
        // when index 1 is tried.
        MotionGUI window;
        window.setViewPoint(point, c.index);
        // An index past the end must not grow the list. Stopping here also keeps the loop below
        // from reading outside it.
        ASSERT_EQ(window.viewPoints.size(), 2u) << c.index;
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(window.viewPoints[size_t(i)].settings == point.settings, c.inside && i == c.index)
                << c.index << " at " << i;
        if (!c.inside) {
            EXPECT_TRUE(reported("index out of bounds")) << c.index;
        }
    }
}

} // namespace
