#include "RunningWorld.h"

#include "Graphics/Terrain/NormalsTexture.h"
#include "Simulation/Data/SimulationParameters.h"
#include "Simulation/Data/Stores/LandHeight.h"
#include "Simulation/Data/Stores/Plants.h"
#include "Simulation/Data/Stores/Shrubs.h"
#include "Simulation/Data/Stores/Trees.h"
#include "Simulation/Data/Stores/WaterOffset.h"
#include "Support/GLTest.h"
#include "Support/TempFolder.h"
#include "Util/Config.h"
#include "Util/ConfigSupport.h"

using namespace RunningWorldSupport;

namespace {

// Until the world generator registers them, the derived stores come in by
// the world's store API, replacing the running world's stand-ins.
class DerivedStoresWorldTest : public GLTest {
protected:
    DerivedStoresWorldTest() : xdg("XDG_DATA_HOME", home.path().string()), settings(std::make_unique<Util::Config>()) {}
    ~DerivedStoresWorldTest() override { simulationParameters() = SimulationParameters(); }

    TempFolder home;
    ConfigSupport::ScopedEnv xdg;
    std::unique_ptr<Util::Config> settings;
};

TEST_F(DerivedStoresWorldTest, AFrameBringsTheWaterOffsetAndLandHeightUpToDate) {
    const glm::ivec2 size{64, 64};
    auto world = makeRunningWorld(*settings, size);
    UpdateService* service = world->updateService.get();
    world->addOptionalStore(std::make_unique<Stores::WaterOffset>(service, 1, 1, size), false);
    world->addOptionalStore(std::make_unique<Stores::LandHeight>(service, -8, 128, size, 1), false);
    world->addOptionalStore(std::make_unique<Stores::Plants>(service, 1), false);
    world->addOptionalStore(std::make_unique<Stores::Trees>(service, 1, 1), false);
    world->addOptionalStore(std::make_unique<Stores::Shrubs>(service, 1, 1), false);
    service->addNamedLayer("normals", Graphics::Terrain::createNormalsTexture(size));
    world->resolution = 1;
    world->startThreads();
    EXPECT_TRUE(world->missingStores().empty());

    auto& waterOffset = service->getStore("waterOffset");
    auto& landHeight = service->getStore("landHeight");
    for (int frame = 0; frame < 8 && (waterOffset.entryCount() == 0 || landHeight.entryCount() == 0); ++frame)
        world->update();
    ASSERT_EQ(landHeight.entryCount(), 1u);
    const auto* entry = landHeight.findEntry(1, {0, 0});
    ASSERT_TRUE(entry && entry->layer);
    EXPECT_EQ(entry->layer->size, size + 1);
    // The hills' heights are in the land-height layer.
    const WaterWorldSupport::Row heights(entry->layer->readRow(0));
    EXPECT_FLOAT_EQ(heights.at({10, 20})[0], hills({10, 20}));
    EXPECT_EQ(waterOffset.entryCount(), 1u);
}

} // namespace
