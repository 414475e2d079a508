// Characters the text's font lacks are drawn by the provider's fallback
// families, each opened only when such a character first comes up.
#include "Platform/Xaml/Text.h"
#include "XamlTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

using namespace Xaml;

const std::filesystem::path wideFont = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

// "Text" is DejaVu Sans (Latin, Greek, Cyrillic); the fallbacks are a family
// whose file is missing, then Noto Sans CJK. Counts what it is asked for.
class FallbackProvider : public FontProvider {
public:
    std::map<std::string, int> asked;

    FontSource MatchFont(const Uri&, const char* family, FontWeight, FontStretch, FontStyle) override {
        ++asked[family];
        const std::string name = family;
        const std::filesystem::path file = name == "Text"   ? "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
                                           : name == "Wide" ? wideFont
                                                            : "";
        if (file.empty())
            return {};
        return {file.filename().string(), MakePtr<MemoryStream>(XamlTest::readFile(file)), 0};
    }
    bool FamilyExists(const Uri&, const char*) override { return true; }
    std::vector<std::string> FallbackFamilies() override { return {"Missing", "Wide"}; }
};

enum class Drawn { ByTheFont, ByAFallback, Missing };

struct FallbackCase {
    const char* text;
    std::vector<Drawn> glyphs;
    // Whether the wide family has been opened once this text is laid out.
    bool wideOpened;
};

TEST(XamlTextFallback, CharactersTheFontLacksComeFromTheFirstFallbackThatHasThem) {
    if (!std::filesystem::exists(wideFont))
        GTEST_SKIP() << "fonts-noto-cjk is not installed (scripts/setup.sh installs it)";
    auto provider = MakePtr<FallbackProvider>();
    GUI::SetFontProvider(provider);
    Font* font = Fonts::Find("Text");
    ASSERT_NE(font, nullptr);
    const FallbackCase cases[] = {
        // Latin and Greek are the font's own: no fallback is opened for them.
        {"Ab Ωm", {Drawn::ByTheFont, Drawn::ByTheFont, Drawn::ByTheFont, Drawn::ByTheFont}, false},
        {"世a界", {Drawn::ByAFallback, Drawn::ByTheFont, Drawn::ByAFallback}, true},
        // What no face has keeps the font's missing-glyph box.
        {"\U0010FFFD", {Drawn::Missing}, true},
        {"日本", {Drawn::ByAFallback, Drawn::ByAFallback}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const TextLayout layout = LayoutText(c.text, font, TextFormat{}, INFINITY);
        ASSERT_EQ(layout.glyphs.size(), c.glyphs.size());
        for (size_t i = 0; i < c.glyphs.size(); ++i) {
            const auto& glyph = layout.glyphs[i];
            ASSERT_NE(glyph.face, nullptr);
            switch (c.glyphs[i]) {
            case Drawn::ByTheFont: EXPECT_TRUE(glyph.face == font && glyph.glyph != 0) << i; break;
            case Drawn::ByAFallback:
                EXPECT_TRUE(glyph.face != font && glyph.glyph != 0) << i;
                EXPECT_GT(glyph.face->Advance(glyph.glyph, 12), 0) << i;
                break;
            case Drawn::Missing: EXPECT_TRUE(glyph.face == font && glyph.glyph == 0) << i; break;
            }
        }
        EXPECT_EQ(provider->asked["Wide"], c.wideOpened ? 1 : 0) << "the wide family is opened once, when needed";
    }
    EXPECT_EQ(provider->asked["Missing"], 1) << "a family that cannot be opened is not asked for again";
    GUI::SetFontProvider(nullptr);
}

} // namespace
