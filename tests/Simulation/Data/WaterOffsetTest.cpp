/*
 * Runs the water offset pass on small worlds described cell by cell, then reads back the
 * "waterOffset" layer, the debug output or the normals volume. A test writes its cells first, runs
 * the store by name and only then reads, so the expected values follow from where the river or
 * slope was put. The debug method and the compute program loader outlive a single test, so the
 * fixture sets both back afterwards.
 */
#include "DerivedWorld.h"

#include "Graphics/Shaders/Manager.h"
#include "Simulation/Data/DebugMethod.h"
#include "Simulation/Data/Layers/WaterOffset.h"
#include "Simulation/Data/Operations/CalculateOffset.h"
#include "Simulation/Data/Operations/ComputePrograms.h"
#include "Simulation/Data/SimulationParameters.h"
#include "Support/GLTest.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <string>
#include <vector>

using namespace DerivedWorldSupport;
using Simulation::Data::DebugMethod;

namespace {

class WaterOffsetTest : public GLTest {
protected:
    void TearDown() override {
        Simulation::Data::debugMethod() = DebugMethod::NONE;
        // A loader installed by a test captures that test's local list by reference. Left in
        // place, it would have a later test write to a vector that is gone.
        Simulation::Data::Operations::setComputeProgramLoader(nullptr);
    }
};

constexpr float flatLand = 10.0f;

// Flat land with one-deep water where `river` says.
void writeRiver(DerivedWorld& world, const std::function<bool(glm::ivec2)>& river) {
    world.write([&](glm::ivec2 p) {
        Cell cell;
        cell.land = flatLand;
        cell.water = river(p) ? 1.0f : 0.0f;
        return cell;
    });
}

// The normals volume's RGBA8 texels, slice by slice.
std::vector<glm::u8vec4> readNormals(const DerivedWorld& world) {
    // Two slices of size.x * size.y texels, four bytes each. Texel (x, y) of slice s sits at (s *
    // size.y + y) * size.x + x.
    std::vector<glm::u8vec4> texels(std::size_t(world.size.x * world.size.y * 2));
    glGetTextureImage(world.normals->getId(), 0, GL_RGBA, GL_UNSIGNED_BYTE, GLsizei(texels.size() * 4),
                      texels.data());
    return texels;
}

TEST_F(WaterOffsetTest, ChannelNamesAreTheOffsetsAndTheDiagonal) {
    Simulation::Data::Layers::WaterOffset layer({8, 8}, {0, 0}, 1);
    EXPECT_EQ(layer.channelNames(), (std::vector<std::string>{"offsetX", "offsetY", "flipTriangles", "unused"}));
}

TEST_F(WaterOffsetTest, GridPointsLeanTowardsAChannelAndSettleAtTheCutoff) {
    DerivedWorld world({32, 32});
    writeRiver(world, [](glm::ivec2 p) { return p.x == 16; });
    world.run("waterOffset");
    const float speed = Simulation::Data::simulationParameters().waterOffsetSpacingSpeed;
    const float cutoff = Simulation::Data::simulationParameters().waterOffsetSpacingCutoff;
    Row offsets = world.readRow("waterOffset", 0);
    // Samples y = 4, 10, 16 and 22, which keeps the checks at least four cells from the map's
    // edge.
    for (int y = 4; y < 28; y += 6) {
        EXPECT_NEAR(offsets.at({15, y})[0], cutoff * speed, 1e-5f) << y; // towards +x
        EXPECT_NEAR(offsets.at({17, y})[0], -cutoff * speed, 1e-5f) << y;
        EXPECT_NEAR(offsets.at({15, y})[1], 0.0f, 1e-5f) << y;            // along the channel: balanced
        EXPECT_EQ(offsets.at({16, y})[0], 0.0f) << y;                      // the river itself: pulled both ways
        EXPECT_EQ(offsets.at({5, y})[0], 0.0f) << y;                       // far from it
    }
    // Each update moves the same share of what is left: the banks settle.
    for (int i = 0; i < 40; ++i)
        world.run("waterOffset");
    // With the first run this makes 41 updates, so the gap left is cutoff * (1 - speed)^41, and
    // the tolerance asks it to be under 0.001.
    offsets = world.readRow("waterOffset", 0);
    EXPECT_NEAR(offsets.at({15, 10})[0], cutoff, 1e-3f);
    EXPECT_NEAR(offsets.at({17, 10})[0], -cutoff, 1e-3f);
}

TEST_F(WaterOffsetTest, SquaresTakeTheDiagonalThatRunsAlongTheRiver) {
    struct Case {
        const char* name;
        std::function<bool(glm::ivec2)> river;
        float flip; // of the squares whose diagonal lies in the river
    };
    const std::vector<Case> cases{
        {"rising", [](glm::ivec2 p) { return p.x == p.y; }, 1.0f},
        {"falling", [](glm::ivec2 p) { return p.x + p.y == 31; }, 0.0f},
    };
    for (const Case& c : cases) {
        // A new world for each case, because an update builds on the offsets the one before it
        // left.
        DerivedWorld world({32, 32});
        writeRiver(world, c.river);
        world.run("waterOffset");
        const Row offsets = world.readRow("waterOffset", 0);
        for (int i = 4; i < 28; ++i) {
            // A square goes by its lowest corner. For the rising river, square (4, 4) has (4, 4)
            // and (5, 5) wet. For the falling one, square (4, 26) has (5, 26) and (4, 27) wet,
            // both summing to 31, so the wet pair is the other diagonal.
            const glm::ivec2 square = c.flip == 1.0f ? glm::ivec2(i, i) : glm::ivec2(i, 30 - i);
            EXPECT_EQ(offsets.at(square)[2], c.flip) << c.name << " " << i;
        }
    }
    // Still dry land with no flow keeps the built diagonal.
    DerivedWorld dry({16, 16});
    writeRiver(dry, [](glm::ivec2) { return false; });
    dry.run("waterOffset");
    const Row offsets = dry.readRow("waterOffset", 0);
    for (int i = 0; i < 16 * 16; ++i)
        ASSERT_EQ(offsets.data()[i][2], 0.0f) << i;
}

TEST_F(WaterOffsetTest, TheDebugOutputIsWrittenOnlyUnderItsOwnMethod) {
    for (const DebugMethod method : {DebugMethod::WATER, DebugMethod::WATER_OFFSET}) {
        DerivedWorld world({32, 32});
        writeRiver(world, [](glm::ivec2 p) { return p.x == 16; });
        Simulation::Data::debugMethod() = method;
        world.run("waterOffset");
        const Row debug = world.read(world.input("debugOutput"), 0);
        // Cell (15, 8) is the bank that leans towards +x, hence the positive first channel. It
        // counts as written only together with the 1 in the river cell's fourth channel.
        const bool written = debug.at({16, 8})[3] == 1.0f && debug.at({15, 8})[0] > 0.0f;
        EXPECT_EQ(written, method == DebugMethod::WATER_OFFSET) << int(method);
    }
}

TEST_F(WaterOffsetTest, WithoutTheNormalsVolumeNothingRuns) {
    DerivedWorld world({16, 16}, false);
    std::vector<std::string> loaded;
    // Records the name and still hands out the real program, so a pass that did run would work as
    // usual and show up in the list.
    Simulation::Data::Operations::setComputeProgramLoader([&](const std::string& name) {
        loaded.push_back(name);
        return Graphics::Shaders::Manager::instance().getComputeProgram(name);
    });
    auto& store = world.service.getStore("waterOffset");
    const auto result = store.update(1, {0, 0});
    // Neither a layer nor anything pending: the caller is not told to wait for a layer.
    EXPECT_FALSE(result.layer);
    EXPECT_TRUE(result.pending.empty());
    for (const std::string& name : loaded)
        EXPECT_NE(name, Simulation::Data::Operations::CalculateOffset::programName);
}

TEST_F(WaterOffsetTest, NormalsOfATiltedPlaneAreItsOwn) {
    DerivedWorld world({32, 32});
    world.write([](glm::ivec2 p) {
        Cell cell;
        cell.land = 0.5f * float(p.x) + 0.25f * float(p.y);
        return cell;
    });
    world.run("waterOffset");
    // A height h(x, y) has the normal (-dh/dx, 1, -dh/dy), with the map's y as the world's z.
    // Slopes of 0.5 and 0.25 give about (-0.436, 0.873, -0.218) at unit length.
    const glm::vec3 expected = glm::normalize(glm::vec3(-0.5f, 1.0f, -0.25f));
    const auto texels = readNormals(world);
    for (int slice = 0; slice < 2; ++slice)
        for (int y = 0; y < 32; y += 5)
            for (int x = 0; x < 32; x += 5) {
                const glm::u8vec4 t = texels[std::size_t((slice * 32 + y) * 32 + x)];
                // Maps bytes 0 to 255 onto -1 to 1. One byte step is 2 / 255, about 0.008, so the
                // 0.01 tolerance allows little more than one step of rounding. The samples include
                // x = 0 and y = 0, so the slope has to hold on those edges too.
                const glm::vec3 n = glm::vec3(t) / 255.0f * 2.0f - 1.0f;
                EXPECT_NEAR(n.x, expected.x, 0.01f) << slice << " " << x << "," << y;
                EXPECT_NEAR(n.y, expected.y, 0.01f) << slice << " " << x << "," << y;
                EXPECT_NEAR(n.z, expected.z, 0.01f) << slice << " " << x << "," << y;
            }
}

} // namespace
