/*
 * Uploads a random grid to a layer, runs a render pass on that layer and compares the outcome with
 * the same arithmetic on the CPU. The layer is both source and target of the pass, so the expected
 * values are worked out from the grid kept in memory.
 */
#include "Tests/SimulationTest/Operation.h"

#include "Simulation/Data/Array2D.h"
#include "Simulation/Data/Layers/Generic.h"
#include "Simulation/Data/Operations/Operation.h"
#include "Simulation/Data/Operations/RenderPrograms.h"
#include "Tests/SimulationTest/ReadWrite.h"

#include <glm/vec4.hpp>

#include <cmath>

namespace Tests::SimulationTest {

namespace {

namespace Ops = Simulation::Data::Operations;

// The GPU's float arithmetic may differ from the CPU's in the last bits.
constexpr float tolerance = 0.01f;

// The largest expected value is about 2.34 * 1024 = 2396, where neighbouring floats lie about
// 0.00024 apart, so the tolerance leaves room for rounding only. A NaN compares false and counts
// as a mismatch.
bool near(float found, float expected) { return std::fabs(found - expected) <= tolerance; }

} // namespace

std::unique_ptr<Result> Operation::run() {
    auto result = std::make_unique<Result>("simulation_operation");
    const glm::ivec2 size{512, 512};
    Simulation::Data::Layers::Generic layer(1, "test", size, {0, 0}, 1);
    Simulation::Data::Array2D<glm::vec4> input(size, 1);
    fillRandom(input);
    layer.write(input);

    Ops::Operation pass({{&layer, 0}}, layer, Ops::getRenderProgram("operations/default.vert", "operations/test.frag"));
    pass.run();

    const Simulation::Data::Array2D<glm::vec4> output(layer.readRow(0));
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x) {
            // An input of 100 in every channel should come out as 234, 82.5, 112.12 and about
            // 6.87.
            const glm::vec4 in = input.at({x, y});
            const glm::vec4 out = output.at({x, y});
            if (!near(out.x, 2.34f * in.x) || !near(out.y, in.y - 17.5f) || !near(out.z, in.z + 12.12f) ||
                !near(out.w, in.w / 14.55f))
                result->mismatch("operation output not correct");
        }
    return result;
}

} // namespace Tests::SimulationTest
