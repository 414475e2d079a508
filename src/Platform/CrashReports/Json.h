#pragma once

#include <string>

namespace CrashReports::Json {

// The text as a quoted JSON string; bytes below 0x20, quotes and backslashes
// are escaped, everything else (UTF-8 included) passes through.
std::string quote(const std::string& text);

} // namespace CrashReports::Json
