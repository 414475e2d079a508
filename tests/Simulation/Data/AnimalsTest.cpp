/*
 * Runs the animals and biodiversity layers on a small synthetic world and checks the cells read
 * back from them. The fixture writes land and water that vary only with x, then lava, so that
 * expected values follow from the column alone. The first two tests run the layers by name on that
 * world, and the biodiversity test fills the animals layer first. The last test builds its own
 * service without lava and calls the store's update directly, to see that the failure leaves the
 * old values in place.
 */
#include "ClimateWorld.h"

#include "Graphics/Shaders/Manager.h"
#include "Simulation/Data/Layers/Animals.h"
#include "Simulation/Data/Operations/CalculateBiodiversity.h"
#include "Simulation/Data/Operations/RenderPrograms.h"
#include "Simulation/Data/Stores/Animals.h"
#include "Simulation/Data/Stores/Biodiversity.h"
#include "Support/GLTest.h"
#include "Util/Exception.h"

#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <string>

using namespace ClimateWorldSupport;

namespace {

using Counts = Simulation::Data::Array2D<std::array<float, 4>>;
using Density = Simulation::Data::Array2D<std::array<std::uint32_t, 4>>;

// Sea in the west (x < 20), a lava field in the middle (x 30 to 39), dry
// land rising eastwards everywhere else.
class AnimalsTest : public GLTest {
protected:
    static constexpr glm::ivec2 size{64, 48};

    void SetUp() override {
        GLTest::SetUp();
        world = std::make_unique<ClimateWorld>(size);
        world->service.addStore(std::make_unique<Stores::Animals>(&world->service, 1, 1, size));
        world->service.addStore(std::make_unique<Stores::Biodiversity>(&world->service, 1, 1, size));
        world->write([](glm::ivec2 p) {
            Cell cell;
            // The sea floor at -5 under 5 of water puts the surface at 0, level with the first
            // land column. From there the land rises by 10 a column: x = 21 lies at 10, x = 60 at
            // 400.
            cell.land = p.x < 20 ? -5.0f : 10.0f * float(p.x - 20);
            cell.water = p.x < 20 ? 5.0f : 0.0f;
            return cell;
        });
        world->writeLava([](glm::ivec2 p) { return p.x >= 30 && p.x < 40 ? 2.0f : 0.0f; });
    }
    // The biodiversity test installs a loader that refers to one of its local variables, so it
    // must not stay installed once the test body has ended, even after a failed assertion.
    void TearDown() override { Simulation::Data::Operations::setRenderProgramLoader(nullptr); }

    // True for columns 20 to 29 and 40 to 63: neither sea nor lava.
    static bool livable(glm::ivec2 p) { return p.x >= 20 && (p.x < 30 || p.x >= 40); }

    std::unique_ptr<ClimateWorld> world;
};

TEST_F(AnimalsTest, DeerLiveOnDryLandOnlyAndACellTakesSixteenBytes) {
    world->run("animals");
    const auto row = world->layer("animals").readRow(0);
    EXPECT_EQ(row->elementSize, 16u);
    const Density density(world->layer("animals").readRow(0));
    // Every fifth row is enough because the input is the same in all rows. Every column is
    // visited, so the borders at 20, 30 and 40 are checked exactly.
    for (int y = 0; y < size.y; y += 5)
        for (int x = 0; x < size.x; ++x) {
            const auto cell = density.at({x, y});
            if (livable({x, y}))
                EXPECT_GT(cell[0], 0u) << x << "," << y;
            else
                EXPECT_EQ(cell[0], 0u) << x << "," << y;
            // The OR is zero only if both components are zero.
            EXPECT_EQ(cell[2] | cell[3], 0u);
        }
    // Fewer deer up the slope.
    EXPECT_GT(density.at({21, 5})[0], density.at({60, 5})[0]);
    // The shore: the low land by the sea, not the deep sea, the heights or the lava.
    EXPECT_GT(density.at({20, 5})[1], density.at({21, 5})[1]);
    EXPECT_GT(density.at({21, 5})[1], 0u);
    for (const int x : {5, 35, 50})
        EXPECT_EQ(density.at({x, 5})[1], 0u) << x;
}

TEST_F(AnimalsTest, BiodiversityCountsFollowTheDeerInAllFourRows) {
    Kit::gl::GlslProgRef used;
    // The wrapper passes on the program it was asked for and merely remembers the biodiversity
    // one, so its uniforms can be queried later. It has to be installed before the runs, or the
    // request would go unseen.
    Simulation::Data::Operations::setRenderProgramLoader([&](const std::string& vertex, const std::string& fragment) {
        auto program = Graphics::Shaders::Manager::instance().getProgram(vertex, fragment);
        if (fragment == Simulation::Data::Operations::CalculateBiodiversity::fragmentProgram)
            used = program;
        return program;
    });
    world->run("animals");
    world->run("biodiversity");
    // Fatal, because the handle is dereferenced below.
    ASSERT_TRUE(used);

    const std::array<const char*, 6> names{"DEER_PER_HECTARE",  "CRABS_PER_HECTARE", "CROCS_PER_HECTARE",
                                           "BEARS_PER_HECTARE", "IBEX_PER_HECTARE",  "RABBITS_PER_HECTARE"};
    // Paired with the names by index.
    const std::array<float, 6> defaults{12.0f, 300.0f, 4.0f, 12.0f, 12.0f, 24.0f};
    for (std::size_t i = 0; i < names.size(); ++i) {
        // No default is negative. If the program has no active uniform of that name, the query
        // writes nothing and -1 stays, which fails the comparison.
        GLfloat value = -1.0f;
        glGetUniformfv(used->getHandle(), glGetUniformLocation(used->getHandle(), names[i]), &value);
        EXPECT_FLOAT_EQ(value, defaults[i]) << names[i];
    }

    std::array<Counts, 4> rows;
    for (unsigned r = 0; r < 4; ++r)
        rows[r] = Counts(world->layer("biodiversity").readRow(r));
    for (int y = 0; y < size.y; y += 5)
        for (int x = 0; x < size.x; ++x) {
            for (unsigned r = 0; r < 4; ++r) {
                const auto cell = rows[r].at({x, y});
                if (!livable({x, y})) {
                    // The extra parentheses keep the comma in the template arguments from
                    // splitting the macro's arguments.
                    EXPECT_EQ(cell, (std::array<float, 4>{})) << "row " << r << " at " << x << "," << y;
                }
            }
            if (livable({x, y})) {
                EXPECT_GT(rows[0].at({x, y})[0], 0.0f); // deer
                EXPECT_GT(rows[1].at({x, y})[0], 0.0f); // rabbits
                EXPECT_GT(rows[2].at({x, y})[1], 0.0f); // grass
                EXPECT_GT(rows[3].at({x, y})[0], 0.0f); // the share carried
            }
        }
    // Lowland by the sea holds crabs, the heights ibex.
    EXPECT_GT(rows[0].at({20, 0})[1], 0.0f);
    // Heights 430 and 10 are compared.
    EXPECT_GT(rows[0].at({63, 0})[2], rows[0].at({21, 0})[2]);
}

TEST_F(AnimalsTest, WithoutALavaStoreNoPassRunsAndTheLayerKeepsItsValues) {
    Simulation::Data::UpdateService service;
    service.addStore(std::make_unique<StandInStore<Layers::Water>>(&service, "water", size));
    service.addStore(std::make_unique<Stores::Animals>(&service, 1, 1, size));
    service.getLayer("water", 1, {0, 0}, false);
    auto& store = service.getStore("animals");
    Stores::StoreChunk entry;
    entry.layer = store.createLayer(1, {0, 0}, size);
    Density marked(size, 1);
    // The sevens can be told from both a cleared layer and newly computed values.
    for (std::size_t i = 0; i < marked.elementCount(); ++i)
        marked.data()[i] = {7u, 0u, 0u, 0u};
    entry.layer->write(marked);

    Simulation::Data::LayerLookup result;
    try {
        store.update(result, entry, true);
        // Not fatal, so the checks on the result and the layer still run.
        ADD_FAILURE() << "an update without a lava store ran";
    } catch (const Exception& error) {
        EXPECT_NE(std::string(error.what()).find("\"lava\""), std::string::npos) << error.what();
    }
    EXPECT_FALSE(result.layer);
    const Density after(entry.layer->readRow(0));
    // Stops at the first changed cell instead of reporting up to 3072 of them.
    for (std::size_t i = 0; i < after.elementCount(); ++i)
        ASSERT_EQ(after.data()[i][0], 7u) << i;
}

} // namespace
