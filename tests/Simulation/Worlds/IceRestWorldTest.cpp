#include "RunningWorld.h"

#include "Simulation/Data/Operations/IceFlow.h"
#include "Simulation/Data/SimulationParameters.h"
#include "Simulation/Data/Stores/Ice.h"
#include "Simulation/Worlds/EditCodes.h"
#include "Simulation/Worlds/WorldEdit.h"
#include "Support/GLTest.h"
#include "Support/TempFolder.h"
#include "Util/Config.h"
#include "Util/ConfigSupport.h"
#include "Util/Random.h"

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace RunningWorldSupport;
using Simulation::Worlds::EditMethod;
using Simulation::Worlds::EditObject;
using Simulation::Worlds::World;
using Simulation::Worlds::WorldEdit;

namespace {

constexpr glm::ivec2 worldSize{64, 64};

// Two worlds made alike that step in lock step, the ice store of one leaving
// its pass out while the ice is at rest and that of the other running it on
// every step whatever the ice holds; everything the ice pass writes, and
// the water, which reads the ice, must stay equal bit for bit between them.
class IceRestWorldTest : public GLTest {
protected:
    IceRestWorldTest() : xdg("XDG_DATA_HOME", home.path().string()), settings(std::make_unique<Util::Config>()) {}
    ~IceRestWorldTest() override { simulationParameters() = SimulationParameters(); }

    // The rainfall's noise comes from the shared generator: both worlds
    // start it from the same seed.
    void makeWorlds() {
        Util::reseedRandomEngine(Util::randomEngineSeed);
        checked = makeRunningWorld(*settings, worldSize);
        Util::reseedRandomEngine(Util::randomEngineSeed);
        unchecked = makeRunningWorld(*settings, worldSize);
        iceOf(*unchecked).restChecks = false;
    }

    static Stores::Ice& iceOf(World& world) { return dynamic_cast<Stores::Ice&>(world.updateService->getStore("ice")); }

    // One step of each world, with every job the step queued run to its end,
    // and the ice passes of both counted alike (the count says which pass
    // starts a new day).
    void step(const std::string& what) {
        auto& counter = Operations::IceFlow::passCounter();
        const std::int32_t count = counter.peek();
        for (World* world : {checked.get(), unchecked.get()}) {
            counter.set(count);
            const std::int32_t before = world->stepCount;
            for (int frame = 0; frame < 8 && world->stepCount == before; ++frame) {
                world->singleStep = true;
                world->update();
            }
            ASSERT_EQ(world->stepCount, before + 1) << what;
            for (int round = 0; round < 64 && world->updateService->jobCount() > 0; ++round)
                world->updateService->process(1.0e6f);
        }
    }

    // Whether the checked world's last ice pass was left out.
    bool lastPassLeftOut() { return iceOf(*checked).rest.lastGroups().x == 0; }

    static std::unique_ptr<Array2DGeneric> row(World& world, const char* layer, unsigned row) {
        return world.updateService->findLayer(layer, 1, {0, 0}).layer->readRow(row);
    }

    void expectSame(const std::string& what) {
        static const std::vector<std::pair<const char*, unsigned>> rows{
            {"ice", 0}, {"ice", 1}, {"ice", 2}, {"sentinals", 0}, {"iceActivation", 0}, {"water", 0}};
        for (const auto& [layer, index] : rows) {
            const auto a = row(*checked, layer, index);
            const auto b = row(*unchecked, layer, index);
            ASSERT_EQ(a->byteSize(), b->byteSize());
            EXPECT_EQ(std::memcmp(a->getClamped({0, 0}), b->getClamped({0, 0}), a->byteSize()), 0)
                << what << ": " << layer << " row " << index << " differs from a pass run every step";
        }
    }

    TempFolder home;
    ConfigSupport::ScopedEnv xdg;
    std::unique_ptr<Util::Config> settings;
    std::unique_ptr<World> checked;
    std::unique_ptr<World> unchecked;
};

void setClimate(World& world, float celsius) {
    Simulation::Worlds::TemperatureSettings climate;
    climate.sealevelMeanTemperatureCelsiusPoints.fill(celsius);
    climate.annualTemperatureVariationCelsius = 0.0f;
    world.setTemperature(climate);
}

WorldEdit iceStroke(float magnitude, glm::vec3 position = {32.0f, 50.0f, 32.0f}) {
    WorldEdit edit;
    edit.method = std::int32_t(EditMethod::Smooth);
    edit.object = std::int32_t(EditObject::Ice);
    edit.magnitude = magnitude;
    edit.size = 10.0f;
    edit.position = position;
    edit.randomSeed = 7;
    return edit;
}

// What a load writes into the ice rows (all buffers), everywhere in a
// square in the middle and nothing elsewhere: thickness, three unused,
// sediment, display thickness, shown, snow cover.
void loadIce(World& world, const std::array<float, 8>& inside) {
    Array2D<std::array<float, 8>> cells(worldSize, 1);
    for (int y = 0; y < worldSize.y; ++y)
        for (int x = 0; x < worldSize.x; ++x) {
            const bool middle = x >= 24 && x < 40 && y >= 24 && y < 40;
            cells.at({x, y}) = middle ? inside : std::array<float, 8>{};
        }
    world.updateService->findLayer("ice", 1, {0, 0}).layer->write(cells);
}

TEST_F(IceRestWorldTest, ThePassIsLeftOutOnlyWhileItWouldWriteWhatIsThere) {
    struct Case {
        const char* what;
        std::function<void(World&)> change;
    };
    const std::vector<Case> cases{
        {"a cold spell", [](World& world) { setClimate(world, -10.0f); }},
        {"a stroke of ice", [](World& world) { world.applyEdit(iceStroke(5.0f)); }},
        // The ice is at rest again after the second stroke, but the layer's
        // other buffer holds the first stroke's ice.
        {"a stroke of ice taken back before the next step",
         [](World& world) {
             world.applyEdit(iceStroke(5.0f));
             world.applyEdit(iceStroke(-100.0f));
         }},
        // Gone in the first pass, which leaves the sentinels at 0: the
        // layer's other buffer still holds it.
        {"a load of ice too thin to last a step",
         [](World& world) {
             loadIce(world, {1.0e-6f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
         }},
        {"a load of sediment without ice",
         [](World& world) {
             loadIce(world, {0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f});
         }},
        {"a load of a display thickness without ice",
         [](World& world) {
             loadIce(world, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.0f, 0.0f});
         }},
        {"a load of ice shown without ice",
         [](World& world) {
             loadIce(world, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f});
         }},
        // The cover fades once a day: the steps below reach a new day.
        {"a load of snow cover without ice",
         [](World& world) {
             loadIce(world, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f});
         }},
        // On the hills' steepest slope: melts within a few steps, too thin
        // to show there, and leaves its sentinels counting down a day with
        // nothing else to tell that the ice is not at rest.
        {"a stroke of thin ice on a slope",
         [](World& world) {
             world.applyEdit(iceStroke(0.2f, {45.0f, 40.0f, 4.0f}));
         }},
    };
    for (const Case& c : cases) {
        makeWorlds();
        setClimate(*checked, 30.0f);
        setClimate(*unchecked, 30.0f);
        bool leftOut = false;
        for (int i = 0; i < 6; ++i) {
            step(c.what);
            leftOut = lastPassLeftOut();
        }
        EXPECT_TRUE(leftOut) << c.what << ": a warm world without ice leaves the pass out";
        expectSame(std::string(c.what) + ", before");

        c.change(*checked);
        c.change(*unchecked);
        int run = 0;
        for (int i = 0; i < 36; ++i) {
            step(c.what);
            run += lastPassLeftOut() ? 0 : 1;
            expectSame(std::string(c.what) + ", step " + std::to_string(i + 1));
            if (HasFailure())
                return;
        }
        EXPECT_GT(run, 0) << c.what;
    }
}

} // namespace
