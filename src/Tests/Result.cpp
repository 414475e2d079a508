/*
 * Records a check's failure in its status and message; a later failure overwrites the message, and
 * neither method sets the status back.
 */
#include "Tests/Result.h"

#include "Util/Assert.h"

#include <fmt/format.h>

namespace Tests {

Result::Result(std::string name) : name(std::move(name)) {}

void Result::fail(const std::string& failure) {
    DH_ASSERT(false, fmt::format("Test {} failed: {}", name, failure));
    status = 0;
    message = failure;
}

// Raises no assertion, unlike fail, so loops can call it for every wrong value.
void Result::mismatch(const std::string& failure) {
    status = 0;
    code = mismatchCode;
    message = failure;
}

} // namespace Tests
