#pragma once

#include <initializer_list>
#include <set>

namespace Util::Input {

// Right-hand modifiers fold to their left twins and escape becomes 0, so a
// combination never tells left from right.
int normalise(int keyCode);

// A set of normalised key codes; equal when they hold the same codes.
struct Combination {
    Combination() = default;
    Combination(std::initializer_list<int> codes) : keys(codes) {}
    explicit Combination(std::set<int> codes) : keys(std::move(codes)) {}

    bool operator==(const Combination& other) const { return keys == other.keys; }
    bool operator!=(const Combination& other) const { return keys != other.keys; }
    bool operator<(const Combination& other) const { return keys < other.keys; }

    std::set<int> keys;
};

} // namespace Util::Input
