#include "Util/FailureReason.h"

#include "Util/Exception.h"

namespace Util {

std::string reasonOf(const std::exception& failure) {
    const std::string message = failure.what();
    const auto* file = dynamic_cast<const FileNotLoadable*>(&failure);
    // Loaded or written, the path comes first and the reason after ": ".
    if (!file || message.compare(0, file->path.size(), file->path) != 0)
        return message;
    const auto colon = message.find(": ", file->path.size());
    return colon == std::string::npos ? message : message.substr(colon + 2);
}

} // namespace Util
