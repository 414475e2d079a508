/*
 * Stores results by name and lends them out as plain pointers, which stay valid only while the set
 * holds the result.
 */
#include "Tests/ResultSet.h"

namespace Tests {

void ResultSet::add(std::unique_ptr<Result> result) {
    // The key is a copy, so the stored result keeps its own name for reports.
    std::string name = result->name;
    byName[std::move(name)] = std::move(result);
}

std::vector<Result*> ResultSet::results() const {
    std::vector<Result*> held;
    held.reserve(byName.size());
    for (const auto& [name, result] : byName) held.push_back(result.get());
    return held;
}

} // namespace Tests
