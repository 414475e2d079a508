#pragma once

#include "Util/Time.h"

#include <cstdint>
#include <string>

namespace Tests {

// The verdict of one start-up check. It starts passed; any mismatch marks it
// failed for good, so a later match cannot hide an earlier fault.
struct Result {
    explicit Result(std::string name);
    virtual ~Result() = default;

    // Marks the result failed with a soft assertion "Test {name} failed: {message}".
    void fail(const std::string& failure);
    // Marks a pixel or read-back mismatch: failed, with the mismatch code and message.
    void mismatch(const std::string& failure);
    bool passed() const { return status == 1; }

    static constexpr std::int32_t mismatchCode = 2;

    std::int32_t status = 1;
    std::int32_t code = 0;
    std::string message;
    std::string name;
    Util::Time time = Util::Time::fromMilliseconds(0);
};

} // namespace Tests
