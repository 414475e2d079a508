/*
 * Loads faces through the font provider and FreeType, and turns UTF-8 text into positioned glyphs.
 * Fonts::Find fills a cache of faces by family, and Fonts::FaceFor draws on it to choose a face
 * for a character. LayoutText decodes the text, gathers characters into lines while wrapping,
 * trims them and then writes out the placements, which AlignText can shift afterwards. The cache
 * owns the faces; layouts and the fallback table hold plain pointers into it, which are good only
 * until Fonts::Clear.
 */
#include "Platform/Xaml/Text.h"

#include "Platform/Xaml/GUI.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>

namespace Xaml {

namespace {

// Started once, on first use. When FreeType fails to start this stays null, and the Font
// constructor then leaves its face null.
FT_Library library() {
    static FT_Library instance = [] {
        FT_Library created = nullptr;
        if (FT_Init_FreeType(&created) != 0)
            return FT_Library(nullptr);
        return created;
    }();
    return instance;
}

// Font files are read whole; anything this large is not a UI font.
constexpr uint32_t maxFontBytes = 32u << 20;

std::map<std::string, std::unique_ptr<Font>>& cache() {
    static std::map<std::string, std::unique_ptr<Font>> fonts;
    return fonts;
}

// The fallback face and glyph of each character a font lacked (no face when
// none has it). Remembered: most text repeats the few characters it uses.
std::map<char32_t, std::pair<Font*, uint32_t>>& fallbackGlyphs() {
    static std::map<char32_t, std::pair<Font*, uint32_t>> found;
    return found;
}

} // namespace

// FreeType does not copy the memory it is given, so the face reads from the bytes member for as
// long as it lives. On failure the face stays null and IsValid tells the caller.
Font::Font(std::string family, std::vector<char> data, uint32_t faceIndex) : family(std::move(family)), bytes(std::move(data)) {
    FT_Face created = nullptr;
    if (library() && FT_New_Memory_Face(library(), reinterpret_cast<const FT_Byte*>(bytes.data()),
                                        static_cast<FT_Long>(bytes.size()), faceIndex, &created) == 0)
        face = created;
}

Font::~Font() {
    if (face)
        FT_Done_Face(static_cast<FT_Face>(face));
}

// The face is rounded to whole pixels, at least 1, while currentSize keeps the size asked for, so
// that asking again for 12.4 costs nothing although the face stands at 12.
void* Font::UseSize(float pixelSize) {
    if (face && pixelSize != currentSize) {
        FT_Set_Pixel_Sizes(static_cast<FT_Face>(face), 0, static_cast<FT_UInt>(std::max(1.0f, std::round(pixelSize))));
        currentSize = pixelSize;
    }
    return face;
}

uint32_t Font::GlyphIndex(uint32_t codePoint) {
    return face ? FT_Get_Char_Index(static_cast<FT_Face>(face), codePoint) : 0;
}

float Font::Advance(uint32_t glyph, float pixelSize) {
    // Advances are kept per quarter pixel of size: 12.5 becomes the key 50. A glyph that fails to
    // load is remembered too, with an advance of 0.
    const auto key = std::make_pair(glyph, static_cast<int>(std::round(pixelSize * 4)));
    if (auto found = advances.find(key); found != advances.end())
        return found->second;
    float advance = 0;
    // FreeType gives the advance in 64ths of a pixel, so 640 means 10 pixels. The size must be
    // selected before the glyph is loaded, as the face has one current size for all its users.
    if (auto f = static_cast<FT_Face>(UseSize(pixelSize)); f && FT_Load_Glyph(f, glyph, FT_LOAD_DEFAULT) == 0)
        advance = f->glyph->advance.x / 64.0f;
    advances[key] = advance;
    return advance;
}

// Scales from the font's design units, so no size has to be selected on the face: an ascender of
// 1900 at 2048 units per em and 16 pixels gives about 14.8. Without a face or a scale, a fixed
// share of the size is used.
float Font::Ascender(float pixelSize) const {
    auto f = static_cast<FT_Face>(face);
    return f && f->units_per_EM ? f->ascender * pixelSize / f->units_per_EM : pixelSize * 0.8f;
}

float Font::LineHeight(float pixelSize) const {
    auto f = static_cast<FT_Face>(face);
    return f && f->units_per_EM ? f->height * pixelSize / f->units_per_EM : pixelSize * 1.2f;
}

namespace Fonts {

// Failures are cached as null as well, so a missing family is asked of the provider once and not
// on every layout, until Clear empties the cache.
Font* Find(const std::string& family) {
    auto& fonts = cache();
    if (auto found = fonts.find(family); found != fonts.end())
        return found->second.get();
    Font* result = nullptr;
    if (FontProvider* provider = GUI::GetFontProvider()) {
        FontSource source = provider->MatchFont(Uri(), family.c_str(), FontWeight::Normal, FontStretch::Normal,
                                                FontStyle::Normal);
        if (source.file)
            if (auto bytes = source.file->ReadAll(maxFontBytes)) {
                auto font = std::make_unique<Font>(family, std::move(*bytes), source.faceIndex);
                if (font->IsValid())
                    result = font.get();
                else
                    GUI::Log(GUI::Error, "font '" + family + "' could not be read");
                fonts[family] = font->IsValid() ? std::move(font) : nullptr;
                return result;
            }
    }
    fonts[family] = nullptr;
    return nullptr;
}

// Characters below 0x20 are never sought in other fonts. A search that finds nothing is stored
// with a null face, which later calls answer with the font itself and glyph 0.
Font* FaceFor(Font& font, char32_t code, uint32_t& glyph) {
    glyph = font.GlyphIndex(code);
    if (glyph != 0 || code < 0x20)
        return &font;
    auto& found = fallbackGlyphs();
    if (auto known = found.find(code); known != found.end()) {
        if (!known->second.first)
            return &font;
        glyph = known->second.second;
        return known->second.first;
    }
    FontProvider* provider = GUI::GetFontProvider();
    for (const auto& family : provider ? provider->FallbackFamilies() : std::vector<std::string>{})
        if (Font* fallback = Find(family); fallback && fallback != &font)
            if (const uint32_t index = fallback->GlyphIndex(code)) {
                found[code] = {fallback, index};
                glyph = index;
                return fallback;
            }
    found[code] = {nullptr, 0};
    return &font;
}

// The fallback table points into the font cache, so both must be emptied together. Pointers handed
// out earlier by Find or FaceFor dangle afterwards.
void Clear() {
    fallbackGlyphs().clear();
    cache().clear();
}

} // namespace Fonts

std::u32string DecodeUtf8(const std::string& text) {
    std::u32string out;
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The high bits of the first byte give the length, and 0 marks a byte that cannot start a
        // character. Such a byte, or a sequence cut off by the end of the text, becomes U+FFFD and
        // decoding resumes at the next byte.
        int length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (length == 0 || i + length > text.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The mask keeps the payload of the first byte. For C3 A9 the length is 2, the mask 0x1F
        // leaves 3, and adding the six bits 0x29 gives 0xE9.
        char32_t code = length == 1 ? c : c & (0x7F >> length);
        for (int k = 1; k < length; ++k)
            code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        out.push_back(code);
        i += length;
    }
    return out;
}

TextLayout LayoutText(const std::string& utf8, Font* font, const TextFormat& format, float maxWidth) {
    TextLayout layout;
    layout.font = font;
    layout.fontSize = format.fontSize;
    if (!font)
        return layout;
    const float size = format.fontSize;
    const float spacing = format.characterSpacing * size / 1000.0f;
    const float lineHeight = font->LineHeight(size);
    const float ascender = font->Ascender(size);
    const bool wrap = format.wrapping != TextWrapping::NoWrap && std::isfinite(maxWidth);

    struct Item { uint32_t glyph; float advance; char32_t code; Font* face; };
    std::vector<std::vector<Item>> lines(1);
    std::vector<float> widths(1, 0.0f);
    // Index of the latest space in the current line; SIZE_MAX means there is none to break at.
    size_t lastSpace = SIZE_MAX;
    for (char32_t code : DecodeUtf8(utf8)) {
        if (code == '\n') {
            lines.emplace_back();
            widths.push_back(0);
            lastSpace = SIZE_MAX;
            continue;
        }
        uint32_t glyph = 0;
        Font* face = Fonts::FaceFor(*font, code, glyph);
        const float advance = face->Advance(glyph, size) + spacing;
        auto& line = lines.back();
        // Moves what follows the last space to a new line and drops that space. With advances of
        // 10 and a width of 45, the d of "ab cd" would reach 50, so "ab" stays at 20 and c starts
        // the next line, where d joins it. Without a space the line breaks right before the
        // character. A space itself never starts a break, and an empty line takes its character
        // however narrow the width.
        if (wrap && widths.back() + advance > maxWidth && !line.empty() && code != ' ') {
            std::vector<Item> carried;
            if (lastSpace != SIZE_MAX) {
                carried.assign(line.begin() + static_cast<long>(lastSpace) + 1, line.end());
                line.resize(lastSpace);
            }
            float width = 0;
            for (auto& item : line)
                width += item.advance;
            widths.back() = width;
            lines.push_back(std::move(carried));
            float carriedWidth = 0;
            for (auto& item : lines.back())
                carriedWidth += item.advance;
            widths.push_back(carriedWidth);
            lastSpace = SIZE_MAX;
        }
        if (code == ' ')
            lastSpace = lines.back().size();
        lines.back().push_back({glyph, advance, code, face});
        widths.back() += advance;
    }

    if (format.trimming == TextTrimming::CharacterEllipsis && std::isfinite(maxWidth))
        for (size_t l = 0; l < lines.size(); ++l) {
            if (widths[l] <= maxWidth)
                continue;
            uint32_t glyph = 0;
            Font* face = Fonts::FaceFor(*font, U'\u2026', glyph);
            const Item ellipsis{glyph, face->Advance(glyph, size) + spacing, U'\u2026', face};
            auto& line = lines[l];
            // Makes room before the ellipsis goes on: at width 50 a line of 70 with an ellipsis of
            // 10 is cut back to 40. Spaces before the ellipsis go too, and if nothing fits the
            // ellipsis is left alone.
            while (!line.empty() && (widths[l] + ellipsis.advance > maxWidth || line.back().code == ' ')) {
                widths[l] -= line.back().advance;
                line.pop_back();
            }
            line.push_back(ellipsis);
            widths[l] += ellipsis.advance;
        }

    float y = ascender;
    for (size_t l = 0; l < lines.size(); ++l) {
        float x = 0;
        for (auto& item : lines[l]) {
            // A space moves x on but gets no placement, so the glyph list can be shorter than the
            // text.
            if (item.code != ' ')
                layout.glyphs.push_back({item.glyph, x, y, static_cast<uint32_t>(l), item.face});
            x += item.advance;
        }
        layout.extent.width = std::max(layout.extent.width, widths[l]);
        y += lineHeight;
    }
    layout.extent.height = lineHeight * static_cast<float>(lines.size());
    layout.lineWidths = widths;
    return layout;
}

// Expects glyphs where LayoutText put them, since the shift is added to x. A line of 60 in a width
// of 100 moves by 20 when centred and by 40 when right-aligned; Left and Justify stay as laid out.
void AlignText(TextLayout& layout, TextAlignment alignment, float width) {
    if (alignment != TextAlignment::Center && alignment != TextAlignment::Right)
        return;
    for (auto& glyph : layout.glyphs) {
        const float spare = width - layout.lineWidths[glyph.line];
        glyph.x += alignment == TextAlignment::Center ? spare / 2 : spare;
    }
}

} // namespace Xaml
