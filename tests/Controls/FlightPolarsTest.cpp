// The wing sections' polars: the tables' shape and the even-spacing sampler.
#include "Controls/Flight/Polars.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The comparisons are exact on purpose: the expected numbers are the tables' own values, so an
// edited, dropped or added row shows up here. Where several rows share the lowest drag,
// min_element gives the first, which is the one with the smallest angle.
TEST(AirfoilPolars, TablesKeepTheirRowCountsRangesAndPeaks) {
    const struct {
        const char* name;
        const phi::Airfoil& airfoil;
        int rows;
        float minAngle, maxAngle, clMax, lowestLift, lowestDrag, lowestDragAngle;
    } cases[] = {
        {"symmetric", phi::symmetricSectionPolar(), 147, -18.5f, 18.5f, 1.3892f, -1.3879f, 0.0054f, 0.0f},
        {"cambered", phi::camberedSectionPolar(), 145, -17.5f, 19.25f, 1.582f, -1.2869f, 0.00547f, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const phi::Airfoil& airfoil = c.airfoil;
        EXPECT_EQ(int(airfoil.rows.size()), c.rows);
        EXPECT_EQ(airfoil.maxIndex, c.rows - 1);
        EXPECT_EQ(airfoil.minAngle, c.minAngle);
        EXPECT_EQ(airfoil.maxAngle, c.maxAngle);
        EXPECT_EQ(airfoil.clMax, c.clMax);
        EXPECT_TRUE(std::is_sorted(airfoil.rows.begin(), airfoil.rows.end(),
                                   [](const auto& a, const auto& b) { return a.angle < b.angle; }));
        const auto byLift = std::minmax_element(airfoil.rows.begin(), airfoil.rows.end(),
                                                [](const auto& a, const auto& b) { return a.lift < b.lift; });
        EXPECT_EQ(byLift.first->lift, c.lowestLift);
        const auto byDrag = std::min_element(airfoil.rows.begin(), airfoil.rows.end(),
                                             [](const auto& a, const auto& b) { return a.drag < b.drag; });
        EXPECT_EQ(byDrag->drag, c.lowestDrag);
        EXPECT_EQ(byDrag->angle, c.lowestDragAngle);
    }
}

// A full table in steps of a quarter degree would hold (18.5 + 18.5) * 4 + 1 = 149 symmetric rows
// and (17.5 + 19.25) * 4 + 1 = 148 cambered ones. The two and three gaps listed here bring them to
// 147 and 145. Filling a gap would shift what the sampler returns at other angles.
TEST(AirfoilPolars, TheMissingRowsStayMissing) {
    auto angles = [](const phi::Airfoil& airfoil) {
        std::vector<float> result;
        for (const auto& row : airfoil.rows)
            result.push_back(row.angle);
        return result;
    };
    // Exact comparison works because quarter degrees have an exact float value.
    auto has = [](const std::vector<float>& angles, float angle) {
        return std::find(angles.begin(), angles.end(), angle) != angles.end();
    };
    const auto symmetric = angles(phi::symmetricSectionPolar());
    const auto cambered = angles(phi::camberedSectionPolar());
    for (float gap : {-5.25f, 5.25f})
        EXPECT_FALSE(has(symmetric, gap)) << gap;
    for (float gap : {-4.25f, 2.25f, 2.5f})
        EXPECT_FALSE(has(cambered, gap)) << gap;
    for (float present : {-5.5f, -5.0f, 5.0f, 5.5f})
        EXPECT_TRUE(has(symmetric, present)) << present;
}

// The index is (angle - minAngle) / (maxAngle - minAngle) * maxIndex. Symmetric at 5 degrees gives
// 23.5 / 37 * 146 = 92.73, between rows 92 and 93. Cambered at 0 degrees gives 17.5 / 36.75 * 144
// = 68.57, although its 0-degree row is number 69.
TEST(AirfoilPolars, SamplesMapAnglesOntoRowsAsIfEvenlySpaced) {
    const struct {
        const char* what;
        const phi::Airfoil& airfoil;
        float angle, lift, drag, tolerance;
    } cases[] = {
        {"symmetric at 0 degrees is row 73", phi::symmetricSectionPolar(), 0.0f, 0.0f, 0.0054f, 0.0f},
        {"symmetric at 5 degrees falls between 4.75 and 5", phi::symmetricSectionPolar(), 5.0f, 0.5475f,
         0.008386f, 1e-4f},
        {"symmetric beyond the top is the last row", phi::symmetricSectionPolar(), 30.0f, 1.2284f, 0.10229f, 0.0f},
        {"symmetric beyond the bottom is the first row", phi::symmetricSectionPolar(), -90.0f, -1.2258f, 0.10236f,
         0.0f},
        {"cambered at 0 degrees falls between rows 68 and 69", phi::camberedSectionPolar(), 0.0f, 0.2327f,
         0.005701f, 1e-4f},
        {"cambered at its last angle", phi::camberedSectionPolar(), 19.25f, 1.4781f, 0.09506f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto sample = c.airfoil.sample(c.angle);
        EXPECT_NEAR(sample.lift, c.lift, c.tolerance);
        // Drag values are far smaller than lift, so their tolerance is a tenth. Where the
        // tolerance is 0, the row must come back unchanged.
        EXPECT_NEAR(sample.drag, c.drag, c.tolerance * 0.1f);
    }
    // The even mapping, not the nearest angle: the cambered 0-degree row is passed over.
    EXPECT_GT(std::abs(phi::camberedSectionPolar().sample(0.0f).lift - 0.2442f), 0.01f);
}

TEST(AirfoilPolars, ABuiltAirfoilFollowsItsRows) {
    const phi::Airfoil negative({{-10.0f, -0.5f, 0.2f}, {0.0f, -0.1f, 0.1f}, {10.0f, -0.2f, 0.3f}});
    // The greatest lift starts from 0 and does not become -0.1.
    EXPECT_EQ(negative.clMax, 0.0f) << "no row lifts, so no flap lift either";
    EXPECT_EQ(negative.maxIndex, 2);
    // Uneven rows: 7.5 degrees is index 1.5 whatever the angles of the rows.
    const phi::Airfoil uneven({{0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, {10.0f, 3.0f, 2.0f}});
    // 7.5 / 10 * 2 = 1.5, halfway between the last two rows: lift (1 + 3) / 2 = 2 and drag (1 + 2)
    // / 2 = 1.5.
    EXPECT_FLOAT_EQ(uneven.sample(7.5f).lift, 2.0f);
    EXPECT_FLOAT_EQ(uneven.sample(7.5f).drag, 1.5f);
    // With one row the angle range is zero wide, so the even mapping would divide by zero; the row
    // itself is the answer for both angles.
    const phi::Airfoil single({{4.0f, 0.7f, 0.02f}});
    EXPECT_EQ(single.sample(-30.0f).lift, 0.7f);
    EXPECT_EQ(single.sample(4.0f).drag, 0.02f);
}

} // namespace
