#pragma once

#include "Simulation/Data/Array2D.h"
#include "Tests/Test.h"

#include <glm/vec4.hpp>

namespace Tests::SimulationTest {

// Reseeds the game's generator with 14 and fills every channel, row by row,
// with a value in [0, 1024), so two fills give the same grid.
void fillRandom(Simulation::Data::Array2D<glm::vec4>& grid);

// Writes a grid into a layer and reads it back unchanged.
class ReadWrite : public Test {
public:
    std::unique_ptr<Result> run() override;
};

} // namespace Tests::SimulationTest
