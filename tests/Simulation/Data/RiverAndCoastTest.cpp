/*
 * Checks the river length and coastline passes on hand-made water layers. A test describes each
 * cell by land, water, main direction and flow, writeWater turns that into the layer's cells, and
 * world->run then updates the named store. River lengths build up over repeated runs, so the
 * number of runs matters there, while coastline counts must stay the same when run twice.
 */
#include "ClimateWorld.h"

#include "Simulation/Data/Layers/Coastline.h"
#include "Simulation/Data/Layers/RiverLength.h"
#include "Simulation/Data/Stores/Coastline.h"
#include "Simulation/Data/Stores/RiverLength.h"
#include "Support/GLTest.h"

#include <array>
#include <functional>

using namespace ClimateWorldSupport;

namespace {

using WaterCells = Simulation::Data::Array2D<std::array<float, 16>>;

class RiverAndCoast : public GLTest {
protected:
    explicit RiverAndCoast(glm::ivec2 size) : size(size) {}

    // The base set-up comes first, and the world has to exist before the stores, which are handed
    // a pointer to its service.
    void SetUp() override {
        GLTest::SetUp();
        world = std::make_unique<ClimateWorld>(size);
        world->service.addStore(std::make_unique<Stores::RiverLength>(&world->service, 1, 1, size));
        world->service.addStore(std::make_unique<Stores::Coastline>(&world->service, 1, 1, size));
    }

    // Writes the water layer from land and water heights, with every cell's
    // main flow and its flow along it.
    void writeWater(const std::function<std::array<float, 4>(glm::ivec2)>& cellAt) {
        WaterCells cells(world->size, 1);
        for (int y = 0; y < world->size.y; ++y)
            for (int x = 0; x < world->size.x; ++x) {
                const auto [land, water, direction, flow] = cellAt({x, y});
                auto& c = cells.at({x, y});
                c[0] = land;
                c[1] = water;
                c[2] = land + water;
                c[3] = land + water;
                // The direction picks one of the four flow slots from index 4, so it must be 0 to
                // 3: direction 1 with flow 0.2 puts 0.2 in c[5] and 1 in c[8].
                c[4 + int(direction)] = flow;
                c[8] = direction;
            }
        world->water->write(cells);
    }

    // Reads the whole layer back for one cell, so checks over many cells keep the array from
    // readAs instead.
    float value(const std::string& name, glm::ivec2 cell) {
        return world->readAs<std::array<float, 4>>(name, 0).at(cell)[0];
    }

    glm::ivec2 size;
    std::unique_ptr<ClimateWorld> world;
};

struct RiverLengthTest : RiverAndCoast {
    RiverLengthTest() : RiverAndCoast({100, 60}) {}

    static constexpr int row = 20;
    static constexpr int source = 8;
    static constexpr int mouth = 90;

    // A channel cut eastwards down a slope, water running east along it;
    // high dry land everywhere else, and a still pond that is no river.
    void carveChannel() {
        writeWater([](glm::ivec2 p) -> std::array<float, 4> {
            // Land falls by one a cell, from 92 at the source to 10 at the mouth, under an even
            // 0.5 of water, so the surface drops steadily eastwards.
            if (p.y == row && p.x >= source && p.x <= mouth)
                return {100.0f - float(p.x), 0.5f, 1.0f, 0.2f};
            if (p.y >= 40 && p.y < 45 && p.x >= 40 && p.x < 50)
                return {50.0f, 2.0f, 1.0f, 0.0f};
            return {200.0f, 0.0f, 1.0f, 0.0f};
        });
    }
};

TEST_F(RiverLengthTest, GrowsDownstreamAlongTheChannelAndIsZeroOnDryLand) {
    carveChannel();
    // A run carries the count one cell further: after n runs a channel cell holds the smaller of n
    // and its place in the channel. After two, the source holds 1 and the mouth 2.
    world->run("riverLength");
    for (int x = source; x <= mouth; x += 7)
        EXPECT_FLOAT_EQ(value("riverLength", {x, row}), 1.0f) << x;
    // A second update builds on the first's lengths.
    world->run("riverLength");
    EXPECT_FLOAT_EQ(value("riverLength", {source, row}), 1.0f);
    EXPECT_FLOAT_EQ(value("riverLength", {source + 1, row}), 2.0f);
    EXPECT_FLOAT_EQ(value("riverLength", {mouth, row}), 2.0f);

    // Two runs are done and this adds 81, making 83, the channel's length in cells; with fewer,
    // the mouth would not have reached its 83.
    for (int i = 2; i < mouth - source + 1; ++i)
        world->run("riverLength");
    const auto lengths = world->readAs<std::array<float, 4>>("riverLength", 0);
    for (int x = source; x <= mouth; ++x)
        EXPECT_FLOAT_EQ(lengths.at({x, row})[0], float(x - source + 1)) << x;
    for (glm::ivec2 dry : {glm::ivec2(0, 0), glm::ivec2(99, 59), glm::ivec2(source - 1, row),
                           glm::ivec2(mouth + 1, row), glm::ivec2(50, row + 1)})
        EXPECT_EQ(lengths.at(dry)[0], 0.0f) << dry.x << "," << dry.y;
    // Still water is no river: it counts only itself.
    EXPECT_FLOAT_EQ(lengths.at({45, 42})[0], 1.0f);
}

struct CoastlineTest : RiverAndCoast {
    CoastlineTest() : RiverAndCoast({64, 64}) {}
};

TEST_F(CoastlineTest, CountsSeaNeighboursOnlyOnTheIslandsShore) {
    const glm::ivec2 centre{30, 34};
    const auto onIsland = [&](glm::ivec2 p) {
        const glm::ivec2 d = p - centre;
        // The rim is included, so the tip (40, 34), exactly 10 from the centre, is land. Its
        // neighbours north and south give 101 and are sea, as are the three to the east: the 5
        // expected at the end.
        return d.x * d.x + d.y * d.y <= 100;
    };
    writeWater([&](glm::ivec2 p) -> std::array<float, 4> {
        return onIsland(p) ? std::array<float, 4>{5.0f, 0.0f, 1.0f, 0.0f}
                           : std::array<float, 4>{-10.0f, 10.0f, 1.0f, 0.0f};
    });
    world->run("coastline");
    world->run("coastline"); // the same shore again, nothing piled up
    const auto counts = world->readAs<std::array<float, 4>>("coastline", 0);
    int shore = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            bool besideSea = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    besideSea = besideSea || !onIsland({x + dx, y + dy});
            const float count = counts.at({x, y})[0];
            if (onIsland({x, y}) && besideSea) {
                EXPECT_GE(count, 1.0f) << x << "," << y;
                EXPECT_LE(count, 8.0f) << x << "," << y;
                ++shore;
            } else {
                EXPECT_EQ(count, 0.0f) << x << "," << y;
            }
        }
    EXPECT_GT(shore, 20);
    // The island's tip juts into the sea on three sides and a corner each way.
    EXPECT_FLOAT_EQ(counts.at({centre.x + 10, centre.y})[0], 5.0f);
}

} // namespace
