/*
 * Takes the message and the path field from one UTF-8 conversion, so reasonOf can match the path
 * inside the message.
 */
#include "Util/Exception.h"

namespace {

std::string toUtf8(const std::filesystem::path& path) {
    const auto text = path.u8string();
    return std::string(text.begin(), text.end());
}

} // namespace

FileNotLoadable::FileNotLoadable(const std::filesystem::path& path, const std::string& reason)
    : Exception(toUtf8(path) + " could not be loaded: " + reason), path(toUtf8(path)) {}
