#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Kit {

class FontException : public std::runtime_error {
public:
    explicit FontException(const std::string& what) : std::runtime_error(what) {}
};

// A typeface at a pixel size, loaded with FreeType. Fonts are named by family
// ("DejaVu Sans", "Liberation Serif"; the common Windows names map to their
// metric twins: "Times New Roman" to Liberation Serif, "Arial" to Liberation
// Sans, "Courier New" to Liberation Mono) or given as a font file.
class Font {
public:
    Font(const std::string& name, float size);
    static Font fromFile(const std::filesystem::path& file, float size);

    const std::string& getName() const { return name; }
    float getSize() const { return size; }
    // Baseline to top, baseline to bottom (positive), and baseline to baseline, in pixels.
    float getAscent() const;
    float getDescent() const;
    float getLineHeight() const;
    // Every code point the font has a glyph for, ascending.
    std::vector<uint32_t> getCodePoints() const;

    // The font file a family name resolves to; throws FontException when none is installed.
    static std::filesystem::path findFile(const std::string& family);

    struct Face;
    const std::shared_ptr<Face>& getFace() const { return face; }

private:
    Font(const std::filesystem::path& file, const std::string& name, float size);

    std::string name;
    float size;
    std::shared_ptr<Face> face;
};

} // namespace Kit
