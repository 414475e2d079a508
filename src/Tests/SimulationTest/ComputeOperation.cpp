/*
 * Dispatches a compute program over two small float layers and checks that it changes just the
 * rows bound to it. The layers are filled from CPU grids, the operation is run four times, and
 * single cells are read back through firstChannel. The results build up in the layers from pass to
 * pass, as nothing is written from the CPU in between.
 */
#include "Tests/SimulationTest/ComputeOperation.h"

#include "Simulation/Data/Array2D.h"
#include "Simulation/Data/Layers/Generic.h"
#include "Simulation/Data/Operations/ComputeOperation.h"
#include "Simulation/Data/Operations/ComputePrograms.h"
#include "Util/Assert.h"

#include <glm/vec4.hpp>

#include <array>

namespace Tests::SimulationTest {

namespace {

namespace Ops = Simulation::Data::Operations;
using Simulation::Data::Layers::Generic;

// Binds row 1 of the first layer and row 0 of the second for reading and writing. The dispatch
// size comes from the first layer alone, so both layers need the same size.
class TestOperation : public Ops::ComputeOperation {
public:
    TestOperation(Generic& first, Generic& second)
        : Ops::ComputeOperation({Ops::LayerBinding(first, {{1, Ops::Access::ReadWrite}}),
                                 Ops::LayerBinding(second, {{0, Ops::Access::ReadWrite}})},
                                Ops::getComputeProgram("operations/compute_test.glsl"), {first.size.x, first.size.y, 1}) {}
};

// Reads a whole row back but samples only the x channel of cell (0, 0), which stands for the row
// because every cell is filled alike.
float firstChannel(const Generic& layer, unsigned row) {
    const Simulation::Data::Array2D<glm::vec4> read(layer.readRow(row));
    return read.at({0, 0}).x;
}

// Exact equality works here because small whole numbers are exact in a float; written this way, a
// NaN fails too.
void expect(Result& result, float found, float expected) {
    if (!(found == expected)) {
        result.status = 0;
        DH_ASSERT(false, "failed");
    }
}

} // namespace

std::unique_ptr<Result> ComputeOperation::run() {
    auto result = std::make_unique<Result>("compute_operation");
    const glm::ivec2 size{4, 4};
    Generic first(2, "generic_layer_1", size, {0, 0}, 1);
    Generic second(1, "generic_layer_2", size, {0, 0}, 1);

    // Each cell holds one vec4 for each of the two rows: 45 goes to row 0 and 3 to row 1.
    Simulation::Data::Array2D<std::array<glm::vec4, 2>> firstCells(size, 1);
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x)
            firstCells.at({x, y}) = {glm::vec4(45, 0, 0, 0), glm::vec4(3, 0, 0, 0)};
    first.write(firstCells);
    second.write(Simulation::Data::Array2D<glm::vec4>(size, 1));

    // Proves before any pass that the second vec4 of a cell really reached row 1.
    expect(*result, firstChannel(first, 1), 3.0f);
    for (int pass = 0; pass < 4; ++pass)
        TestOperation(first, second).dispatch();

    // Each pass adds 1 to the bound rows: row 1 goes from 3 to 7 and the second layer from 0 to 4,
    // while the unbound row 0 stays at 45.
    expect(*result, firstChannel(first, 0), 45.0f);
    expect(*result, firstChannel(first, 1), 7.0f);
    expect(*result, firstChannel(second, 0), 4.0f);
    return result;
}

} // namespace Tests::SimulationTest
