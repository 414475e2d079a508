// The picture comparison that checks a new way of drawing a frame against the
// pictures the old one drew.
#include "Support/PictureDifference.h"
#include "Support/TempFolder.h"

#include "Platform/Kit/ImageIo.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using TestSupport::comparePictures;
using TestSupport::PictureDifference;

namespace {

// With eight pixels, one changed pixel is a share of 1 / 8 = 0.125, which a double holds exactly.
constexpr int width = 4, height = 2;
constexpr double pixels = width * height;

// A small picture with a different colour at every pixel, away from 0 and 255
// so that either way of moving a channel stays in range.
Kit::Surface8u picture(bool alpha) {
    Kit::Surface8u surface(width, height, alpha);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = surface.getData(x, y);
            // Red runs from 40 to 100, green is 60 or 90 and blue runs from 100 to 140, so the
            // colour changes made below, 30 levels at most, cannot wrap a byte.
            p[0] = std::uint8_t(40 + 20 * x);
            p[1] = std::uint8_t(60 + 30 * y);
            p[2] = std::uint8_t(100 + 10 * (x + y));
            // Opaque alpha equals the 255 that the comparison assumes for a picture without alpha,
            // so the two kinds start out equal.
            if (alpha)
                p[3] = 255;
        }
    return surface;
}

using Change = std::function<void(Kit::Surface8u&)>;

// The arguments are captured by value because the change is stored in the table and runs long
// after this call returns. Levels may be negative.
Change addToChannel(int x, int y, int channel, int levels) {
    return [=](Kit::Surface8u& s) { s.getData(x, y)[channel] = std::uint8_t(s.getData(x, y)[channel] + levels); };
}

// Subtracts rather than adds because alpha is among the channels moved: 255 + 3 would wrap to 2
// and look like a difference of 253.
Change everyChannel(int levels) {
    return [=](Kit::Surface8u& s) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < s.getPixelInc(); ++c)
                    s.getData(x, y)[c] = std::uint8_t(s.getData(x, y)[c] - levels);
    };
}

// One row of the table: which pictures have alpha, how the second is altered, and the three
// figures the comparison must then give at its default tolerance.
struct Case {
    std::string name;
    bool firstAlpha, secondAlpha;
    Change change; // applied to the second picture
    double meanLevels;
    double changedShare;
    int largestLevels;
};

// The expected means divide by pixels times channels compared: 4 * 8 = 32 where either picture has
// alpha, 3 * 8 = 24 where neither has. The rows off by 4 and by 5 stand on either side of the
// default tolerance.
const std::vector<Case> cases{
    {"equal", true, true, [](Kit::Surface8u&) {}, 0.0, 0.0, 0},
    {"one pixel off by 5", true, true, addToChannel(1, 0, 0, 5), 5.0 / (4 * pixels), 1.0 / pixels, 5},
    {"one pixel off by the tolerance", true, true, addToChannel(2, 1, 1, 4), 4.0 / (4 * pixels), 0.0, 4},
    {"all off by 3", true, true, everyChannel(3), 3.0, 0.0, 3},
    {"all off by 5", true, true, everyChannel(5), 5.0, 1.0, 5},
    {"two channels of a pixel, the larger counts", true, true,
     [](Kit::Surface8u& s) {
         // Both differences enter the mean, 2 + 9 = 11, but only the 9 is the largest, and the
         // pixel counts as changed once.
         addToChannel(3, 1, 0, 2)(s);
         addToChannel(3, 1, 2, 9)(s);
     },
     11.0 / (4 * pixels), 1.0 / pixels, 9},
    {"alpha alone", true, true, addToChannel(0, 0, 3, -10), 10.0 / (4 * pixels), 1.0 / pixels, 10},
    {"without alpha", false, false, addToChannel(0, 1, 2, 6), 6.0 / (3 * pixels), 1.0 / pixels, 6},
    {"without alpha against opaque", false, true, [](Kit::Surface8u&) {}, 0.0, 0.0, 0},
    {"without alpha against see-through", false, true, addToChannel(2, 0, 3, -55), 55.0 / (4 * pixels),
     1.0 / pixels, 55},
};

class PictureDifferenceCases : public ::testing::TestWithParam<Case> {};

TEST_P(PictureDifferenceCases, MeasuresHowFarThePicturesAreApart) {
    const Case& c = GetParam();
    const Kit::Surface8u first = picture(c.firstAlpha);
    Kit::Surface8u second = picture(c.secondAlpha);
    c.change(second);
    const PictureDifference difference = comparePictures(first, second);
    EXPECT_DOUBLE_EQ(difference.meanLevels, c.meanLevels);
    EXPECT_DOUBLE_EQ(difference.changedShare, c.changedShare);
    EXPECT_EQ(difference.largestLevels, c.largestLevels);
    // Either way round gives the same figures.
    const PictureDifference back = comparePictures(second, first);
    EXPECT_DOUBLE_EQ(back.meanLevels, c.meanLevels);
    EXPECT_DOUBLE_EQ(back.changedShare, c.changedShare);
}

// GoogleTest takes only letters, digits and underscores in these names, so "all off by 3" becomes
// all_off_by_3. Two cases must not become the same name, since the names have to be unique.
INSTANTIATE_TEST_SUITE_P(Pictures, PictureDifferenceCases, ::testing::ValuesIn(cases), [](const auto& info) {
    std::string name;
    // The cast matters because isalnum is undefined for a negative char.
    for (const char ch : info.param.name)
        name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
});

TEST(PictureDifference, MarksTheChangedPixelsRedAndDimsTheRest) {
    const Kit::Surface8u first = picture(true);
    Kit::Surface8u second = first;
    // Green at (1, 1) goes from 90 to 110, so the mark's red must be 128 + 20 = 148.
    addToChannel(1, 1, 1, 20)(second);
    const PictureDifference difference = comparePictures(first, second);
    ASSERT_EQ(difference.picture.getWidth(), width);
    ASSERT_EQ(difference.picture.getHeight(), height);
    const std::uint8_t* changed = difference.picture.getData(1, 1);
    EXPECT_EQ(int(changed[0]), 148);
    EXPECT_EQ(int(changed[1]), 0);
    EXPECT_EQ(int(changed[2]), 0);
    // The untouched pixel (2, 0) is 80, 60, 120 and must show as 20, 15, 30.
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(int(difference.picture.getData(2, 0)[c]), first.getData(2, 0)[c] / 4);
}

// Width and height are each wrong once on their own. The two empty pictures agree in size, so only
// the check for emptiness can refuse them.
TEST(PictureDifference, RefusesPicturesOfDifferentSizesOrNone) {
    const Kit::Surface8u small = picture(true);
    EXPECT_THROW(comparePictures(small, Kit::Surface8u(width + 1, height, true)), std::invalid_argument);
    EXPECT_THROW(comparePictures(small, Kit::Surface8u(width, height + 1, true)), std::invalid_argument);
    EXPECT_THROW(comparePictures(Kit::Surface8u(), Kit::Surface8u()), std::invalid_argument);
}

TEST(PictureDifference, ComparesPictureFilesAndWritesTheDifference) {
    TempFolder folder;
    Kit::Surface8u second = picture(true);
    addToChannel(3, 0, 0, 30)(second);
    Kit::writeImage(folder / "old.png", picture(true));
    Kit::writeImage(folder / "new.png", second);
    // Nothing has made the "differences" folder yet, so the write succeeds only if the comparison
    // makes it first.
    const auto written = folder / "differences" / "old_new.png";
    const PictureDifference difference =
        TestSupport::comparePictureFiles(folder / "old.png", folder / "new.png", written);
    EXPECT_DOUBLE_EQ(difference.changedShare, 1.0 / pixels);
    const Kit::Surface8u read = Kit::loadImage8u(written);
    ASSERT_EQ(read.getWidth(), width);
    ASSERT_EQ(read.getHeight(), height);
    // PNG loses nothing, so the red of 128 + 30 = 158 reads back exactly.
    EXPECT_EQ(int(read.getData(3, 0)[0]), 158);
    EXPECT_EQ(int(read.getData(3, 0)[1]), 0);
}

} // namespace
