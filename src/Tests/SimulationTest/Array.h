#pragma once

#include "Tests/Test.h"

namespace Tests::SimulationTest {

// Joins grids cell by cell, takes a field back out of the joined grid and
// lays four grids out as the quadrants of one, checking every cell.
class Array : public Test {
public:
    std::unique_ptr<Result> run() override;
};

} // namespace Tests::SimulationTest
