/*
 * Pins down the integer and float arithmetic between resolution codes, the two rounding directions
 * of alignment, and the distance from a point to a box. A positive code divides full-size
 * coordinates and a negative one multiplies them.
 */
#include "Util/BoundingBox.h"
#include "Util/Scale.h"

#include <gtest/gtest.h>

namespace {

using glm::ivec2;

TEST(Scale, RatioOfTwoScales) {
    // A fraction is given as its negated inverse: 2 over 4 is one half, written -2.
    EXPECT_EQ(Util::Scale::ratio(4, 2), 2);
    EXPECT_EQ(Util::Scale::ratio(2, 4), -2);
    EXPECT_EQ(Util::Scale::ratio(3, 3), 1);
}

TEST(Scale, ConvertBetweenResolutionCodes) {
    struct Case {
        ivec2 v;
        int from, to;
        ivec2 expected;
    };
    // From 2 to -2 multiplies by 2 * 2 = 4, so 10 becomes 40; the way back divides by 4, so 10
    // becomes 2.
    const Case cases[] = {
        {{10, 6}, 2, -2, {40, 24}},
        {{10, 6}, -2, 2, {2, 1}},
        {{7, -7}, 1, 2, {3, -3}}, // truncates toward zero
        {{5, 5}, 1, 1, {5, 5}},
        {{3, -3}, -1, -4, {12, -12}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Util::Scale::convert(c.v, c.from, c.to), c.expected) << c.from << " -> " << c.to;
    }
    EXPECT_EQ(Util::Scale::divide({7, -7}, 2), ivec2(3, -3));
    EXPECT_EQ(Util::Scale::multiply({3, 4}, -2), ivec2(1, 2));
    EXPECT_EQ(Util::Scale::multiply({3, 4}, 2), ivec2(6, 8));
}

TEST(Scale, FloatConversionUsesTheFactors) {
    EXPECT_EQ(Util::Scale::convertF({10.0f, 6.0f}, 2, -2), glm::vec2(40.0f, 24.0f));
    EXPECT_EQ(Util::Scale::divideF({7.0f, -7.0f}, 2), glm::vec2(3.5f, -3.5f));
    EXPECT_EQ(Util::Scale::multiplyF({3.0f, 4.0f}, -2), glm::vec2(1.5f, 2.0f));
}

TEST(Scale, AlignTowardZeroAndAlignDown) {
    EXPECT_EQ(Util::Scale::alignTowardZero(7, 4), 4);
    EXPECT_EQ(Util::Scale::alignTowardZero(-7, 4), -4);
    struct Case {
        ivec2 v, step, expected;
    };
    // A negative value already on a multiple moves one more step down, -8 with step 4 to -12,
    // while 0 and 8 stay.
    const Case cases[] = {
        {{5, -5}, {4, 4}, {4, -8}},
        {{0, -8}, {4, 4}, {0, -12}},
        {{-3, -4}, {2, 2}, {-4, -6}},
        {{8, 1}, {4, 2}, {8, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Util::Scale::alignDown(c.v, c.step), c.expected) << c.v.x << "," << c.v.y;
}

TEST(BoundingBox, DistanceIsZeroInsideAndEuclideanOutside) {
    const Util::BoundingBox box{{0.0f, 0.0f, 0.0f}, {1.0f, 2.0f, 3.0f}};
    // The results fit a centre at zero with half extents 1, 2 and 3, so y = -1 is inside. The next
    // point is 3 off in x and 4 in z, hence 5.
    EXPECT_FLOAT_EQ(box.distanceTo({0.5f, -1.0f, 2.9f}), 0.0f);
    EXPECT_FLOAT_EQ(box.distanceTo({4.0f, 0.0f, -7.0f}), 5.0f);
    EXPECT_FLOAT_EQ(box.distanceTo({0.0f, 5.0f, 0.0f}), 3.0f);
}

} // namespace
