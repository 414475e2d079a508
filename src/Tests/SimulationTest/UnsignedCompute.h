#pragma once

#include "Tests/Test.h"

namespace Tests::SimulationTest {

// Runs a compute pass four times over an unsigned integer layer and reads it
// back: every channel must have gone up by exactly four.
class UnsignedCompute : public Test {
public:
    std::unique_ptr<Result> run() override;
};

} // namespace Tests::SimulationTest
