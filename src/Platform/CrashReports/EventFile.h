#pragma once

#include "Platform/CrashReports/Event.h"
#include "Platform/CrashReports/Scope.h"

#include <filesystem>
#include <string>

namespace CrashReports {

// The event with what its scope adds, as one JSON object.
std::string toJson(const Event& event, const Scope& scope, const std::string& release);

// Writes the JSON as "<event id>.json" into the folder through a temporary
// file, so a reader never sees half a report, and copies the attachments into
// "<event id>.attachments". Returns the report's path; empty when it could not
// be written.
std::filesystem::path writeEventFile(const std::filesystem::path& folder, const Event& event, const Scope& scope,
                                     const std::string& json);

} // namespace CrashReports
