#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Graphics::Shaders {

// One line of an expanded shader source and where it came from, so a compiler
// message about line N of the joined text can name the file the line was
// written in.
struct SourceLine {
    std::string text;  // without its line end
    std::string file;  // file name only, e.g. "flow_step1.glsl"
    std::int32_t line; // 1-based, as in the file on disk
};

using Source = std::vector<SourceLine>;

// The text handed to the compiler: every line followed by a line feed, so
// line N of the text is record N.
std::string joinSource(const Source& source);

} // namespace Graphics::Shaders
