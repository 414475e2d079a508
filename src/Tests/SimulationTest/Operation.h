#pragma once

#include "Tests/Test.h"

namespace Tests::SimulationTest {

// Runs a fragment pass over a layer of random values and checks each channel
// of every cell against the pass's arithmetic done on the CPU.
class Operation : public Test {
public:
    std::unique_ptr<Result> run() override;
};

} // namespace Tests::SimulationTest
