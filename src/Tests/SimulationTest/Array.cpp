/*
 * Checks three grid operations on known contents: joining two grids cell by cell, viewing part of
 * the joined cell as a smaller type, and merging four tiles into one grid. Each helper fills its
 * inputs so that a cell's value tells where it came from, then compares the outcome cell by cell.
 * Both helpers write to the same result, so one wrong cell in either fails the check.
 */
#include "Tests/SimulationTest/Array.h"

#include "Simulation/Data/Array2DCombine.h"
#include "Util/Random.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <array>

namespace Tests::SimulationTest {

namespace {

using Simulation::Data::Array2D;
using Eight = std::array<float, 8>;

// Only ever lowers the status, so a later match leaves an earlier failure standing. It records no
// message.
void expect(Result& result, bool matches) {
    if (!matches)
        result.status = 0;
}

void checkJoined(Result& result) {
    const glm::ivec2 size{4, 4};
    Array2D<glm::vec4> first(size, 1), second(size, 1);
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x) {
            // The third float is 0 in the first grid and 1 in the second, which tells the two
            // halves of a joined cell apart.
            first.at({x, y}) = glm::vec4(x, y, 0, 0 + x);
            second.at({x, y}) = glm::vec4(x, y, 1, 1 + x);
        }
    const Array2D<Eight> joined = Simulation::Data::concatenate<Eight>({&first, &second});
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x) {
            const Eight& cell = joined.at({x, y});
            const float fx = float(x), fy = float(y);
            // The float at index 3 is left to the field check below, which compares it as the
            // second float of its result.
            expect(result, cell[0] == fx && cell[1] == fy && cell[2] == 0 && cell[4] == fx && cell[5] == fy &&
                               cell[6] == 1);
        }
    // Floats 2 to 5: the first grid's third and fourth, the second's first two.
    const Array2D<glm::vec4> field(joined, 8);
    // The offset of 8 bytes skips two floats. Cell (3, 1) joins to 3, 1, 0, 3, 3, 1, 1, 4, so the
    // four floats from index 2 on are 0, 3, 3, 1.
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x)
            expect(result, field.at({x, y}) == glm::vec4(0, x, x, y));
}

void checkMerged(Result& result) {
    const glm::ivec2 tile{16, 16};
    std::array<Array2D<glm::vec2>, 4> tiles{Array2D<glm::vec2>(tile, 1), Array2D<glm::vec2>(tile, 1),
                                            Array2D<glm::vec2>(tile, 1), Array2D<glm::vec2>(tile, 1)};
    // The first float names the tile and the second is random, so a swapped tile and a shuffled
    // cell both show up.
    for (int k = 0; k < 4; ++k)
        for (int x = 0; x < tile.x; ++x)
            for (int y = 0; y < tile.y; ++y)
                tiles[std::size_t(k)].at({x, y}) = glm::vec2(float(k), Util::randomUnitFloat());
    const Array2D<glm::vec2> merged =
        Simulation::Data::merge<glm::vec2>({&tiles[0], &tiles[1], &tiles[2], &tiles[3]}, 2);
    expect(result, merged.size == glm::ivec2(32, 32));
    for (int k = 0; k < 4; ++k) {
        // Tiles are expected row by row, two to a row: tile 1 starts at (16, 0), tile 2 at (0, 16)
        // and tile 3 at (16, 16).
        const glm::ivec2 origin{k % 2 * tile.x, k / 2 * tile.y};
        for (int x = 0; x < tile.x; ++x)
            for (int y = 0; y < tile.y; ++y)
                expect(result, merged.at(origin + glm::ivec2(x, y)) == tiles[std::size_t(k)].at({x, y}));
    }
}

} // namespace

// Named apart from the read-and-write check, so its verdict is not replaced
// by that check's before anyone sees it.
std::unique_ptr<Result> Array::run() {
    auto result = std::make_unique<Result>("simulation_array");
    checkJoined(*result);
    checkMerged(*result);
    return result;
}

} // namespace Tests::SimulationTest
