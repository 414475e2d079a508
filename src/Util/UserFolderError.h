#pragma once

#include "Util/Exception.h"

#include <filesystem>
#include <string>

namespace Util {

// A folder of the player's that could not be made or used. The message is the
// short text ("could not create saves folder"); describe() adds the folder and
// the system's reason, which is what the player is shown.
class UserFolderError : public ::Exception {
public:
    UserFolderError(std::string message, std::filesystem::path folder, std::string reason)
        : ::Exception(std::move(message)), folder(std::move(folder)), reason(std::move(reason)) {}

    std::string describe() const { return message + ": " + folder.string() + ": " + reason; }

    std::filesystem::path folder;
    std::string reason;
};

} // namespace Util
