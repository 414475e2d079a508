#pragma once

#include "Tests/Test.h"

namespace Tests::SimulationTest {

// Runs a compute pass four times over two float layers, one bound by its
// second row: the bound rows gain four, the unbound row keeps its value.
class ComputeOperation : public Test {
public:
    std::unique_ptr<Result> run() override;
};

} // namespace Tests::SimulationTest
