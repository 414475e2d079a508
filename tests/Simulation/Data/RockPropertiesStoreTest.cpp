/*
 * Runs the rock-properties store's update pass inside a small 40 by 24 climate world and checks
 * the cells it leaves behind. The fixture adds the store, has its one layer created and keeps a
 * pointer to it; the tests then read that new layer, or write land and rock cells, run the pass by
 * store name and read rows back. The debug method and the simulation parameters are shared by the
 * whole process, so teardown puts both back to their defaults for the tests that follow.
 */
#include "ClimateWorld.h"

#include "Simulation/Data/DebugMethod.h"
#include "Simulation/Data/Layers/Layout.h"
#include "Simulation/Data/Layers/RockProperties.h"
#include "Simulation/Data/SimulationParameters.h"
#include "Simulation/Data/Stores/RockProperties.h"
#include "Support/GLTest.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

using namespace ClimateWorldSupport;
using Simulation::Data::Layers::RockLayer;
using RockCells = Simulation::Data::Array2D<std::array<float, 8>>;
using Row = Simulation::Data::Array2D<std::array<float, 4>>;

namespace {

// The water world with the real rock-properties store in place of its
// stand-in.
class RockPropertiesStore : public GLTest {
protected:
    static constexpr glm::ivec2 size{40, 24};

    void SetUp() override {
        GLTest::SetUp();
        world = std::make_unique<ClimateWorld>(size);
        world->service.addStore(std::make_unique<Stores::RockProperties>(&world->service, 1, 1, size, 1));
        // This call has the service create the layer; only then does the lookup below find one to
        // hand out.
        world->service.getLayer("rockProperties", 1, {0, 0}, false);
        rock = world->service.findLayer("rockProperties", 1, {0, 0}).layer;
    }
    void TearDown() override {
        Simulation::Data::debugMethod() = Simulation::Data::DebugMethod::NONE;
        Simulation::Data::simulationParameters() = Simulation::Data::SimulationParameters();
    }

    std::unique_ptr<ClimateWorld> world;
    std::shared_ptr<Layers::Layer> rock;
};

// Carries the packed integer words as floats with the same bits, because the rock cells are float
// arrays; a numeric conversion would change the codes.
std::array<float, 4> wordsOf(const std::array<RockLayer, 8>& layers) {
    const auto words = Layers::RockProperties::packLayers(layers);
    return {std::bit_cast<float>(words[0]), std::bit_cast<float>(words[1]), std::bit_cast<float>(words[2]),
            std::bit_cast<float>(words[3])};
}

// A new layer holds no rock yet: zeros, and packed words that hold no layer
// (which an export reads as soil over the column's own rock).
TEST_F(RockPropertiesStore, ANewLayerReadsZerosAndNoPackedLayers) {
    const float none = std::bit_cast<float>(Layers::Layout::Rock::noLayers);
    const std::array<std::array<float, 4>, 2> expected{std::array<float, 4>{}, {none, none, none, none}};
    for (unsigned row : {0u, 1u}) {
        const Row values(rock->readRow(row));
        // Compared as bytes, not as floats: packed words are bit patterns, and one that happens to
        // be a NaN would never equal itself.
        for (std::size_t i = 0; i < values.elementCount(); ++i)
            ASSERT_EQ(std::memcmp(values.data()[i].data(), expected[row].data(), sizeof(float) * 4), 0)
                << "row " << row << " cell " << i;
    }
}

TEST_F(RockPropertiesStore, BareRockUnderWaterWeathersAndAWornRockGivesWayToTheNextLayer) {
    // With 100 ticks, one run wears 1/100 = 0.01 off bare wet rock: column 15 goes from rock 50 to
    // 49.99 and gains 0.01 dirt.
    simulationParameters().rockErosionTicks = 100.0f;
    // Columns: x 0-9 dirt over rock, wet; 10-19 bare rock, wet; 20-29 bare
    // rock, dry; 30-39 rock worn through over two deeper layers.
    world->write([](glm::ivec2 p) {
        Cell cell;
        cell.land = 10.0f;
        cell.water = p.x < 20 ? 1.0f : 0.0f;
        return cell;
    });
    std::array<RockLayer, 8> deeper{};
    // Only the first two deeper layers get a depth; the rest stay empty, so a shift of the stack
    // shows clearly.
    deeper.fill(RockLayer{0, 0.0f, false});
    deeper[0] = {2, 40.0f, false};
    deeper[1] = {3, 100.0f, true};
    const auto words = wordsOf(deeper);
    RockCells cells(size, 1);
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x) {
            auto& c = cells.at({x, y});
            // The order is illumination, dirt depth, rock type, rock depth, then the four packed
            // words. For x = 35 that gives no dirt and rock type 1 at depth 0, so the first deeper
            // layer, type 2 at depth 40, is the one due to surface.
            c = {0.5f, x < 10 ? 3.0f : 0.0f, 1.0f, x < 30 ? 50.0f : 0.0f, words[0], words[1], words[2], words[3]};
        }
    rock->write(cells);
    world->run("rockProperties");

    const Row surface(rock->readRow(0));
    struct Expected {
        int x;
        std::array<float, 4> cell;
        const char* what;
    };
    for (const Expected& e :
         {Expected{5, {0.5f, 3.0f, 1.0f, 50.0f}, "dirt-covered"},
          Expected{15, {0.5f, 0.01f, 1.0f, 49.99f}, "weathered"}, Expected{25, {0.5f, 0.0f, 1.0f, 50.0f}, "dry"},
          Expected{35, {0.5f, 0.0f, 2.0f, 40.0f}, "surfaced"}})
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(surface.at({e.x, 3})[i], e.cell[i], 1e-5f) << e.what << " channel " << i;
    // Once the first deeper layer has surfaced, the stack moves up by one: the type 3 layer takes
    // slot 0 with its flag kept, and the slots checked after it are empty.
    const auto moved = Row(rock->readRow(1)).at({35, 3});
    std::array<std::uint32_t, 4> movedWords{};
    for (int i = 0; i < 4; ++i)
        movedWords[std::size_t(i)] = std::bit_cast<std::uint32_t>(moved[std::size_t(i)]);
    const auto layers = Layers::RockProperties::unpackLayers(movedWords);
    EXPECT_EQ(layers[0], (RockLayer{3, 100.0f, true}));
    EXPECT_EQ(layers[1].depth, 0.0f);
    EXPECT_EQ(layers[7].depth, 0.0f);
    // Untouched columns keep their layers bit for bit.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(Row(rock->readRow(1)).at({5, 3})[0]),
              std::bit_cast<std::uint32_t>(words[0]));
}

TEST_F(RockPropertiesStore, WritesTheDebugRowOnlyWhenItsMethodIsChosen) {
    world->writeLand([](glm::ivec2) { return 10.0f; });
    RockCells cells(size, 1);
    for (std::size_t i = 0; i < cells.elementCount(); ++i)
        cells.data()[i] = {0.0f, 2.0f, 1.0f, 30.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    rock->write(cells);
    const auto debugTotal = [&] {
        // Channel 2 of the debug layer's first row is summed over the world. The matching method
        // gives 30 per cell, equal to the rock depth written above, so 30 * 40 * 24 = 28800.
        const Row values(world->input("debugOutput").readRow(0));
        double sum = 0.0;
        for (std::size_t i = 0; i < values.elementCount(); ++i)
            sum += values.data()[i][2];
        return sum;
    };
    struct Case {
        Simulation::Data::DebugMethod method;
        double total;
    };
    for (const Case& c :
         {Case{Simulation::Data::DebugMethod::NONE, 0.0}, Case{Simulation::Data::DebugMethod::WATER, 0.0},
          Case{Simulation::Data::DebugMethod::ROCK_PROPERTIES, 30.0 * size.x * size.y}}) {
        Simulation::Data::debugMethod() = c.method;
        world->run("rockProperties");
        EXPECT_DOUBLE_EQ(debugTotal(), c.total) << int(c.method);
    }
}

} // namespace
