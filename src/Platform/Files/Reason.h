#pragma once

#include <filesystem>
#include <string>

namespace Files {

// Why a file operation failed, in the player's words, from the system's error
// number. A full disk or a used-up quota is said as such whichever call met
// it (creating, writing, syncing or renaming), since that is what the player
// can act on.
std::string reasonFor(int code);

// Why a copy could not be made at the path: a folder or other non-file in
// its place is said as such (the system only says "Invalid argument"),
// anything else as reasonFor says it.
std::string copyFailureReason(const std::filesystem::path& copy, int code);

// Whether the code means there is no room left to write.
bool isDiskFull(int code);

} // namespace Files
