#include "Platform/Kit/Font.h"

#include "Platform/Kit/FontFace.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace Kit {

namespace {

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// Family names to the font files Debian installs for them (below the
// TrueType folder unless the path is absolute).
const std::map<std::string, std::vector<std::string>>& families() {
    static const std::map<std::string, std::vector<std::string>> table = {
        {"dejavu sans", {"dejavu/DejaVuSans.ttf"}},
        {"dejavu sans mono", {"dejavu/DejaVuSansMono.ttf"}},
        {"dejavu serif", {"dejavu/DejaVuSerif.ttf"}},
        {"liberation sans", {"liberation2/LiberationSans-Regular.ttf", "liberation/LiberationSans-Regular.ttf"}},
        {"liberation serif", {"liberation2/LiberationSerif-Regular.ttf", "liberation/LiberationSerif-Regular.ttf"}},
        {"liberation mono", {"liberation2/LiberationMono-Regular.ttf", "liberation/LiberationMono-Regular.ttf"}},
        {"arial", {"liberation2/LiberationSans-Regular.ttf", "liberation/LiberationSans-Regular.ttf"}},
        {"helvetica", {"liberation2/LiberationSans-Regular.ttf", "liberation/LiberationSans-Regular.ttf"}},
        {"times new roman", {"liberation2/LiberationSerif-Regular.ttf", "liberation/LiberationSerif-Regular.ttf"}},
        {"courier new", {"liberation2/LiberationMono-Regular.ttf", "liberation/LiberationMono-Regular.ttf"}},
        // Chinese, Japanese and Korean; the collection's first face is the
        // Japanese cut, which draws the shared ideographs of all three.
        {"noto sans cjk", {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
                           "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc"}},
        // Emoji as outlines, which the text's FreeType path draws like any
        // letter (the colour emoji fonts are bitmaps it does not draw).
        {"symbola", {"ancient-scripts/Symbola_hint.ttf"}},
    };
    return table;
}

const std::filesystem::path fontRoot = "/usr/share/fonts/truetype";

} // namespace

std::filesystem::path Font::findFile(const std::string& family) {
    const auto found = families().find(lowered(family));
    if (found != families().end())
        for (const auto& relative : found->second)
            if (std::filesystem::exists(fontRoot / relative))
                return fontRoot / relative;
    throw FontException("no font file for \"" + family + "\"");
}

Font::Font(const std::string& name, float size) : Font(findFile(name), name, size) {}

Font Font::fromFile(const std::filesystem::path& file, float size) { return Font(file, file.stem().string(), size); }

Font::Font(const std::filesystem::path& file, const std::string& name, float size) : name(name), size(size) {
    if (!(size > 0.0f) || size > 1024.0f)
        throw FontException("font size " + std::to_string(size) + " is out of range");
    face = std::make_shared<Face>(file, size);
}

float Font::getAscent() const { return face->ascent; }
float Font::getDescent() const { return face->descent; }
float Font::getLineHeight() const { return face->lineHeight; }

std::vector<uint32_t> Font::getCodePoints() const {
    std::lock_guard lock(Face::mutex());
    std::vector<uint32_t> points;
    FT_UInt glyph = 0;
    for (FT_ULong code = FT_Get_First_Char(face->face, &glyph); glyph != 0;
         code = FT_Get_Next_Char(face->face, code, &glyph))
        points.push_back(uint32_t(code));
    return points;
}

} // namespace Kit
