#pragma once

#include <cstdint>
#include <map>
#include <tuple>

namespace Xaml {

class Font;

// Glyph coverage packed into one single-channel texture, in shelves. When it
// fills up it starts again empty: what a frame needs is added back.
class GlyphAtlas {
public:
    struct Glyph {
        float u0, v0, u1, v1;
        int left, top, width, height;
    };

    GlyphAtlas();
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // The glyph at a pixel size, outlined by `stroke` pixels when above zero;
    // null for glyphs that have no pixels.
    const Glyph* Get(Font& font, uint32_t glyph, int pixelSize, int stroke);
    unsigned GetTexture() const { return texture; }

private:
    using Key = std::tuple<const Font*, uint32_t, int, int>;
    void reset();

    static constexpr int size = 1024;
    unsigned texture = 0;
    int shelfX = 0, shelfY = 0, shelfHeight = 0;
    std::map<Key, Glyph> glyphs;
};

} // namespace Xaml
