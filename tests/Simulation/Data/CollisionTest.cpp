#include "Simulation/Data/Array2D.h"
#include "Simulation/Data/Layers/Collision.h"
#include "Simulation/Data/Layers/Formats.h"
#include "Simulation/Data/Operations/CalculateCollision.h"
#include "Simulation/Data/Stores/Collision.h"
#include "Simulation/Data/UpdateService.h"
#include "Support/GLTest.h"

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

using namespace Simulation::Data;

namespace {

using Row = Array2D<std::array<float, 4>>;

struct Particle {
    glm::vec3 position{0.0f};
    bool active = false;
    glm::vec3 velocity{0.0f};
};

class CollisionSandbox : public GLTest {
protected:
    explicit CollisionSandbox(glm::ivec2 size = {8, 4}) : size(size) {}

    void SetUp() override {
        GLTest::SetUp();
        owned = std::make_unique<Layers::Collision>(size, glm::ivec2(0, 0), 1);
    }
    void TearDown() override { owned.reset(); }

    void place(const std::function<Particle(glm::ivec2)>& particleAt) {
        Array2D<Layers::CollisionFormat> cells(layer().size, 1);
        for (int y = 0; y < layer().size.y; ++y)
            for (int x = 0; x < layer().size.x; ++x) {
                const Particle p = particleAt({x, y});
                cells.at({x, y}).values =
                    std::array<float, 12>{p.position.x, p.position.y, p.position.z, p.active ? 1.0f : 0.0f,
                                          p.velocity.x, p.velocity.y, p.velocity.z, 0.0f,
                                          0.0f,         0.0f,         0.0f,         0.0f};
            }
        layer().write(cells);
    }
    void steps(int count) {
        for (int i = 0; i < count; ++i) {
            Operations::CalculateCollision step(layer());
            step.run();
        }
    }
    glm::vec4 at(unsigned row, glm::ivec2 cell) {
        const auto value = Row(owned->readRow(row)).at(cell);
        return {value[0], value[1], value[2], value[3]};
    }

    glm::ivec2 size;
    std::unique_ptr<Layers::Collision> owned;
    Layers::Layer& layer() { return *owned; }
};

Particle single(glm::ivec2 cell, glm::ivec2 where, glm::vec3 position) {
    Particle p;
    if (cell == where) {
        p.position = position;
        p.active = true;
    }
    return p;
}

TEST_F(CollisionSandbox, AFreeParticleFallsFasterEveryStep) {
    place([](glm::ivec2 c) { return single(c, {2, 1}, {0.0f, 5.0f, 0.0f}); });
    float lastSpeed = 0.0f;
    for (int i = 0; i < 10; ++i) {
        steps(1);
        const float speed = at(1, {2, 1}).y;
        EXPECT_LT(speed, lastSpeed) << "step " << i;
        lastSpeed = speed;
    }
    EXPECT_EQ(at(2, {2, 1}), glm::vec4(0.0f)); // no drive of its own, and none made up
    EXPECT_NEAR(lastSpeed, -0.1f, 1e-3f);       // gravity alone: ten steps of 0.01, hardly damped
    EXPECT_LT(at(0, {2, 1}).y, 5.0f);
    EXPECT_FLOAT_EQ(at(0, {2, 1}).x, 0.0f);
    // The empty texels stay empty.
    EXPECT_EQ(at(0, {0, 0}), glm::vec4(0.0f));
}

TEST_F(CollisionSandbox, AParticleBeyondTheWallIsPushedBack) {
    place([](glm::ivec2 c) { return single(c, {1, 1}, {20.0f, 0.0f, 0.0f}); });
    steps(1);
    EXPECT_LT(at(1, {1, 1}).x, 0.0f);
    steps(50);
    EXPECT_LT(at(1, {1, 1}).x, 0.0f);
    EXPECT_LT(at(0, {1, 1}).x, 20.0f);

    // Moved out past it, the wall lets the particle be.
    const float wall = Operations::CalculateCollision::wallPosition();
    Operations::CalculateCollision::wallPosition() = 32.0f;
    place([](glm::ivec2 c) { return single(c, {1, 1}, {20.0f, 0.0f, 0.0f}); });
    steps(1);
    Operations::CalculateCollision::wallPosition() = wall;
    EXPECT_FLOAT_EQ(at(1, {1, 1}).x, 0.0f);
}

struct CrowdedSandbox : CollisionSandbox {
    CrowdedSandbox() : CollisionSandbox({16, 4}) {}
};

TEST_F(CrowdedSandbox, ChainsAndStackedParticlesStayFiniteFor1000Steps) {
    // Chains along the rows, one of them squeezed onto a single point, one
    // thrown hard and one starting outside the walls.
    place([](glm::ivec2 c) {
        Particle p;
        p.active = true;
        p.position = {float(c.x) - 8.0f, 4.0f * float(c.y), 0.0f};
        if (c.y == 1)
            p.position = {1.0f, 1.0f, 1.0f};
        if (c.y == 2)
            p.velocity = {50.0f, -80.0f, 30.0f};
        if (c.y == 3)
            p.position = {float(c.x) * 10.0f, 100.0f, -40.0f};
        return p;
    });
    steps(1000);
    for (unsigned row = 0; row < 3; ++row) {
        const Row values(layer().readRow(row));
        for (std::size_t i = 0; i < values.elementCount(); ++i)
            for (float v : values.data()[i])
                ASSERT_TRUE(std::isfinite(v)) << "row " << row << " cell " << i;
    }
    // Held in: nothing flew off beyond where the farthest started.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 16; ++x)
            EXPECT_LT(std::fabs(at(0, {x, y}).x), 200.0f) << x << "," << y;
}

TEST_F(CollisionSandbox, TheStoreStepsEachEntryOncePerUpdateAndWaitsForNothing) {
    UpdateService service;
    service.addStore(std::make_unique<Stores::Collision>(&service, 1, 1, glm::ivec2(8, 4)));
    auto& store = service.getStore("collision");

    LayerLookup quiet;
    Stores::StoreChunk entry;
    store.update(quiet, entry, false);
    EXPECT_FALSE(quiet.layer);
    EXPECT_TRUE(quiet.pending.empty());

    // Any chunk: the sandbox places its particle sets where it likes.
    for (glm::ivec2 where : {glm::ivec2(0, 0), glm::ivec2(64, 0)}) {
        const LayerLookup made = store.update(1, where);
        ASSERT_TRUE(made.layer) << where.x;
        EXPECT_TRUE(made.pending.empty());
        EXPECT_EQ(made.layer->offset, where);
        EXPECT_NE(dynamic_cast<Layers::Collision*>(made.layer.get()), nullptr);
    }
    const auto stepped = store.update(1, {0, 0}).layer;
    const auto front = stepped->getGPUData();
    service.invalidateStore("collision", 1);
    store.update(1, {0, 0});
    EXPECT_NE(stepped->getGPUData(), front); // one pass, one swap
}

// Two plates laid out as the sandbox lays them: columns 1 to 14, rows 1 to 13
// heading +z and rows 18 to 30 heading -z, four units apart (less the
// overlap), each pushed by its drive; the rims and the rows between are empty.
Array2D<Layers::CollisionFormat> twoPlates(glm::ivec2 size, float overlap = 0.0f) {
    Array2D<Layers::CollisionFormat> cells(size, 1);
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x) {
            const bool first = y >= 1 && y <= 13, second = y >= 18 && y <= 30;
            const bool active = (first || second) && x >= 1 && x <= 14;
            const float vz = first ? 4.0f : -4.0f;
            // A hundredth of jitter, as the sandbox gives its cells.
            const float jitter = 0.01f * float(((x * 7 + y * 13) % 5) - 2) / 2.0f;
            cells.at({x, y}).values =
                active ? std::array<float, 12>{float(x) - 8.0f, jitter, float(y) - (first ? 15.0f : 16.0f + overlap), 1.0f,
                                               0.0f, 0.0f, vz, -1.0f,
                                               0.0f, 0.0f, vz * 0.075f, 0.0f}
                       : std::array<float, 12>{100.0f, 100.0f, 100.0f, 0.0f, 0.0f, 0.0f, 0.0f, -1.0f,
                                               0.0f,   0.0f,   0.0f,   0.0f};
        }
    return cells;
}

TEST_F(CollisionSandbox, PlatesDrivenTogetherThroughTheStoreFoldUpWhereTheyMeetAndStayFlatBehind) {
    const glm::ivec2 grid{16, 32};
    UpdateService service;
    service.addStore(std::make_unique<Stores::Collision>(&service, 1, 1, grid));
    const auto layer = service.findOrUpdateSync("collision", 1, {0, 0});
    ASSERT_TRUE(layer);
    layer->write(twoPlates(grid));
    for (int step = 0; step < 450; ++step) {
        service.updateAsync("collision", 1, {0, 0}, 1);
        service.runJobs(999999.0f);
    }
    const Row positions(layer->readRow(0));
    // Highest cell of a band of rows of the inner columns, and the most any
    // cell there strays from the plane.
    const auto highest = [&](int fromRow, int toRow) {
        float top = -1e9f;
        for (int y = fromRow; y <= toRow; ++y)
            for (int x = 1; x <= 14; ++x)
                top = std::max(top, positions.at({x, y})[1]);
        return top;
    };
    const auto straying = [&](int fromRow, int toRow) {
        float most = 0.0f;
        for (int y = fromRow; y <= toRow; ++y)
            for (int x = 1; x <= 14; ++x)
                most = std::max(most, std::fabs(positions.at({x, y})[1]));
        return most;
    };
    EXPECT_GT(highest(11, 13), 0.5f) << "the first plate's front";
    EXPECT_GT(highest(18, 20), 0.5f) << "the second plate's front";
    EXPECT_LT(straying(1, 3), 0.1f) << "the first plate's back";
    EXPECT_LT(straying(28, 30), 0.1f) << "the second plate's back";
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 16; ++x)
            for (float v : positions.at({x, y}))
                ASSERT_TRUE(std::isfinite(v)) << x << "," << y;
    // Met, not passed through: no cell of one plate came within half a
    // spacing of a cell of the other.
    float closest = 1e9f;
    for (int y1 = 1; y1 <= 13; ++y1)
        for (int y2 = 18; y2 <= 30; ++y2)
            for (int x1 = 1; x1 <= 14; ++x1)
                for (int x2 = 1; x2 <= 14; ++x2) {
                    const auto a = positions.at({x1, y1}), b = positions.at({x2, y2});
                    closest = std::min(closest, glm::distance(glm::vec3(a[0], a[1], a[2]), glm::vec3(b[0], b[1], b[2])));
                }
    EXPECT_GT(closest, 0.5f);
    EXPECT_LT(closest, 1.0f) << "they touch";
}

TEST_F(CollisionSandbox, PlatesLaidOnTopOfEachOtherPartWithoutFlyingOff) {
    // The handles can drop one plate squarely on the other: eight rows of
    // cells then share their places exactly.
    const glm::ivec2 grid{16, 32};
    owned = std::make_unique<Layers::Collision>(grid, glm::ivec2(0, 0), 1);
    layer().write(twoPlates(grid, 12.0f));
    steps(450);
    const Row positions(layer().readRow(0));
    const float wall = Operations::CalculateCollision::wallPosition();
    for (int y = 0; y < grid.y; ++y)
        for (int x = 0; x < grid.x; ++x) {
            const auto p = positions.at({x, y});
            if (p[3] < 0.5f)
                continue;
            ASSERT_TRUE(std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2])) << x << "," << y;
            EXPECT_LT(std::max(std::fabs(p[0]), std::fabs(p[2])), wall + 1.0f) << x << "," << y;
            EXPECT_GT(p[1], -1.0f) << x << "," << y;
            EXPECT_LT(p[1], wall) << x << "," << y;
        }
}

} // namespace
