/*
 * Lays out and renders short strings with TextBox and checks the measured sizes and the pixels
 * that come out. Each test builds a Font first, then chains settings on a TextBox and ends with
 * measure() for the size or render() for a surface. Expected heights are multiples of the line
 * height, while widths and ink positions are checked with limits or tolerances. The fonts are
 * looked up by family name, so the results depend on what the machine can supply.
 */
#include "Platform/Kit/TextBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using Kit::Font;
using Kit::TextBox;

// Columns (first, last) holding any pixel brighter than the background.
std::pair<int, int> inkColumns(const Kit::Surface8u& surface) {
    // These starting values lie outside the surface on opposite sides, so a surface without ink
    // returns {width, -1}, with first greater than last.
    int first = surface.getWidth(), last = -1;
    for (int y = 0; y < surface.getHeight(); ++y)
        for (int x = 0; x < surface.getWidth(); ++x)
            if (surface.getData(x, y)[0] > 128) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return {first, last};
}

TEST(TextBoxTest, RendersTextInColourOverTheBackground) {
    const Font font("DejaVu Sans", 24.0f);
    const auto surface = TextBox()
                             .text("Hello")
                             .font(font)
                             .color({1, 1, 1, 1})
                             .backgroundColor({0.3f, 0.3f, 0.3f, 1})
                             .render();
    // The same text and font are measured without rendering; the surface must be this width
    // rounded up to whole pixels.
    const glm::vec2 measured = TextBox().text("Hello").font(font).measure();
    EXPECT_EQ(surface.getWidth(), int(std::ceil(measured.x)));
    EXPECT_FLOAT_EQ(measured.y, font.getLineHeight());
    EXPECT_GT(measured.x, 40.0f);
    EXPECT_EQ(surface.getData(0, 0)[0], 77); // 0.3 of 255
    // Counts pixels at full red, which only glyph interiors covered completely by the white text
    // can reach over a background of 77.
    int white = 0;
    for (int y = 0; y < surface.getHeight(); ++y)
        for (int x = 0; x < surface.getWidth(); ++x)
            white += surface.getData(x, y)[0] == 255;
    EXPECT_GT(white, 30);
}

TEST(TextBoxTest, WrapsAtSpacesToTheBoxWidthAndAtLineFeeds) {
    const Font font("Liberation Sans", 20.0f);
    const float oneLine = TextBox().text("alpha beta gamma").font(font).measure().y;
    // A height of 0 does not limit the text: three words in 70 pixels still measure three lines
    // high.
    const glm::vec2 narrow = TextBox().text("alpha beta gamma").font(font).size(70, 0).measure();
    EXPECT_FLOAT_EQ(narrow.y, 3.0f * oneLine);
    EXPECT_LE(narrow.x, 70.0f);
    EXPECT_FLOAT_EQ(TextBox().text("a\nb").font(font).measure().y, 2.0f * oneLine);
    // A word wider than the box keeps a line of its own instead of looping.
    EXPECT_FLOAT_EQ(TextBox().text("unbreakable").font(font).size(5, 0).measure().y, oneLine);
}

TEST(TextBoxTest, AlignmentPlacesTheLineInTheBox) {
    const Font font("DejaVu Sans", 16.0f);
    // One box serves all three renders; only the alignment changes between them, so differences in
    // ink position come from it alone.
    auto box = TextBox().text("ab").font(font).size(200, 30).color({1, 1, 1, 1}).backgroundColor({0, 0, 0, 1});
    const auto [leftFirst, leftLast] = inkColumns(box.alignment(TextBox::Alignment::LEFT).render());
    const auto [centreFirst, centreLast] = inkColumns(box.alignment(TextBox::Alignment::CENTER).render());
    const auto [rightFirst, rightLast] = inkColumns(box.alignment(TextBox::Alignment::RIGHT).render());
    EXPECT_LT(leftFirst, 4);
    // The middle of the ink should sit at half of the 200 pixel width, give or take 4 for the side
    // bearings of the glyphs.
    EXPECT_NEAR((centreFirst + centreLast) / 2.0, 100.0, 4.0);
    EXPECT_GT(rightLast, 194);
}

TEST(TextBoxTest, FontsByFamilyAndTheirCodePoints) {
    EXPECT_NO_THROW(Font("Times New Roman", 32.0f));
    EXPECT_THROW(Font("No Such Family", 12.0f), Kit::FontException);
    EXPECT_THROW(Font("DejaVu Sans", 0.0f), Kit::FontException);
    const auto points = Font("DejaVu Sans", 12.0f).getCodePoints();
    // A binary search also demands that the code points come back in ascending order.
    EXPECT_TRUE(std::binary_search(points.begin(), points.end(), uint32_t('A')));
    EXPECT_TRUE(std::binary_search(points.begin(), points.end(), uint32_t(0x00E9)));
}

TEST(TextBoxTest, BrokenUtf8StillRenders) {
    const Font font("DejaVu Sans", 12.0f);
    // 0xC3 opens a two-byte sequence that the string then ends without; 0xFF and 0xFE below can
    // never occur in UTF-8.
    EXPECT_GT(TextBox().text("ok \xC3").font(font).measure().x, 0.0f);
    EXPECT_GT(TextBox().text("\xFF\xFE").font(font).render().getWidth(), 0);
}

} // namespace
