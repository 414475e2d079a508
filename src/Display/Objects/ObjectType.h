#pragma once

#include <compare>
#include <cstdint>

namespace Display::Objects {

// What a displayed object is: its object type number and sub-type (the
// building type of buildings, the plant id of trees and shrubs, else 0).
struct ObjectType {
    std::int32_t type = 0;
    std::int32_t subType = 0;

    auto operator<=>(const ObjectType&) const = default;
};

} // namespace Display::Objects
