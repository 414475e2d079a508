// A line wider than its block ends in "…" inside it when the block trims.
#include "Platform/Xaml/Text.h"
#include "XamlTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using namespace Xaml;

// Gives the same font file for any family, weight, stretch or style asked for, and names no
// fallback families, so the widths below come from one known font.
class DejaVuProvider : public FontProvider {
public:
    FontSource MatchFont(const Uri&, const char*, FontWeight, FontStretch, FontStyle) override {
        const std::filesystem::path file = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        return {file.filename().string(), MakePtr<MemoryStream>(XamlTest::readFile(file)), 0};
    }
    bool FamilyExists(const Uri&, const char*) override { return true; }
    std::vector<std::string> FallbackFamilies() override { return {}; }
};

TEST(XamlTextTrimming, ALineWiderThanTheWidthEndsInAnEllipsisInsideIt) {
    auto provider = MakePtr<DejaVuProvider>();
    GUI::SetFontProvider(provider);
    Font* font = Fonts::Find("Text");
    ASSERT_NE(font, nullptr);
    TextFormat trimmed;
    trimmed.fontSize = 24;
    trimmed.trimming = TextTrimming::CharacterEllipsis;
    const std::string longName(120, 'W');
    // Glyph 0 is what a font uses for a character it lacks. Were the ellipsis missing, comparing
    // the last glyph with it would prove nothing, so the test stops there.
    const uint32_t ellipsis = font->GlyphIndex(U'\u2026');
    ASSERT_NE(ellipsis, 0u);
    struct Case {
        const char* name;
        std::string text;
        float width;
        bool cut;
    };
    const Case cases[] = {
        {"a name that fits", "Island", 400, false},
        {"120 letters in 400 units", longName, 400, true},
        {"the same with no width to fit", longName, INFINITY, false},
        {"no width at all leaves the ellipsis alone", "Wide river delta", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TextLayout plain = LayoutText(c.text, font, TextFormat{.fontSize = 24}, c.width);
        const TextLayout layout = LayoutText(c.text, font, trimmed, c.width);
        // back() on an empty list is undefined, so an empty layout has to end the test here.
        ASSERT_FALSE(layout.glyphs.empty());
        EXPECT_EQ(layout.glyphs.back().glyph == ellipsis, c.cut);
        if (!c.cut) {
            // Where the text fits, trimming must change nothing: the count is that of the
            // untrimmed layout.
            EXPECT_EQ(layout.glyphs.size(), plain.glyphs.size());
            continue;
        }
        EXPECT_LT(layout.glyphs.size(), plain.glyphs.size());
        // At width 0 even the lone ellipsis is wider than the line, so the bound is checked only
        // for positive widths.
        if (c.width > 0)
            EXPECT_LE(layout.lineWidths[0], c.width);
    }
    // Measured at the width of "Wide riv": the ellipsis takes the place of what no longer fits.
    const float wideRiv = LayoutText("Wide riv", font, TextFormat{.fontSize = 24}, INFINITY).lineWidths[0];
    const TextLayout cut = LayoutText("Wide river delta", font, trimmed, wideRiv);
    EXPECT_LE(cut.lineWidths[0], wideRiv);
    EXPECT_EQ(cut.glyphs.back().glyph, ellipsis);
    // Four letters and the ellipsis make five glyphs, the least that still shows the whole first
    // word.
    EXPECT_GE(cut.glyphs.size(), 5u) << "\"Wide\" and a letter or more stay";
    // The provider was set for the GUI as a whole, so it is taken out again rather than left for
    // later tests.
    GUI::SetFontProvider(nullptr);
}

} // namespace
