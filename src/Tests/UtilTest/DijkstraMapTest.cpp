/*
 * Exercises the map's construction and path search on a small grid without judging the route
 * found.
 */
#include "Tests/UtilTest/DijkstraMapTest.h"

#include "Util/DijkstraMap.h"

namespace Tests::UtilTest {

std::unique_ptr<Result> DijkstraMapTest::run() {
    auto result = std::make_unique<Result>("util_signals");
    const Util::DijkstraMap map({16, 16}, {6, 6}, [](glm::ivec2 from, glm::ivec2 to) {
        // A step along a row or column costs 1, a diagonal one about the square root of two.
        return from.x == to.x || from.y == to.y ? 1.0f : 1.41f;
    });
    (void)map.path({13, 4});
    return result;
}

} // namespace Tests::UtilTest
