// Which of the world's pages the debug window builds.
#include "Games/Components/Component.h"
#include "Games/Runner.h"
#include "Graphics/GUI/Interfaces/Debug/Biomes.h"
#include "Graphics/GUI/Interfaces/Debug/Generator.h"
#include "Graphics/GUI/Interfaces/Debug/Interface.h"
#include "Graphics/GUI/Interfaces/Debug/World.h"
#include "Simulation/Biomes/TestAssets.h"
#include "Simulation/Worlds/World.h"
#include "Support/GLTest.h"
#include "Util/ObjectRegistry.h"

namespace {

using namespace Graphics::GUI::Interfaces::Debug;

using WorldPagesTest = GLTest;

TEST_F(WorldPagesTest, TheWorldsPagesNeedAWorldAndTheGeneratorAlsoTheApplication) {
    ASSERT_EQ(Games::Runner::get(), nullptr) << "the tests run without the application";
    BiomesTestSupport::TestAssets assets;
    BiomesTestSupport::InstanceScope scope(assets.load());
    Simulation::Worlds::World world;
    Games::Components::ComponentList components;
    struct Case {
        bool world;
        bool pages;
    };
    for (const Case& each : {Case{false, false}, Case{true, true}}) {
        Util::ObjectRegistry registry;
        if (each.world)
            registry.add<Simulation::Worlds::World>(&world);
        Interface window(registry, components);
        EXPECT_EQ(window.getPage<Biomes>("biomes") != nullptr, each.pages);
        EXPECT_EQ(window.getPage<World>("world") != nullptr, each.pages);
        EXPECT_EQ(window.getPage<Generator>("generator"), nullptr);
        // A page asked for as another class is not handed out.
        EXPECT_EQ(window.getPage<World>("biomes"), nullptr);
        if (each.pages) {
            EXPECT_EQ(window.getPage<Biomes>("biomes")->getName(), "biomes");
            EXPECT_EQ(window.getPage<World>("world")->getName(), "world");
        }
    }
}

} // namespace
