/*
 * Turns errno values into short phrases for error messages, and for a failed copy first looks at
 * what occupies the destination path.
 */
#include "Platform/Files/Reason.h"

#include <cerrno>
#include <cstring>

namespace Files {

bool isDiskFull(int code) { return code == ENOSPC || code == EDQUOT; }

std::string reasonFor(int code) {
    switch (code) {
    case ENOSPC: return "the disk is full";
    case EDQUOT: return "the disk quota is used up";
    case EROFS: return "the disk is read-only";
    case ENAMETOOLONG: return "the name is too long for the file system";
    case EACCES:
    case EPERM: return "permission was refused";
    case EIO: return "the disk reported a fault";
    }
    // Codes without a phrase above get the system's own text.
    return std::strerror(code);
}

std::string copyFailureReason(const std::filesystem::path& copy, int code) {
    std::error_code ignored;
    // symlink_status does not follow links, so a link counts as not a file even when it points to
    // one.
    const auto type = std::filesystem::symlink_status(copy, ignored).type();
    if (type == std::filesystem::file_type::directory)
        return "a folder named " + copy.filename().string() + " is in its place";
    if (type != std::filesystem::file_type::not_found && type != std::filesystem::file_type::regular)
        return "something that is not a file, " + copy.filename().string() + ", is in its place";
    // Nothing there, or a plain file, explains no failure, so the code decides.
    return reasonFor(code);
}

} // namespace Files
