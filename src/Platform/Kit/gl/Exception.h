#pragma once

#include <stdexcept>
#include <string>

namespace Kit::gl {

// Everything the GL wrappers throw derives from this.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& what) : std::runtime_error(what) {}
};

} // namespace Kit::gl
