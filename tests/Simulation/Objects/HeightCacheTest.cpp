#include "Simulation/Data/Array2D.h"
#include "Simulation/Objects/Components/Location.h"
#include "Simulation/Objects/DataCache.h"
#include "Simulation/Objects/HeightCache.h"

#include "Simulation/Objects/SoftChecks.h"

#include <gtest/gtest.h>

namespace {

using namespace Simulation::Objects;

// Answers every path query with a one-cell path at the asked cell.
class EchoPaths : public PathProvider {
public:
    Path roadPath(glm::ivec2 cell) const override { return {{cell, 1.0f, 0}}; }
    Path plainPath(glm::ivec2 cell) const override { return {{cell, 2.0f, 0}}; }
};

TEST(ObjectsHeightCache, JobsWaitForBothWaterLayersAtTheWorldsScale) {
    DataCache data(-1);
    HeightCache heights(data, {512, 256}, 2);
    EXPECT_EQ(heights.grid.getSize(), glm::ivec2(256, 128));
    const auto keys = heights.dataKeys();
    ASSERT_EQ(keys.size(), 2u);
    for (const char* name : {"water", "waterOffset"})
        EXPECT_TRUE(keys.contains(DataKey{name, 2, 0, {0, 0}})) << name;
}

TEST(ObjectsHeightCache, AnObjectIsSampledAtItsOffsetPlusItsLocalPosition) {
    DataCache data(-1);
    HeightCache heights(data, {512, 512}, 1);
    Simulation::Data::Array2D<Simulation::Data::Layers::WaterRow0> rows({512, 512}, 1);
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x)
            rows.at({x, y}).values = {float(x), 0.0f, 0.0f, 0.0f};
    heights.setWater(std::move(rows));
    heights.setWaterOffset(Simulation::Data::Array2D<Simulation::Data::Layers::WaterOffsetFormat>({512, 512}, 1));

    Components::Location location({3.5f, 0.0f, 7.25f});
    location.position.offset = {128, 0, 256};
    EXPECT_EQ(heights.heightsAt(location), heights.heights(131.5f, 263.25f));
    EXPECT_NE(heights.heightsAt(location), heights.heights(3.5f, 7.25f));
}

// The water row's last value is the water mesh's surface, under the land on
// a dry cell: the depth an object sees is the water over the land.
TEST(ObjectsHeightCache, WaterDepthIsTheWaterOverTheLand) {
    const struct {
        std::array<float, 4> row; // land, depth, surface, drawn surface
        glm::vec2 heights;
    } cases[] = {
        {{100.0f, 0.0f, 100.0f, 99.0f}, {100.0f, 0.0f}},
        {{-4.0f, 6.0f, 2.0f, 2.0f}, {-4.0f, 6.0f}},
        {{30.0f, 0.5f, 30.5f, 30.5f}, {30.0f, 0.5f}},
        // A film no thicker than the dry depth is dry land, as the exports
        // and the animals' dry-land check take it.
        {{12.0f, 0.005f, 12.005f, 12.005f}, {12.0f, 0.0f}},
        {{12.0f, 0.25f, 12.25f, 12.25f}, {12.0f, 0.25f}},
    };
    for (const auto& c : cases) {
        DataCache data(-1);
        HeightCache heights(data, {16, 16}, 1);
        Simulation::Data::Array2D<Simulation::Data::Layers::WaterRow0> rows({16, 16}, 1);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                rows.at({x, y}).values = c.row;
        heights.setWater(std::move(rows));
        heights.setWaterOffset(Simulation::Data::Array2D<Simulation::Data::Layers::WaterOffsetFormat>({16, 16}, 1));
        const glm::vec2 found = heights.heights(7.5f, 8.25f);
        EXPECT_FLOAT_EQ(found.x, c.heights.x) << c.row[0];
        EXPECT_FLOAT_EQ(found.y, c.heights.y) << c.row[0];
    }
}

TEST(ObjectsHeightCache, PathsWaitForTheDisplaysHeightCache) {
    DataCache data(-1);
    HeightCache heights(data, {64, 64}, 1);
    EXPECT_TRUE(heights.roadPath({3, 4}).empty());
    EXPECT_TRUE(heights.plainPath({3, 4}).empty());
    EXPECT_TRUE(softCheckReported("display height cache not found"));

    EchoPaths display;
    heights.setDisplayHeightCache(&display);
    ASSERT_EQ(heights.roadPath({3, 4}).size(), 1u);
    EXPECT_EQ(heights.roadPath({3, 4}).front().distance, 1.0f);
    EXPECT_EQ(heights.plainPath({5, 6}).front().position, glm::ivec2(5, 6));
}

} // namespace
