/*
 * Opens a font file through one process-wide FreeType library and reads its metrics in pixels.
 * Construction and destruction both take the shared mutex, since each face hangs off that one
 * library.
 */
#include "Platform/Kit/FontFace.h"

namespace Kit {

namespace {

// The static is set up on the first call. If FreeType fails to start, the throw leaves it unset
// and the next call tries again.
FT_Library library() {
    static FT_Library instance = [] {
        FT_Library made = nullptr;
        if (FT_Init_FreeType(&made) != 0)
            throw FontException("FreeType could not start");
        return made;
    }();
    return instance;
}

} // namespace

std::recursive_mutex& Font::Face::mutex() {
    static std::recursive_mutex instance;
    return instance;
}

Font::Face::Face(const std::filesystem::path& file, float size) {
    std::lock_guard lock(mutex());
    if (FT_New_Face(library(), file.c_str(), 0, &face) != 0)
        throw FontException("could not load font " + file.string());
    // FreeType takes sizes in 64ths of a point, and at 72 dpi a point is a pixel: 12.5 becomes
    // 800.
    if (FT_Set_Char_Size(face, 0, FT_F26Dot6(size * 64.0f), 72, 72) != 0) {
        // The destructor does not run for a constructor that throws, so the face is released here.
        FT_Done_Face(face);
        throw FontException("font " + file.string() + " has no size " + std::to_string(size));
    }
    const FT_Size_Metrics& metrics = face->size->metrics;
    ascent = float(metrics.ascender) / 64.0f;
    // FreeType's descender is negative below the baseline: -192 becomes 3 pixels.
    descent = -float(metrics.descender) / 64.0f;
    lineHeight = float(metrics.height) / 64.0f;
}

Font::Face::~Face() {
    std::lock_guard lock(mutex());
    FT_Done_Face(face);
}

} // namespace Kit
