// What terrain edits cost in a settlement scenario: the brush methods'
// volumes, the materials' weights and the sampling brushes, which pay only
// for the height they would close.
#include "Games/Components/SettleScenario/WorldEditCost.h"
#include "Simulation/Tools/HeightProvider.h"
#include "Simulation/Worlds/WorldEdit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using Games::Components::SettleScenario::worldEditCost;
using Simulation::Worlds::WorldEdit;

// Land at one height everywhere, or rising by `slope` per unit of x.
struct Land : Simulation::Tools::HeightProvider {
    float height(glm::vec2 at, std::int32_t) override {
        ++samples;
        return level + slope * at.x;
    }
    glm::vec3 normal(glm::vec2) override { return {0.0f, 1.0f, 0.0f}; }
    glm::ivec2 cell(glm::vec2) override { return {0, 0}; }
    glm::vec2 waterOffset(glm::ivec2) override { return {0.0f, 0.0f}; }
    float level = 0.0f;
    float slope = 0.0f;
    int samples = 0;
};

WorldEdit editOf(int method, int object, float strength, float radius = 100.0f) {
    WorldEdit edit;
    edit.method = method;
    edit.object = object;
    edit.magnitude = strength;
    edit.size = radius;
    edit.position = {500.0f, 10.0f, 500.0f};
    return edit;
}

constexpr double area100 = std::numbers::pi * 100.0 * 100.0;

TEST(WorldEditCost, PlainBrushesPayForTheirVolumeTimesTheirMaterial) {
    struct Case {
        int method, object;
        float strength;
        double expected;
    };
    const Case cases[] = {
        {0, 0, 2.0f, 2.0 * area100 * 1.81 * 0.75},     // smooth dirt
        {1, 1, 1.0f, area100 * 1.3 * 2.5},             // linear igneous
        {2, 2, -1.0f, area100 * 3.9 * 5.0},            // flat sandstone, removing pays the same
        {4, 16, 3.0f, 3.0 * area100 * 0.88 / 64.0},    // random water
        {5, 18, 1.0f, area100 * 3.9 * 5.0},            // change to the existing material
        {1, 17, 1.0f, area100 * 1.3 * 0.4},            // lava
        {1, 20, 1.0f, area100 * 1.3 * 0.125},          // ice
        {1, 19, 1.0f, area100 * 1.3 * 2.0},            // adding rain
        {1, 19, -1.0f, area100 * 1.3 * 0.66},          // taking rain away
        {1, 99, 1.0f, area100 * 1.3 * 0.75},           // any other material
        {7, 0, 1.0f, area100 * 0.2 * 0.75},            // averaging adds at the material's rate
        {7, 0, -1.0f, area100 * 0.2 * 5.0},            // and removes at the dearest
        {8, 0, 1.0f, 0.0},                             // no such method
        {-1, 0, 1.0f, 0.0},
    };
    for (const Case& c : cases) {
        Land land;
        const double price = worldEditCost(land, editOf(c.method, c.object, c.strength));
        EXPECT_NEAR(price, c.expected * 0.000001, 1e-9) << c.method << " " << c.object << " " << c.strength;
        EXPECT_EQ(land.samples, 0);
    }
}

TEST(WorldEditCost, SamplingBrushesPayOnlyForTheHeightTheyWouldClose) {
    struct Case {
        int method;
        float level;
        float strength;
        double added, removed; // per sample, before the area weighting
    };
    // The reference height is 10; strength / 512 of the difference moves.
    const Case cases[] = {
        {3, 10.0f, 16.0f, 0.0, 0.0},                   // already level: free
        {6, 10.0f, 16.0f, 0.0, 0.0},
        {3, 0.0f, 16.0f, 16.0 / 512.0 * 10.0, 0.0},    // land below: the brush adds
        {6, 0.0f, 16.0f, 16.0 / 512.0 * 10.0, 0.0},
        {3, 20.0f, 16.0f, 0.0, 16.0 / 512.0 * 10.0},   // land above: it removes
        {6, 20.0f, 16.0f, 0.0, 16.0 / 512.0 * 10.0},
    };
    for (const Case& c : cases) {
        Land land;
        land.level = c.level;
        const double price = worldEditCost(land, editOf(c.method, 0, c.strength));
        const double added = 8.0 * c.added * area100 * 0.37, removed = 8.0 * c.removed * area100 * 0.37;
        // Equalising charges what it removes at the dearest rate; filling at the material's.
        const double expected = c.method == 3 ? added * 0.75 + removed * 5.0 : (added + removed) * 0.75;
        EXPECT_NEAR(price, expected * 0.000001, 1e-9) << c.method << " " << c.level;
        EXPECT_EQ(land.samples, 8);
    }
}

TEST(WorldEditCost, SamplingLooksAtEightPointsAroundTheCentre) {
    // On a slope through the reference height, the points left and right of
    // the centre cancel in height but not in price: both sides are paid.
    Land land;
    land.level = 10.0f - 500.0f * 0.1f;
    land.slope = 0.1f;
    const double price = worldEditCost(land, editOf(3, 0, 512.0f));
    // Differences of the offsets' x (0.35, 0.35, -0.35, -0.35, 0, 0, -0.85, 0.85) × radius 100 × slope 0.1.
    const double added = (3.5 + 3.5 + 8.5) * area100 * 0.37, removed = (3.5 + 3.5 + 8.5) * area100 * 0.37;
    EXPECT_NEAR(price, (added * 0.75 + removed * 5.0) * 0.000001, 1e-6);
}

} // namespace
