/*
 * Sends a random grid to a layer and back and demands the very same values. The fill is shared
 * with the fragment pass check, which therefore starts from an identical grid when its size is the
 * same.
 */
#include "Tests/SimulationTest/ReadWrite.h"

#include "Simulation/Data/Layers/Generic.h"
#include "Util/Random.h"

namespace Tests::SimulationTest {

void fillRandom(Simulation::Data::Array2D<glm::vec4>& grid) {
    // This also resets the shared generator for whatever draws from it afterwards.
    Util::reseedRandomEngine(14);
    for (int y = 0; y < grid.size.y; ++y)
        for (int x = 0; x < grid.size.x; ++x) {
            glm::vec4& cell = grid.at({x, y});
            // Values are drawn in channel order within a cell, so changing the order of these
            // loops would change the grid a seed gives.
            for (int channel = 0; channel < 4; ++channel) cell[channel] = Util::randomUnitFloat() * 1024.0f;
        }
}

std::unique_ptr<Result> ReadWrite::run() {
    auto result = std::make_unique<Result>("simulation_readwrite");
    const glm::ivec2 size{512, 512};
    Simulation::Data::Layers::Generic layer(1, "test", size, {0, 0}, 1);
    Simulation::Data::Array2D<glm::vec4> written(size, 1);
    fillRandom(written);
    layer.write(written);
    const Simulation::Data::Array2D<glm::vec4> read(layer.readRow(0));
    // No arithmetic touches the values on the way, so the comparison allows no tolerance; a NaN
    // would count as a mismatch.
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x)
            for (int channel = 0; channel < 4; ++channel)
                if (!(read.at({x, y})[channel] == written.at({x, y})[channel]))
                    result->mismatch("read values do not match written values");
    return result;
}

} // namespace Tests::SimulationTest
