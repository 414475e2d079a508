#pragma once

#include <exception>
#include <string>

namespace Util {

// What went wrong, for a text that names the file itself: a file failure's
// reason without its path ("{path} could not be loaded: {reason}"), any other
// exception's message as it is.
std::string reasonOf(const std::exception& failure);

} // namespace Util
