/*
 * Checks when the water store runs its passes, which ones it runs and what uniform values they
 * get, along with the layout of its layer. The fixture's loader sits between the store and the
 * shader manager: it logs program names in order and keeps the programs, so tests can compare the
 * list and read uniforms back from GL. Where a test must control which inputs exist it builds an
 * UpdateService by hand; the others use WaterWorld with its neutral inputs. Parameters, debug
 * method and loader are shared state that the fixture resets.
 */
#include "LayerTestSupport.h"
#include "WaterWorld.h"

#include "Simulation/Data/DebugMethod.h"
#include "Simulation/Data/Layers/RockType.h"
#include "Simulation/Data/Operations/ComputePrograms.h"
#include "Simulation/Data/SimulationParameters.h"
#include "Support/GLTest.h"
#include "Util/Assert.h"
#include "Util/Exception.h"

#include "Graphics/Shaders/Manager.h"
#include "Platform/Kit/Assets.h"

#include <epoxy/gl.h>

#include <fstream>
#include <map>
#include <sstream>

using namespace WaterWorldSupport;
using Simulation::Data::SimulationParameters;
using Simulation::Data::simulationParameters;

namespace {

// Watches which pass programs the store builds, and keeps them to read their
// uniforms back.
class WaterStoreTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        // Reset here as well as in TearDown, so values changed by another suite in the same
        // process cannot reach these tests.
        simulationParameters() = SimulationParameters();
        Operations::setComputeProgramLoader([this](const std::string& name) {
            auto program = Graphics::Shaders::Manager::instance().getComputeProgram(name);
            built.push_back(name);
            // A later build under the same name replaces the kept program, so uniforms are read
            // from the latest one.
            programs[name] = program;
            return program;
        });
    }
    void TearDown() override {
        // The loader holds `this`, and each test gets its own fixture object, so it has to be
        // removed before this one is destroyed.
        Operations::setComputeProgramLoader(nullptr);
        simulationParameters() = SimulationParameters();
        debugMethod() = DebugMethod::NONE;
    }

    float floatUniform(const std::string& program, const char* name) {
        // GL leaves the value untouched when the location is not valid, so a missing uniform reads
        // as -1 and fails the comparison. A pass that was not built fails earlier, as programs.at
        // throws.
        GLfloat value = -1.0f;
        const auto& found = programs.at(program);
        glGetUniformfv(found->getHandle(), found->getUniformLocation(name), &value);
        return value;
    }

    std::vector<std::string> built;
    std::map<std::string, Kit::gl::GlslProgRef> programs;
};

const std::string step1 = "operations/water/flow_step1.glsl";
const std::string step2 = "operations/water/flow_step2.glsl";
const std::string step3 = "operations/water/flow_step3.glsl";

TEST_F(WaterStoreTest, WaitsForItsFloodLayerThenRuns) {
    const glm::ivec2 size{16, 16};
    Simulation::Worlds::Config::Root config;
    UpdateService service;
    service.addStore(std::make_unique<StandInStore<Layers::Lava>>(&service, "lava", size));
    service.addStore(std::make_unique<StandInStore<Layers::RockProperties>>(&service, "rockProperties", size));
    service.addStore(std::make_unique<StandInStore<Layers::Temperature>>(&service, "temperature", size));
    service.addStore(std::make_unique<StandInStore<Layers::Ice>>(&service, "ice", size));
    service.addStore(std::make_unique<StandInStore<Layers::DebugOutput>>(&service, "debugOutput", size));
    service.addStore(std::make_unique<StandInStore<Layers::Flood>>(&service, "flood", size));
    service.addStore(std::make_unique<Stores::Water>(&service, config, 1, 1, size));
    // Makes the layers of every input except "flood", so that flood is the one thing the water
    // store can be waiting for.
    for (const char* name : {"lava", "rockProperties", "temperature", "ice", "debugOutput"})
        service.getLayer(name, 1, {0, 0}, false);

    const LayerLookup waiting = service.getLayer("water", 1, {0, 0}, false);
    EXPECT_FALSE(waiting.layer);
    ASSERT_EQ(waiting.pending.size(), 1u);
    EXPECT_EQ(waiting.pending[0], (LayerKey{"flood", 1, {0, 0}}));
    EXPECT_TRUE(built.empty());
    // Its update jobs never wait on another store.
    EXPECT_TRUE(service.getStore("water").dependencies(1, {0, 0}).pending.empty());

    // Creates the missing layer. The store is then asked for level 1, which takes the first two
    // passes and not the third.
    service.getLayer("flood", 1, {0, 0}, false);
    service.invalidateStore("water", 1);
    const LayerLookup ran = service.getLayer("water", 1, {0, 0}, false);
    EXPECT_TRUE(ran.layer);
    EXPECT_TRUE(ran.pending.empty());
    EXPECT_EQ(built, (std::vector<std::string>{step1, step2}));
    // The run has used up the level that invalidateStore asked for.
    EXPECT_EQ(service.getStore("water").maxLevel(), 0);
}

TEST_F(WaterStoreTest, AWorldWithoutOneOfItsInputStoresSaysWhichWithinTheFrame) {
    const glm::ivec2 size{16, 16};
    Simulation::Worlds::Config::Root config;
    UpdateService service;
    service.addStore(std::make_unique<StandInStore<Layers::Lava>>(&service, "lava", size));
    service.addStore(std::make_unique<Stores::Water>(&service, config, 1, 1, size));
    service.updateAsync("water", 1, {0, 0}, 2);
    // The queued path reports the missing store as an assert text and drops the job, so the frame
    // goes on. The direct call at the end of the test throws instead.
    ASSERT_NO_THROW(service.process(8.0f));
    EXPECT_EQ(service.jobCount(), 0u);
    bool named = false;
    for (const std::string& text : Util::reportedAssertTexts())
        named = named || text.find("Could not find store \"rockProperties\"") != std::string::npos;
    EXPECT_TRUE(named);
    EXPECT_TRUE(built.empty());
    // Comes last, so nothing it reports can satisfy the search above.
    EXPECT_THROW(service.findOrUpdateSync("water", 1, {0, 0}), Exception);
}

TEST_F(WaterStoreTest, LevelTwoAddsTheThirdPass) {
    WaterWorld world({16, 16});
    // The WaterWorld constructor already asks for the water layer, so runs are counted from here
    // and the list of built programs is cleared.
    const int before = world.store->runCount;
    built.clear();

    world.step(1);
    EXPECT_EQ(built, (std::vector<std::string>{step1, step2}));
    EXPECT_EQ(world.store->runCount, before + 1);

    built.clear();
    world.step(2);
    EXPECT_EQ(built, (std::vector<std::string>{step1, step2, step3}));
    EXPECT_EQ(world.store->runCount, before + 2);

    // A current store runs nothing.
    built.clear();
    // Asked without invalidateStore in between, unlike step(), which invalidates first.
    world.service.getLayer("water", 1, {0, 0}, false);
    EXPECT_TRUE(built.empty());
}

TEST_F(WaterStoreTest, PassesSendTheValuesCurrentAtTheirDispatch) {
    WaterWorld world({16, 16});
    world.config.rainfall.globalRainfallModifier = 0.5f;
    world.store->rainScale = 1.25f;
    simulationParameters().flowPercent = 0.8f;
    // Entry 1 of the rock table feeds the SANDSTONE uniforms, as the read of step 3 below shows.
    Layers::rockTypes()[1].thermalErosionCutoff = 12.0f;
    world.step(2);
    EXPECT_FLOAT_EQ(floatUniform(step1, "FLOW_PERCENT"), 0.8f);
    EXPECT_FLOAT_EQ(floatUniform(step2, "RAIN_STRENGTH"), 1.25f);
    EXPECT_FLOAT_EQ(floatUniform(step2, "GLOBAL_RAINFALL_MODIFIER"), 0.5f);
    EXPECT_FLOAT_EQ(floatUniform(step3, "GLOBAL_RAINFALL_MODIFIER"), 0.5f);
    EXPECT_FLOAT_EQ(floatUniform(step3, "SANDSTONE_THERMAL_EROSION_CUTOFF"), 12.0f);

    simulationParameters().flowPercent = 0.9f;
    // The program keeps the 0.8 of its last dispatch; a changed parameter reaches GL only with the
    // next step.
    EXPECT_FLOAT_EQ(floatUniform(step1, "FLOW_PERCENT"), 0.8f);
    world.step(2);
    EXPECT_FLOAT_EQ(floatUniform(step1, "FLOW_PERCENT"), 0.9f);
    // The rock table outlives the test and TearDown does not touch it, so the 12 must not stay
    // behind.
    Layers::rockTypes()[1].thermalErosionCutoff = 99999.0f;
}

TEST_F(WaterStoreTest, WritesTheDebugOutputOnlyWhenTheDebugMethodIsWater) {
    WaterWorld world({16, 16});
    // Land falls from 20 to 5 along x under one unit of water, so the surface drops by 1 per cell
    // and the water has somewhere to flow.
    world.write([](glm::ivec2 p) {
        Cell cell;
        cell.land = 20.0f - float(p.x);
        cell.water = 1.0f;
        return cell;
    });
    // Largest fourth channel over the whole map. WaterWorld fills the debug output with zeros, so
    // 0 means that no pass has written a speed.
    const auto largestSpeed = [&] {
        const Row debug = world.read(world.input("debugOutput"), 0);
        float largest = 0.0f;
        for (int i = 0; i < 16 * 16; ++i)
            largest = std::max(largest, debug.data()[i][3]);
        return largest;
    };

    // The other method has to come first: values written under WATER would stay in the layer and
    // spoil the zero check.
    debugMethod() = DebugMethod::ICE;
    world.steps(5);
    EXPECT_EQ(largestSpeed(), 0.0f);
    debugMethod() = DebugMethod::WATER;
    world.steps(5);
    EXPECT_GT(largestSpeed(), 0.0f);
}

TEST_F(WaterStoreTest, OnlyChunkZeroExists) {
    WaterWorld world({16, 16});
    EXPECT_FALSE(world.store->update(1, {16, 0}).layer);
    EXPECT_TRUE(LayerTestSupport::reported("Should only be one water chunk"));
    // The refused position leaves no entry behind; the one counted is chunk (0, 0), made by
    // WaterWorld.
    EXPECT_EQ(world.store->entryCount(), 1u);
    EXPECT_TRUE(world.store->isReadStale());
}

class WaterLayerTest : public GLTest {};

TEST_F(WaterLayerTest, RowsChannelsAndBorder) {
    Layers::Water water({16, 8}, {0, 0}, 1);
    EXPECT_EQ(water.name, "water");
    EXPECT_EQ(water.rowCount(), 4u);
    EXPECT_EQ(water.buffers.size(), 2u);
    const auto& names = water.channelNames();
    // Four rows of four channels, so name i belongs to row i / 4, channel i % 4: "waterAdd" at 10
    // is row 2, channel 2. WaterWorld::write fills cells by these same indices.
    ASSERT_EQ(names.size(), 16u);
    EXPECT_EQ(names[0], "landHeight");
    EXPECT_EQ(names[8], "primaryFlowDirection");
    EXPECT_EQ(names[10], "waterAdd");
    EXPECT_EQ(names[15], "unused1");
    // Row 0 starts with the land height, so the border has land at -8 and no water on it.
    EXPECT_EQ(water.components[0].borderColour, glm::vec4(-8.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(water.components[3].borderColour, glm::vec4(0.0f));
}

// A uniform name the shaders do not declare is skipped without a word when it
// is set, so a misspelt name would leave a tunable dead.
TEST(WaterParametersTest, EveryUniformIsDeclaredByTheWaterShaders) {
    // Only text is compared, so no GL fixture is needed. If the file cannot be opened the text is
    // empty and each name fails.
    std::ifstream file(Kit::Assets::getPath("shaders/operations/water/parameters.glsl"));
    std::stringstream text;
    text << file.rdbuf();
    const std::string declarations = text.str();
    std::vector<std::string> names;
    for (const auto& entry : SimulationParameters::waterUniforms())
        names.push_back(entry.uniform);
    for (const auto& rock : Layers::rockTypes())
        names.insert(names.end(), rock.uniformNames.begin(), rock.uniformNames.end());
    names.push_back("WRITE_DEBUG");
    // The space before and the semicolon after make the whole name match, so FLOW_PERCENT would
    // not be found inside a longer name that ends with it.
    for (const auto& name : names)
        EXPECT_NE(declarations.find(" " + name + ";"), std::string::npos) << name;
}

} // namespace
