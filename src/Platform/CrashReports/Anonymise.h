#pragma once

#include "Platform/CrashReports/Options.h"

#include <string>

namespace CrashReports {

// The text with every path under one of the options' relative roots made
// relative to it (the longest root first) and the home folder written as "~".
std::string anonymise(std::string text, const Options& options);

} // namespace CrashReports
