#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Util {

// Stable views of names that are used as keys every frame. Views stay valid as
// long as the store lives. Not locked: each store belongs to one thread.
class StringStore {
public:
    static constexpr int capacity = 8192;

    StringStore();

    // The store's own copy of the text; throws Exception when a new text finds
    // every slot taken (the store is then unchanged).
    std::string_view intern(std::string_view text);
    int size() const { return count; }

private:
    std::unique_ptr<std::array<std::string, capacity>> strings;
    int count = 0;
    std::unordered_map<std::string_view, int> indices;
};

} // namespace Util
