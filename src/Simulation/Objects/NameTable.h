#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Simulation::Objects {

// The printable name of an enumeration value from its names in value order;
// a value outside the table prints as the empty text.
template <std::size_t N>
constexpr std::string_view nameIn(const std::array<const char*, N>& names, std::int32_t value) {
    return value >= 0 && std::size_t(value) < N ? std::string_view(names[std::size_t(value)]) : std::string_view();
}

} // namespace Simulation::Objects
