/*
 * Checks how the climate stores answer an update: which chunks they accept, which compute programs
 * they run at each level, and what they report as pending. Most tests build a ClimateWorld,
 * invalidate a store and update it, then look at the returned layer, the pending list or the
 * reported assert texts. To see the passes, a recording loader is put in front of the shader
 * manager and the names it collects are compared in order. The last two tests need no such world.
 */
#include "ClimateWorld.h"

#include "Graphics/Shaders/Manager.h"
#include "Simulation/Data/Operations/CalculateBiomes.h"
#include "Simulation/Data/Operations/CalculateSeasonDates.h"
#include "Simulation/Data/Operations/CalculateTemperature.h"
#include "Simulation/Data/Operations/ComputePrograms.h"
#include "Simulation/Data/Operations/IceFlow.h"
#include "Simulation/Data/Operations/IceFlowSetup.h"
#include "Simulation/Data/Operations/IceRest.h"
#include "Simulation/Data/Operations/LavaFlowStep1.h"
#include "Simulation/Data/Operations/LavaFlowStep2.h"
#include "Simulation/Data/Stores/IceActivation.h"
#include "Support/GLTest.h"
#include "Util/Assert.h"

#include <string>
#include <vector>

using namespace ClimateWorldSupport;
using namespace Simulation::Data::Operations;

namespace {

class ClimateStoresTest : public GLTest {
protected:
    // The recording loader captures this fixture, so it must be gone before the fixture is
    // destroyed.
    void TearDown() override { setComputeProgramLoader(nullptr); }

    // Records the programs the updates load, in order.
    void recordPrograms() {
        // The name is noted and the real program still returned, so the passes run as usual while
        // being recorded.
        setComputeProgramLoader([this](const std::string& name) {
            loaded.push_back(name);
            return Graphics::Shaders::Manager::instance().getComputeProgram(name);
        });
    }

    std::vector<std::string> loaded;
};

// Reported texts carry the file and line after the message.
bool reported(const std::string& text) {
    // Matching from position 0 with a space added accepts only whole messages: "one ice" would
    // match "one ice chunk" but not "one iceberg".
    for (const std::string& reportedText : Util::reportedAssertTexts())
        if (reportedText.rfind(text + " ", 0) == 0)
            return true;
    return false;
}

TEST_F(ClimateStoresTest, SingleChunkStoresRefuseEveryOtherChunk) {
    ClimateWorld world({64, 48});
    struct Case {
        const char* store;
        const char* text;
    };
    for (const Case& c : {Case{"lava", "Should only be one lava chunk"}, Case{"ice", "Should only be one ice chunk"},
                          Case{"temperature", "Should only be one temperature chunk"},
                          Case{"flood", "Should only be one flood chunk"},
                          Case{"sentinals", "Should only be one sentinals chunk"},
                          Case{"iceActivation", "Should only be one ice activation chunk"}}) {
        auto& store = world.service.getStore(c.store);
        // One store width to the right is the origin of the next chunk, for example {64, 0} for a
        // store 64 wide. Refusing it must leave no entry behind there and must not disturb the
        // entry at the origin.
        const glm::ivec2 beside{store.getSize().x, 0};
        EXPECT_FALSE(store.update(1, beside).layer) << c.store;
        EXPECT_EQ(store.findEntry(1, beside), nullptr) << c.store;
        EXPECT_TRUE(reported(c.text)) << c.store;
        EXPECT_NE(store.findEntry(1, {0, 0}), nullptr) << c.store;
    }
}

TEST_F(ClimateStoresTest, PassiveStoresRunNothing) {
    ClimateWorld world({64, 48});
    struct Case {
        const char* store;
        bool returnsLayer;
    };
    for (const Case& c : {Case{"flood", false}, Case{"sentinals", false}, Case{"debugOutput", true},
                          Case{"additional", true}, Case{"iceActivation", true}, Case{"rainfall", true}}) {
        auto& store = world.service.getStore(c.store);
        world.service.invalidateStore(c.store, 1);
        const auto result = store.update(1, {0, 0});
        EXPECT_EQ(bool(result.layer), c.returnsLayer) << c.store;
        if (c.returnsLayer) {
            // Comparing pointers shows that the layer made during the world's set-up is handed
            // back, not a new one, although the store was just invalidated.
            EXPECT_EQ(result.layer, world.inputs.at(c.store)) << c.store;
        }
        EXPECT_TRUE(result.pending.empty()) << c.store;
    }
}

TEST_F(ClimateStoresTest, EachLevelRunsItsPasses) {
    ClimateWorld world({64, 48});
    recordPrograms();
    struct Case {
        const char* store;
        int level;
        std::vector<std::string> programs;
    };
    const std::vector<Case> cases{
        {"temperature", 1, {CalculateTemperature::programName}},
        {"temperature", 2, {CalculateTemperature::programName, CalculateSeasonDates::programName}},
        {"lava", 1, {LavaFlowStep1::programName, LavaFlowStep2::programName}},
        {"lava", 2, {LavaFlowStep2::programName}},
        {"ice", 1,
         {IceFlowSetup::programName, IceFlow::programName, IceRest::checkProgramName,
          IceRest::groupsProgramName}},
        {"ice", 2,
         {IceFlowSetup::programName, IceFlow::programName, IceRest::checkProgramName,
          IceRest::groupsProgramName}},
        {"biome", 1, {CalculateBiomes::programName}},
    };
    // The list is emptied before each run, so it holds that run's programs alone. The comparison
    // covers order and repeats: lava at level 2 must skip step 1, and temperature at level 2 must
    // add the season dates after its own pass.
    for (const Case& c : cases) {
        loaded.clear();
        world.run(c.store, c.level);
        EXPECT_EQ(loaded, c.programs) << c.store << " at level " << c.level;
    }
}

TEST(ClimateStoresWithoutRun, ListNothingEvenWhenTheWaterIsMissing) {
    // A water store whose layer was never made.
    Simulation::Data::UpdateService service;
    Simulation::Worlds::Config::Root config;
    const glm::ivec2 size{64, 48};
    service.addStore(std::make_unique<StandInStore<Layers::Water>>(&service, "water", size));
    service.addStore(std::make_unique<StandInStore<Layers::RockProperties>>(&service, "rockProperties", size));
    service.addStore(std::make_unique<Stores::Lava>(&service, 1, 1, size));
    service.addStore(std::make_unique<Stores::Ice>(&service, config, 1, 1, size));
    service.addStore(std::make_unique<Stores::Temperature>(&service, config, 1, 1, size));
    // The same result goes through both updates, so the single pending entry at the end also
    // proves that the first call added nothing. The rock properties have no layer made here
    // either, yet only the water may be listed.
    for (const char* name : {"lava", "ice", "temperature"}) {
        Simulation::Data::LayerLookup result;
        Stores::StoreChunk entry;
        entry.level = 1;
        service.getStore(name).update(result, entry, false);
        EXPECT_FALSE(result.layer) << name;
        EXPECT_TRUE(result.pending.empty()) << name;
        // With run set, only the water's wait is reported.
        service.getStore(name).update(result, entry, true);
        ASSERT_EQ(result.pending.size(), 1u) << name;
        EXPECT_EQ(result.pending[0].name, "water") << name;
    }
}

TEST(IceActivationSize, OneCellPerDisplayChunkWithPartChunksCounted) {
    struct Case {
        glm::ivec2 world;
        glm::ivec2 cells;
    };
    // Sizes divide by 128 and round up: 300 / 128 is 2.34 and gives 3 cells, 129 / 128 gives 2,
    // while 256 divides evenly and stays at 2.
    for (const Case& c : {Case{{256, 256}, {2, 2}}, Case{{64, 48}, {1, 1}}, Case{{300, 129}, {3, 2}},
                          Case{{1024, 512}, {8, 4}}})
        EXPECT_EQ(Stores::IceActivation::chunksCovering(c.world, {128, 128}), c.cells) << c.world.x;
}

} // namespace
