#pragma once

#include <cstdint>
#include <string>

namespace Graphics::Shaders {

// A line number found in a compiler log, with the log line that named it.
struct ErrorReference {
    std::string logLine;
    std::int32_t line;
};

} // namespace Graphics::Shaders
