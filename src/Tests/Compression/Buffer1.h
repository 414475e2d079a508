#pragma once

#include "Tests/Test.h"

#include <cstddef>
#include <string>

namespace Tests::Compression {

// Letters and digits from a generator of its own, seeded from the system's
// random device, so it leaves the game's seeded generator alone.
std::string randomString(std::size_t length);

// Writes numbers and raw texts into a byte buffer that starts too small, so
// it must grow, and reads them back.
class Buffer1 : public Test {
public:
    std::unique_ptr<Result> run() override;
};

} // namespace Tests::Compression
