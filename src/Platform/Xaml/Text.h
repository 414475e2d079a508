#pragma once

#include "Platform/Xaml/Geometry.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Xaml {

// A face read through the font provider, kept for the process (or until
// Fonts::Clear). Sizes are in pixels.
class Font {
public:
    Font(std::string family, std::vector<char> bytes, uint32_t faceIndex);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    bool IsValid() const { return face != nullptr; }
    const std::string& GetFamily() const { return family; }
    // Selects the size on the FreeType face; the atlas and layout share it.
    void* UseSize(float pixelSize);
    uint32_t GlyphIndex(uint32_t codePoint);
    float Advance(uint32_t glyph, float pixelSize);
    float Ascender(float pixelSize) const;
    float LineHeight(float pixelSize) const;

private:
    std::string family;
    std::vector<char> bytes;
    void* face = nullptr;
    float currentSize = 0;
    std::map<std::pair<uint32_t, int>, float> advances;
};

namespace Fonts {
// The face of a family through the installed font provider; null when the
// family is unknown or its file unreadable.
Font* Find(const std::string& family);
// The face that draws the character: the font itself when it has a glyph for
// it, else the first of the provider's fallback families that has one, else
// the font (its "missing" glyph). The glyph index comes back in `glyph`.
Font* FaceFor(Font& font, char32_t code, uint32_t& glyph);
void Clear();
} // namespace Fonts

enum class TextWrapping : int { NoWrap = 0, Wrap = 1, WrapWithOverflow = 2 };
enum class TextAlignment : int { Left = 0, Right = 1, Center = 2, Justify = 3 };
enum class TextTrimming : int { None = 0, CharacterEllipsis = 1 };

struct GlyphPlacement {
    uint32_t glyph;
    float x;
    float baseline;
    uint32_t line;
    // The face the glyph index belongs to: the layout's font or a fallback.
    Font* face = nullptr;
};

struct TextLayout {
    Font* font = nullptr;
    float fontSize = 0;
    std::vector<GlyphPlacement> glyphs;
    std::vector<float> lineWidths;
    Size extent;
};

struct TextFormat {
    float fontSize = 12;
    // Thousandths of an em added after each character.
    int characterSpacing = 0;
    TextWrapping wrapping = TextWrapping::NoWrap;
    TextAlignment alignment = TextAlignment::Left;
    // A line longer than the width ends in "…" where it still fits.
    TextTrimming trimming = TextTrimming::None;
};

// Lays text out in lines; wraps at spaces, or trims, when a width is given.
TextLayout LayoutText(const std::string& utf8, Font* font, const TextFormat& format, float maxWidth);
// Aligns the lines of a layout within a width (after layout found its extent).
void AlignText(TextLayout& layout, TextAlignment alignment, float width);

std::u32string DecodeUtf8(const std::string& text);

} // namespace Xaml
