#pragma once

// FreeType's side of a Font; only the kit's own text code includes this.
#include "Platform/Kit/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <mutex>

namespace Kit {

struct Font::Face {
    Face(const std::filesystem::path& file, float size);
    ~Face();
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;

    // FreeType objects are not safe to share between threads; every use holds this.
    static std::recursive_mutex& mutex();

    FT_Face face = nullptr;
    float ascent = 0.0f, descent = 0.0f, lineHeight = 0.0f;
};

} // namespace Kit
