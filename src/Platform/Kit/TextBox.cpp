/*
 * Turns UTF-8 text into wrapped lines and paints them into an RGBA surface with FreeType. The text
 * is decoded to code points, layout() splits them into lines with their widths, and measure() and
 * render() both start from those lines, so their sizes agree. Layout and painting share
 * advanceOf(), which keeps the pen in step with the measured widths. The FreeType face is shared
 * state: both layout() and render() hold the face mutex while they use it.
 */
#include "Platform/Kit/TextBox.h"

#include "Platform/Kit/FontFace.h"

#include <algorithm>
#include <cmath>

namespace Kit {

namespace {

// Invalid or truncated sequences become U+FFFD rather than being skipped
// silently or read past the end.
std::u32string decodeUtf8(const std::string& text) {
    std::u32string out;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
        // Length 0 means the byte cannot start a sequence; the second test catches a sequence cut
        // off by the end of the text.
        if (length == 0 || i + length > text.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for lengths 2 to 4. For C3
        // A9, C3 gives 3, and 3 << 6 | 0x29 is 0xE9.
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        bool valid = true;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = valid && (next >> 6) == 2;
            code = (code << 6) | (next & 0x3F);
        }
        out.push_back(valid ? code : 0xFFFD);
        // After a bad sequence only the lead is skipped, so a valid character that follows it
        // directly is still decoded.
        i += valid ? length : 1;
    }
    return out;
}

// Gives the pen movement for a glyph, kerning against the previous character included, in pixels
// (FreeType counts in 64ths). It also loads the glyph into the face's single slot, which render()
// relies on. The caller must hold the face mutex; a previous of 0 means the start of a line.
float advanceOf(FT_Face face, char32_t code, char32_t previous) {
    const FT_UInt glyph = FT_Get_Char_Index(face, code);
    float kerning = 0.0f;
    if (previous && FT_HAS_KERNING(face)) {
        FT_Vector delta{};
        FT_Get_Kerning(face, FT_Get_Char_Index(face, previous), glyph, FT_KERNING_DEFAULT, &delta);
        kerning = float(delta.x) / 64.0f;
    }
    if (FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT) != 0)
        return kerning;
    return kerning + float(face->glyph->advance.x) / 64.0f;
}

float widthOf(FT_Face face, const std::u32string& text) {
    float width = 0.0f;
    char32_t previous = 0;
    for (char32_t code : text) {
        width += advanceOf(face, code, previous);
        previous = code;
    }
    return width;
}

// Adding 0.5 before the truncating cast rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128.
uint8_t toByte(float value) { return uint8_t(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f); }

} // namespace

const Font& TextBox::getFont() const {
    if (!typeface)
        throw FontException("the text box has no font");
    return *typeface;
}

std::vector<TextBox::Line> TextBox::layout() const {
    const Font& font = getFont();
    std::lock_guard lock(Font::Face::mutex());
    FT_Face face = font.getFace()->face;
    // An infinite width makes the wrap test below never true, so an unset box breaks at line feeds
    // alone.
    const float wrapWidth = boxSize.x > 0 ? float(boxSize.x) : INFINITY;
    std::vector<Line> lines;
    const std::u32string text = decodeUtf8(content);
    size_t start = 0;
    // The <= lets an empty last paragraph through: empty text gives one empty line, and "a\n"
    // gives two.
    while (start <= text.size()) {
        const size_t end = std::min(text.find(U'\n', start), text.size());
        const std::u32string paragraph = text.substr(start, end - start);
        // Greedy wrapping: words join a line while it fits; a lone word too
        // wide for the box keeps a line of its own.
        std::u32string line;
        size_t at = 0;
        while (at <= paragraph.size()) {
            const size_t space = std::min(paragraph.find(U' ', at), paragraph.size());
            const std::u32string word = paragraph.substr(at, space - at);
            // Spaces at the start of a paragraph drop out because the line is still empty, while
            // runs of spaces inside a line are kept.
            const std::u32string joined = line.empty() ? word : line + U' ' + word;
            if (!line.empty() && widthOf(face, joined) > wrapWidth) {
                lines.push_back({line, widthOf(face, line)});
                line = word;
            } else {
                line = joined;
            }
            at = space + 1;
        }
        lines.push_back({line, widthOf(face, line)});
        start = end + 1;
    }
    return lines;
}

glm::vec2 TextBox::measure() const {
    const auto lines = layout();
    float width = 0.0f;
    for (const auto& line : lines)
        width = std::max(width, line.width);
    return {width, float(lines.size()) * getFont().getLineHeight()};
}

Surface8u TextBox::render() const {
    // layout() takes the face mutex itself and releases it on return, so it has to run before the
    // lock further down.
    const auto lines = layout();
    const Font& font = getFont();
    float measuredWidth = 0.0f;
    for (const auto& line : lines)
        measuredWidth = std::max(measuredWidth, line.width);
    // Rounding up keeps the last partial pixel, 120.2 becoming 121, and the minimum of 1 gives
    // empty text a surface too.
    const int width = boxSize.x > 0 ? boxSize.x : std::max(1, int(std::ceil(measuredWidth)));
    const int height =
        boxSize.y > 0 ? boxSize.y : std::max(1, int(std::ceil(float(lines.size()) * font.getLineHeight())));
    Surface8u surface(width, height, true);
    const uint8_t fill[4] = {toByte(background.r), toByte(background.g), toByte(background.b), toByte(background.a)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            std::copy(fill, fill + 4, surface.getData(x, y));

    std::lock_guard lock(Font::Face::mutex());
    FT_Face face = font.getFace()->face;
    float baseline = font.getAscent();
    for (const auto& line : lines) {
        // A line of 150 in a width of 200 starts at 25 when centred and 50 when right-aligned. A
        // line wider than the surface starts at a negative pen and is clipped below.
        float penX = align == Alignment::LEFT     ? 0.0f
                     : align == Alignment::CENTER ? (float(width) - line.width) * 0.5f
                                                  : float(width) - line.width;
        char32_t previous = 0;
        for (char32_t code : line.text) {
            const float advance = advanceOf(face, code, previous);
            previous = code;
            if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
                const FT_Bitmap& bitmap = face->glyph->bitmap;
                // The advance already holds the kerning; the glyph starts at the pen.
                const int left = int(std::lround(penX + advance - float(face->glyph->advance.x) / 64.0f)) +
                                 face->glyph->bitmap_left;
                // bitmap_top counts upwards from the baseline while rows count downwards, hence
                // the subtraction.
                const int top = int(std::lround(baseline)) - face->glyph->bitmap_top;
                for (unsigned row = 0; row < bitmap.rows; ++row)
                    for (unsigned column = 0; column < bitmap.width; ++column) {
                        const int x = left + int(column), y = top + int(row);
                        if (x < 0 || y < 0 || x >= width || y >= height)
                            continue;
                        // The glyph's grey value times the text's alpha is the share of text
                        // colour in this pixel.
                        const float coverage = bitmap.buffer[row * bitmap.pitch + column] / 255.0f * textColor.a;
                        uint8_t* pixel = surface.getData(x, y);
                        for (int c = 0; c < 3; ++c)
                            pixel[c] = toByte(pixel[c] / 255.0f * (1.0f - coverage) + textColor[c] * coverage);
                        // Alpha accumulates: an opaque pixel stays at 255, and a clear one takes
                        // the coverage. Over the default clear background the colour is therefore
                        // already multiplied by alpha.
                        pixel[3] = toByte(pixel[3] / 255.0f * (1.0f - coverage) + coverage);
                    }
            }
            penX += advance;
        }
        baseline += font.getLineHeight();
    }
    return surface;
}

} // namespace Kit
