#pragma once

#include "Tests/Result.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Tests {

// The results of one run of the start-up checks, one per name, in byte order
// of the names.
class ResultSet {
public:
    virtual ~ResultSet() = default;

    // A result of a name already held replaces (and destroys) the earlier one.
    void add(std::unique_ptr<Result> result);
    std::vector<Result*> results() const;

private:
    std::map<std::string, std::unique_ptr<Result>> byName;
};

} // namespace Tests
