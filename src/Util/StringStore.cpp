#include "Util/StringStore.h"

#include "Util/Assert.h"

namespace Util {

StringStore::StringStore() : strings(std::make_unique<std::array<std::string, capacity>>()) {}

std::string_view StringStore::intern(std::string_view text) {
    if (const auto found = indices.find(text); found != indices.end())
        return (*strings)[found->second];
    require(count < capacity, "string store out of bounds", __FILE__, __LINE__);
    auto& stored = (*strings)[count];
    stored = std::string(text);
    // Keyed by a view of the stored copy, whose characters never move.
    indices.emplace(std::string_view(stored), count);
    ++count;
    return stored;
}

} // namespace Util
