/*
 * Draws glyphs with FreeType once and packs them into a single one-channel texture for reuse. Get
 * looks in the map first, and on a miss renders the glyph, finds it a place and uploads it. Places
 * are handed out left to right on shelves stacked down the texture; when no shelf is left,
 * everything is dropped and packing starts again. The methods need a current OpenGL context, and a
 * pointer from Get holds only until a later call empties the atlas.
 */
#include "Platform/Xaml/Render/GlyphAtlas.h"

#include "Platform/Xaml/Text.h"

#include <epoxy/gl.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <vector>

namespace Xaml {

GlyphAtlas::GlyphAtlas() {
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, size, size, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    reset();
}

GlyphAtlas::~GlyphAtlas() { glDeleteTextures(1, &texture); }

void GlyphAtlas::reset() {
    glyphs.clear();
    shelfX = shelfY = shelfHeight = 0;
    // The old pixels are cleared as well as the map, so that the gaps between new glyphs are empty
    // and not filled with remains.
    std::vector<unsigned char> zero(static_cast<size_t>(size) * size, 0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, size, size, GL_RED, GL_UNSIGNED_BYTE, zero.data());
}

const GlyphAtlas::Glyph* GlyphAtlas::Get(Font& font, uint32_t index, int pixelSize, int stroke) {
    const Key key{&font, index, pixelSize, stroke};
    // A stored width of 0 marks a glyph without pixels, such as a space, so it is not rendered
    // again at each request.
    if (auto found = glyphs.find(key); found != glyphs.end())
        return found->second.width ? &found->second : nullptr;

    auto face = static_cast<FT_Face>(font.UseSize(static_cast<float>(pixelSize)));
    if (!face || FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0)
        return nullptr;
    FT_Glyph glyph = nullptr;
    if (FT_Get_Glyph(face->glyph, &glyph) != 0)
        return nullptr;
    if (stroke > 0) {
        FT_Stroker stroker = nullptr;
        FT_Stroker_New(face->glyph->library, &stroker);
        // FreeType measures the radius in 64ths of a pixel, so a stroke of 3 is passed as 192.
        FT_Stroker_Set(stroker, stroke * 64, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
        // The 0 selects the outer border, which gives the glyph's shape grown by the stroke, and
        // the 1 frees the old glyph as the new one takes its place.
        FT_Glyph_StrokeBorder(&glyph, stroker, 0, 1);
        FT_Stroker_Done(stroker);
    }
    Glyph placed{};
    if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0) {
        auto bitmap = reinterpret_cast<FT_BitmapGlyph>(glyph);
        const int w = static_cast<int>(bitmap->bitmap.width), h = static_cast<int>(bitmap->bitmap.rows);
        // A glyph too big for an empty atlas must be stopped here, or the reset and retry below
        // would never end.
        if (w > 0 && h > 0 && w + 2 <= size && h + 2 <= size) {
            // If size were 100, a glyph 12 wide at shelfX 90 would need 103, so it starts a new
            // shelf one pixel below the tallest glyph of the old one.
            if (shelfX + w + 1 > size) {
                shelfX = 0;
                shelfY += shelfHeight + 1;
                shelfHeight = 0;
            }
            if (shelfY + h + 1 > size) {
                // The glyph is freed before the retry, which renders it afresh. The retry finds an
                // empty atlas, where the glyph is sure to fit.
                FT_Done_Glyph(glyph);
                reset();
                return Get(font, index, pixelSize, stroke);
            }
            // Rows in the bitmap are pitch bytes apart, which can be more than the width, so they
            // are copied into a tightly packed block.
            std::vector<unsigned char> rows(static_cast<size_t>(w) * h);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    rows[static_cast<size_t>(y) * w + x] = bitmap->bitmap.buffer[y * bitmap->bitmap.pitch + x];
            glBindTexture(GL_TEXTURE_2D, texture);
            // Packed rows may have any width, while OpenGL by default expects them to start at
            // multiples of 4 bytes.
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexSubImage2D(GL_TEXTURE_2D, 0, shelfX, shelfY, w, h, GL_RED, GL_UNSIGNED_BYTE, rows.data());
            placed = {static_cast<float>(shelfX) / size, static_cast<float>(shelfY) / size,
                      static_cast<float>(shelfX + w) / size, static_cast<float>(shelfY + h) / size,
                      bitmap->left, bitmap->top, w, h};
            // The spare pixel keeps linear filtering from mixing in the edge of the next glyph.
            shelfX += w + 1;
            shelfHeight = std::max(shelfHeight, h);
        }
    }
    FT_Done_Glyph(glyph);
    glyphs[key] = placed;
    return placed.width ? &glyphs[key] : nullptr;
}

} // namespace Xaml
