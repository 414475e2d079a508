#pragma once

#include "Tests/Result.h"

#include <memory>
#include <string>

namespace Tests {

// One start-up check: exercises one facility against fixed inputs and
// returns its verdict.
class Test {
public:
    virtual ~Test() = default;
    virtual std::unique_ptr<Result> run() = 0;

    std::string text;
};

} // namespace Tests
