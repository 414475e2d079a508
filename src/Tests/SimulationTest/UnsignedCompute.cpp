/*
 * Checks that a compute program can read and write integer texels without losing exactness. A 16
 * by 16 layer is filled from the CPU, changed in place by four dispatches and read back once at
 * the end. The increments therefore have to carry over from one pass to the next.
 */
#include "Tests/SimulationTest/UnsignedCompute.h"

#include "Simulation/Data/Array2D.h"
#include "Simulation/Data/Operations/ComputeOperation.h"
#include "Simulation/Data/Operations/ComputePrograms.h"
#include "Tests/SimulationTest/OutputLayer.h"

#include <glm/vec4.hpp>

namespace Tests::SimulationTest {

namespace {

using namespace Simulation::Data::Operations;

// Binds the layer's only row for both reading and writing, and takes the dispatch size from the
// layer, here 16 by 16 by 1.
class TestUnsignedOperation : public ComputeOperation {
public:
    explicit TestUnsignedOperation(OutputLayer& layer)
        : ComputeOperation({LayerBinding(layer, {{0, Access::ReadWrite}})},
                           getComputeProgram("operations/unsigned_compute_test.glsl"),
                           {layer.size.x, layer.size.y, 1}) {}
};

} // namespace

std::unique_ptr<Result> UnsignedCompute::run() {
    auto result = std::make_unique<Result>("unsigned_compute");
    constexpr int side = 16;
    OutputLayer layer("test", {side, side});
    Simulation::Data::Array2D<glm::uvec4> written({side, side}, 1);
    // The last two channels hold the cell's own coordinates, so a texel written to the wrong place
    // is noticed as well as a wrong sum.
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            written.at({x, y}) = glm::uvec4(2, 5, x, y);
    layer.write(written);

    for (int pass = 0; pass < 4; ++pass)
        TestUnsignedOperation(layer).dispatch();

    const Simulation::Data::Array2D<glm::uvec4> read(layer.readRow(0));
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // Four passes of plus one: cell (3, 7) starts as 2, 5, 3, 7 and must end as 6, 9, 7,
            // 11. Integers allow an exact comparison.
            const glm::uvec4 expected(6, 9, x + 4, y + 4);
            for (int channel = 0; channel < 4; ++channel)
                if (read.at({x, y})[channel] != expected[channel])
                    result->status = 0;
        }
    return result;
}

} // namespace Tests::SimulationTest
