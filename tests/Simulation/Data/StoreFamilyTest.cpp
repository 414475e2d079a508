#include "LayerTestSupport.h"
#include "StoreTestSupport.h"

#include "Simulation/Worlds/RunningWorld.h"

#include "Graphics/Shaders/Manager.h"
#include "Simulation/Data/FetchService.h"
#include "Simulation/Data/Layers/Animals.h"
#include "Simulation/Data/Layers/Biodiversity.h"
#include "Simulation/Data/Layers/Biomes/Additional.h"
#include "Simulation/Data/Layers/Biomes/Biome.h"
#include "Simulation/Data/Layers/Coastline.h"
#include "Simulation/Data/Layers/Collision.h"
#include "Simulation/Data/Layers/DebugOutput.h"
#include "Simulation/Data/Layers/Biomes/Shrubs.h"
#include "Simulation/Data/Layers/Biomes/Trees.h"
#include "Simulation/Data/Layers/IceActivation.h"
#include "Simulation/Data/Layers/LandHeight.h"
#include "Simulation/Data/Layers/Plants.h"
#include "Simulation/Data/Layers/WaterOffset.h"
#include "Simulation/Data/Layers/Rainfall.h"
#include "Simulation/Data/Layers/RiverLength.h"
#include "Simulation/Data/Layers/Sentinals.h"
#include "Simulation/Data/Operations/CalculateBiodiversity.h"
#include "Simulation/Data/Operations/CalculateBiomes.h"
#include "Simulation/Data/Operations/CalculateCoastline.h"
#include "Simulation/Data/Operations/CalculateRiverLength.h"
#include "Simulation/Data/Operations/CalculateRockProperties.h"
#include "Simulation/Data/Operations/CalculateSeasonDates.h"
#include "Simulation/Data/Operations/CalculateTemperature.h"
#include "Simulation/Data/Operations/ComputePrograms.h"
#include "Simulation/Data/Operations/CopyRainfall.h"
#include "Simulation/Data/Operations/GenerateAnimals.h"
#include "Simulation/Data/Operations/IceFlowSetup.h"
#include "Simulation/Data/Operations/IceRest.h"
#include "Simulation/Data/Operations/LavaFlowStep1.h"
#include "Simulation/Data/Operations/LavaFlowStep2.h"
#include "Simulation/Data/Operations/RenderPrograms.h"
#include "Simulation/Data/Operations/WaterFlowStep1.h"
#include "Simulation/Data/Operations/WaterFlowStep2.h"
#include "Simulation/Data/Operations/WaterFlowStep3.h"
#include "Simulation/Data/Layers/Generic.h"
#include "Simulation/Data/Stores/Animals.h"
#include "Simulation/Data/Stores/Biodiversity.h"
#include "Simulation/Data/Stores/Biome.h"
#include "Simulation/Data/Stores/Biomes/Additional.h"
#include "Simulation/Data/Stores/IceActivation.h"
#include "Simulation/Data/Stores/Measures.h"
#include "Simulation/Data/Stores/Rainfall.h"
#include "Simulation/Data/Stores/RockProperties.h"
#include "Simulation/Data/Stores/Sentinals.h"
#include "Simulation/Data/Stores/Coastline.h"
#include "Simulation/Data/Stores/Collision.h"
#include "Simulation/Data/Stores/LandHeight.h"
#include "Simulation/Data/Stores/Plants.h"
#include "Simulation/Data/Stores/RiverLength.h"
#include "Simulation/Data/Stores/Shrubs.h"
#include "Simulation/Data/Stores/Trees.h"
#include "Simulation/Data/Stores/WaterOffset.h"
#include "Support/GLTest.h"
#include "Support/TempFolder.h"
#include "Util/Assert.h"
#include "Util/Config.h"
#include "Util/ConfigSupport.h"

#include <epoxy/gl.h>
#include <fmt/format.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

using namespace RunningWorldSupport;
namespace Ops = Simulation::Data::Operations;

namespace {

// The last size is neither square nor a power of two, so swapped axes or rounding up would show.
constexpr glm::ivec2 sizes[] = {{64, 64}, {128, 128}, {100, 60}};

class StoreFamily : public GLTest {
protected:
    // Members are built in declaration order, so the environment variable already points at the
    // temporary folder when the configuration is created. Reordering the fields would change that.
    StoreFamily() : xdg("XDG_DATA_HOME", home.path().string()), settings(std::make_unique<Util::Config>()) {}
    // The recording loaders capture this fixture, so they have to be gone before it is destroyed.
    void TearDown() override {
        Ops::setComputeProgramLoader(nullptr);
        Ops::setRenderProgramLoader(nullptr);
    }

    // The running world with the two optional stores added by name, as the
    // world's store factory will add them.
    std::unique_ptr<Simulation::Worlds::World> makeWorld(glm::ivec2 size) {
        auto world = makeRunningWorld(*settings, size);
        UpdateService* service = world->updateService.get();
        // The order of these two calls is the order in which the world lists its optional stores.
        world->addOptionalStore(std::make_unique<Stores::RiverLength>(service, 1, 1, size), true);
        world->addOptionalStore(std::make_unique<Stores::Coastline>(service, 1, 1, size), true);
        return world;
    }

    // Every program an update loads, compute or render, by file, in order;
    // the latest program of each file.
    void recordPrograms() {
        // Wraps the shader manager: the program is really loaded and returned, and its name is
        // noted on the way.
        Ops::setComputeProgramLoader([this](const std::string& name) {
            auto program = Graphics::Shaders::Manager::instance().getComputeProgram(name);
            loaded.push_back(name);
            programs[name] = program;
            return program;
        });
        // Render programs are recorded by fragment file alone; the vertex file is not kept.
        Ops::setRenderProgramLoader([this](const std::string& vertex, const std::string& fragment) {
            auto program = Graphics::Shaders::Manager::instance().getProgram(vertex, fragment);
            loaded.push_back(fragment);
            programs[fragment] = program;
            return program;
        });
    }
    // Reads a uniform's value back from the recorded program. A file that no update loaded makes
    // the lookup throw, and a uniform that is not active leaves the -1 in place, which none of the
    // checks expects.
    float uniformOf(const std::string& file, const char* name) {
        const GLuint handle = programs.at(file)->getHandle();
        GLfloat value = -1.0f;
        glGetUniformfv(handle, glGetUniformLocation(handle, name), &value);
        return value;
    }

    TempFolder home;
    ConfigSupport::ScopedEnv xdg;
    std::unique_ptr<Util::Config> settings;
    std::vector<std::string> loaded;
    std::map<std::string, Kit::gl::GlslProgRef> programs;
};

// What one store should report. The two class checks are stored as functions so that rows for
// different types fit in one list.
struct TableRow {
    const char* name;
    std::function<bool(Stores::Store&)> storeClass;
    std::function<bool(Layers::Layer*)> layerClass;
    int components;
    GLenum format;
    std::set<std::int32_t> resolutions;
    // Set when the store's size should be the world's own; otherwise the size is not compared
    // through the table.
    bool worldSized;
    int maxEntries;
    bool readStale;
    bool extraCell = false;
};

// Builds a row from the store and layer classes; the casts in it also accept a derived class. A
// row that names no more than the required arguments expects a world-sized store at resolution 1
// with an entry limit of -1.
template <typename Store, typename Layer>
TableRow row(const char* name, int components, GLenum format, bool readStale, bool worldSized = true,
             std::set<std::int32_t> resolutions = {1}, int maxEntries = -1) {
    return {name,
            [](Stores::Store& store) { return dynamic_cast<Store*>(&store) != nullptr; },
            [](Layers::Layer* layer) { return dynamic_cast<Layer*>(layer) != nullptr; },
            components,
            format,
            std::move(resolutions),
            worldSized,
            maxEntries,
            readStale};
}

// The plant stores keep 512-cell chunks, many of them, at their own range.
template <typename Store, typename Layer>
TableRow chunkedRow(const char* name, std::set<std::int32_t> resolutions) {
    // The three plant stores share two RGBA32F components, are not read stale and report a limit
    // of 32 entries; only their resolutions differ.
    return row<Store, Layer>(name, 2, GL_RGBA32F, false, false, std::move(resolutions), 32);
}

// The one row that sets the extra cell, which the general builder has no argument for.
TableRow landHeightRow() {
    TableRow landHeight = row<Stores::LandHeight, Layers::LandHeight>(
        "landHeight", 1, GL_RGBA32F, false, true, {-8, -4, -2, -1, 1, 2, 4, 8, 16, 32, 64, 128}, 8);
    landHeight.extraCell = true;
    return landHeight;
}

// The rows of the family built on this branch, in the world generator's
// order, then the optional stores.
std::vector<TableRow> familyTable() {
    // One row for each of the 22 stores a test world holds, the same number the fetch test below
    // expects. The names double as the keys used to look the stores up.
    return {
        row<Stores::Water, Layers::Water>("water", 4, GL_RGBA32F, true),
        row<Stores::Lava, Layers::Lava>("lava", 4, GL_RGBA32F, true),
        row<Stores::WaterOffset, Layers::WaterOffset>("waterOffset", 1, GL_RGBA32F, true),
        chunkedRow<Stores::Plants, Layers::Plants>("plants", {-16, -8, -4, -2, -1, 1, 2, 4, 8, 16}),
        chunkedRow<Stores::Trees, Layers::Biomes::Trees>("trees", {1}),
        chunkedRow<Stores::Shrubs, Layers::Biomes::Shrubs>("shrubs", {-8, -4, -2, -1, 1}),
        row<Stores::Animals, Layers::Animals>("animals", 1, GL_RGBA32UI, true),
        row<Stores::RockProperties, Layers::RockProperties>("rockProperties", 1, GL_RGBA32F, true),
        row<Stores::Biodiversity, Layers::Biodiversity>("biodiversity", 4, GL_RGBA32F, true),
        row<Stores::Measures, Layers::Generic>("measures", 1, GL_RGBA32F, false, false),
        row<Stores::DebugOutput, Layers::DebugOutput>("debugOutput", 2, GL_RGBA32F, false),
        row<Stores::Biome, Layers::Biomes::Biome>("biome", 3, GL_RGBA8, false),
        row<Stores::Rainfall, Layers::Rainfall>("rainfall", 3, GL_RGBA32F, false),
        row<Stores::Biomes::Additional, Layers::Biomes::Additional>("additional", 4, GL_RGBA32UI, false),
        landHeightRow(),
        row<Stores::Ice, Layers::Ice>("ice", 3, GL_RGBA32F, true),
        row<Stores::IceActivation, Layers::IceActivation>("iceActivation", 1, GL_RGBA32F, false, false),
        row<Stores::Temperature, Layers::Temperature>("temperature", 1, GL_RGBA32F, true),
        row<Stores::Flood, Layers::Flood>("flood", 1, GL_RGBA32F, false),
        row<Stores::Sentinals, Layers::Sentinals>("sentinals", 1, GL_RGBA32F, false),
        row<Stores::RiverLength, Layers::RiverLength>("riverLength", 1, GL_RGBA32F, true),
        row<Stores::Coastline, Layers::Coastline>("coastline", 1, GL_RGBA32F, true),
    };
}

TEST_F(StoreFamily, BuiltStoresMatchTheFamilyTable) {
    for (const glm::ivec2 size : sizes) {
        auto world = makeWorld(size);
        UpdateService& service = *world->updateService;
        for (const TableRow& expected : familyTable()) {
            SCOPED_TRACE(std::string(expected.name) + " at " + std::to_string(size.x) + "x" + std::to_string(size.y));
            Stores::Store* store = service.findStore(expected.name);
            ASSERT_NE(store, nullptr);
            EXPECT_TRUE(expected.storeClass(*store));
            EXPECT_EQ(store->getName(), expected.name);
            EXPECT_EQ(store->componentCount(), expected.components);
            EXPECT_EQ(store->getInternalFormat(), expected.format);
            EXPECT_EQ(store->getResolutions(), expected.resolutions);
            if (expected.worldSized) {
                EXPECT_EQ(store->getSize(), size);
            }
            EXPECT_EQ(store->getMaxEntries(), expected.maxEntries);
            EXPECT_EQ(store->isReadStale(), expected.readStale);
            EXPECT_EQ(store->hasExtraCell(), expected.extraCell);
            // "measures" holds a layer per measure, none yet.
            if (std::string(expected.name) != "measures") {
                // Asking for the layer creates it, so the lookup after it has something to
                // inspect.
                service.getLayer(expected.name, 1, {0, 0}, false);
                EXPECT_TRUE(expected.layerClass(service.findLayer(expected.name, 1, {0, 0}).layer.get()));
            }
        }
        // These two are the single-cell stores: they stay at 1x1 whatever the world's size, so the
        // table marks them as not world-sized.
        EXPECT_EQ(service.getStore("measures").getSize(), glm::ivec2(1, 1));
        EXPECT_EQ(service.getStore("iceActivation").getSize(), glm::ivec2(1, 1));
        EXPECT_EQ(world->optionalStores, (std::vector<std::string>{"riverLength", "coastline"}));
    }
    // The collision store has no row in the table, so it is built here on a service of its own.
    // The range -4 to 4 gives each power of two up to 4 in both signs, without 0.
    UpdateService bare;
    Stores::Collision collision(&bare, -4, 4, {32, 16});
    EXPECT_EQ(collision.getName(), "collision");
    EXPECT_EQ(collision.componentCount(), 3);
    EXPECT_EQ(collision.getInternalFormat(), GLenum(GL_RGBA32F));
    EXPECT_EQ(collision.getResolutions(), (std::set<std::int32_t>{-4, -2, -1, 1, 2, 4}));
    EXPECT_EQ(collision.getMaxEntries(), -1);
    EXPECT_FALSE(collision.isReadStale());
    EXPECT_FALSE(collision.hasExtraCell());
}

TEST_F(StoreFamily, EachUpdateRunsItsPassesInOrderAtEachLevel) {
    auto world = makeWorld({64, 64});
    UpdateService& service = *world->updateService;
    recordPrograms();
    struct Case {
        const char* store;
        int level;
        std::vector<std::string> programs;
    };
    // The level selects the passes. Water runs its third step only at level 2, lava at level 2
    // skips its first step, and temperature adds the season dates at level 2. An empty list means
    // that the update loads no program through the two loaders.
    const std::vector<Case> cases{
        {"water", 1, {Ops::WaterFlowStep1::programName, Ops::WaterFlowStep2::programName}},
        {"water",
         2,
         {Ops::WaterFlowStep1::programName, Ops::WaterFlowStep2::programName, Ops::WaterFlowStep3::programName}},
        {"lava", 1, {Ops::LavaFlowStep1::programName, Ops::LavaFlowStep2::programName}},
        {"lava", 2, {Ops::LavaFlowStep2::programName}},
        {"animals", 1, {Ops::GenerateAnimals::fragmentProgram}},
        {"rockProperties", 1, {Ops::CalculateRockProperties::programName}},
        {"biodiversity", 1, {Ops::CalculateBiodiversity::fragmentProgram}},
        {"biome", 1, {Ops::CalculateBiomes::programName}},
        {"rainfall", 1, {Ops::CopyRainfall::programName}},
        {"ice", 1,
         {Ops::IceFlowSetup::programName, Ops::IceFlow::programName, Ops::IceRest::checkProgramName,
          Ops::IceRest::groupsProgramName}},
        {"ice", 2,
         {Ops::IceFlowSetup::programName, Ops::IceFlow::programName, Ops::IceRest::checkProgramName,
          Ops::IceRest::groupsProgramName}},
        {"temperature", 1, {Ops::CalculateTemperature::programName}},
        {"temperature", 2, {Ops::CalculateTemperature::programName, Ops::CalculateSeasonDates::programName}},
        {"riverLength", 1, {Ops::CalculateRiverLength::fragmentProgram}},
        {"coastline", 1, {Ops::CalculateCoastline::fragmentProgram}},
        {"debugOutput", 1, {}},
        {"additional", 1, {}},
        {"iceActivation", 1, {}},
        {"flood", 1, {}},
        {"sentinals", 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.store) + " at level " + std::to_string(c.level));
        // The first request creates the layer and does its initial work, which would otherwise be
        // counted. Clearing the list after it and only then marking the store stale leaves just
        // the passes of the second request.
        service.getLayer(c.store, 1, {0, 0}, false);
        loaded.clear();
        service.invalidateStore(c.store, c.level);
        service.getLayer(c.store, 1, {0, 0}, false);
        // Compared as a list, so order, repeats and extra programs all count.
        EXPECT_EQ(loaded, c.programs);
        // The flags the levels set: the ice and lava advance only at level 1.
        if (std::string(c.store) == "ice") {
            EXPECT_EQ(uniformOf(Ops::IceFlow::programName, "TIMESTEP"), c.level == 1 ? 1.0f : 0.0f);
        }
        if (std::string(c.store) == "lava") {
            EXPECT_EQ(uniformOf(Ops::LavaFlowStep2::programName, "TIMESTEP"), c.level == 1 ? 1.0f : 0.0f);
        }
    }
}

// A world of stand-ins holding a layer each, around one real store: each
// input present and current, present but stale, or missing.
enum class State { Current, Stale, Missing };

struct PendingCase {
    const char* store;
    // When false no work is done, and at most the waits are listed; when true the update may run.
    bool run;
    std::vector<std::pair<const char*, State>> inputs;
    std::vector<std::string> pending;
    bool layer;
};

// Builds the named store with the arguments its class takes. An unknown name gives null, which the
// caller below dereferences, so a store has to be added here before a case can use it.
std::unique_ptr<Stores::Store> realStore(const std::string& name, UpdateService& service,
                                         const Simulation::Worlds::Config::Root& config, glm::ivec2 size) {
    if (name == "animals")
        return std::make_unique<Stores::Animals>(&service, 1, 1, size);
    if (name == "biodiversity")
        return std::make_unique<Stores::Biodiversity>(&service, 1, 1, size);
    if (name == "rockProperties")
        return std::make_unique<Stores::RockProperties>(&service, 1, 1, size, 1);
    if (name == "riverLength")
        return std::make_unique<Stores::RiverLength>(&service, 1, 1, size);
    if (name == "coastline")
        return std::make_unique<Stores::Coastline>(&service, 1, 1, size);
    if (name == "lava")
        return std::make_unique<Stores::Lava>(&service, 1, 1, size);
    if (name == "ice")
        return std::make_unique<Stores::Ice>(&service, config, 1, 1, size);
    if (name == "temperature")
        return std::make_unique<Stores::Temperature>(&service, config, 1, 1, size);
    if (name == "biome")
        return std::make_unique<Stores::Biome>(&service, config, 1, 1, size);
    if (name == "waterOffset")
        return std::make_unique<Stores::WaterOffset>(&service, 1, 1, size);
    if (name == "landHeight")
        return std::make_unique<Stores::LandHeight>(&service, -8, 128, size, 1);
    if (name == "plants")
        return std::make_unique<Stores::Plants>(&service, 1);
    if (name == "trees")
        return std::make_unique<Stores::Trees>(&service, 1, 1);
    if (name == "shrubs")
        return std::make_unique<Stores::Shrubs>(&service, 1, 1);
    return nullptr;
}

// One update of a new entry of the real store, at level 1, among the
// service's stand-ins.
LayerLookup updateOnce(const std::string& name, UpdateService& service, glm::ivec2 size, bool run) {
    // Static so that it outlives each service and the stores inside it, should a store refer to it
    // for as long as it exists.
    static const Simulation::Worlds::Config::Root config;
    auto owned = realStore(name, service, config, size);
    // Taken before ownership moves to the service; the store itself stays where it is, so the
    // reference remains valid after the move.
    Stores::Store& store = *owned;
    service.addStore(std::move(owned));
    // The entry is made by hand and passed straight to the store, so the service's own scheduling
    // does not decide whether the update is called.
    Stores::StoreChunk entry;
    entry.level = 1;
    entry.layer = store.createLayer(1, {0, 0}, size);
    LayerLookup result;
    store.update(result, entry, run);
    return result;
}

template <typename LayerClass>
void addStandIn(UpdateService& service, const std::string& name, glm::ivec2 size) {
    service.addStore(std::make_unique<StandInStore<LayerClass>>(&service, name, size));
}

// Picks the layer class by name. Names outside the four listed get a flood layer, which does not
// matter to the cases that use such names: they expect a wait or no run, and no layer back.
void addStandIn(UpdateService& service, const std::string& name, glm::ivec2 size) {
    if (name == "water")
        addStandIn<Layers::Water>(service, name, size);
    else if (name == "lava")
        addStandIn<Layers::Lava>(service, name, size);
    else if (name == "animals")
        addStandIn<Layers::Animals>(service, name, size);
    else if (name == "debugOutput")
        addStandIn<Layers::DebugOutput>(service, name, size);
    else
        addStandIn<Layers::Flood>(service, name, size);
}

// Shows how the run flag changes the meaning of a stale input. Animals with stale water and stale
// lava does run when told to; when only listing, stale lava is reported next to the missing water.
// The pending names must keep the store's input order.
TEST_F(StoreFamily, UpdatesListWhatTheyWaitForInInputOrder) {
    const glm::ivec2 size{64, 64};
    using S = State;
    const std::vector<PendingCase> cases{
        {"animals", true, {{"water", S::Missing}, {"lava", S::Current}}, {"water"}, false},
        {"animals", false, {{"water", S::Missing}, {"lava", S::Stale}}, {"water", "lava"}, false},
        {"animals", true, {{"water", S::Stale}, {"lava", S::Stale}}, {}, true},
        {"biodiversity", false, {{"animals", S::Missing}}, {"animals"}, false},
        {"biodiversity", true, {{"animals", S::Stale}}, {}, true},
        {"rockProperties", true, {{"water", S::Stale}, {"debugOutput", S::Missing}}, {"water", "debugOutput"}, false},
        {"rockProperties", true, {{"water", S::Stale}, {"debugOutput", S::Current}}, {}, true},
        // Run flag first: nothing listed unless to run.
        {"riverLength", false, {{"water", S::Missing}}, {}, false},
        {"riverLength", true, {{"water", S::Missing}}, {"water"}, false},
        {"coastline", false, {{"water", S::Missing}}, {}, false},
        {"coastline", true, {{"water", S::Stale}}, {}, true},
        {"lava", false, {{"water", S::Missing}, {"rockProperties", S::Current}}, {}, false},
        // Only the water's wait is told; another missing input just stops it.
        {"lava", true, {{"water", S::Missing}, {"rockProperties", S::Missing}}, {"water"}, false},
        {"lava", true, {{"water", S::Current}, {"rockProperties", S::Missing}}, {}, false},
        {"temperature", false, {{"water", S::Missing}}, {}, false},
        {"ice", false, {{"water", S::Missing}}, {}, false},
        // The biome alone waits for stale inputs too.
        {"biome",
         true,
         {{"water", S::Current},
          {"rockProperties", S::Current},
          {"additional", S::Current},
          {"rainfall", S::Current},
          {"lava", S::Current},
          {"temperature", S::Stale},
          {"ice", S::Current},
          {"debugOutput", S::Current}},
         {"temperature"},
         false},
    };
    for (const PendingCase& c : cases) {
        // The case number comes from the element's address within the vector, as several cases
        // share a store and flag.
        SCOPED_TRACE(std::string(c.store) + (c.run ? " run" : " listing") + " case " +
                     std::to_string(&c - cases.data()));
        UpdateService service;
        for (const auto& [name, state] : c.inputs) {
            addStandIn(service, name, size);
            if (state == State::Missing)
                continue;
            // A stale input is first made current and then marked, so its layer exists and only
            // its freshness is lost.
            service.getLayer(name, 1, {0, 0}, false);
            if (state == State::Stale)
                service.invalidateStore(name, 1);
        }
        const LayerLookup result = updateOnce(c.store, service, size, c.run);
        std::vector<std::string> names;
        for (const LayerKey& key : result.pending) {
            names.push_back(key.name);
            EXPECT_EQ(key.resolution, 1);
            EXPECT_EQ(key.offset, glm::ivec2(0, 0));
        }
        EXPECT_EQ(names, c.pending);
        // The cases expect a layer only where nothing is pending; an empty one means that the
        // update stopped before producing a result.
        EXPECT_EQ(bool(result.layer), c.layer);
    }
}

// A store that finds an input of the wrong class has to report it and give back neither a layer
// nor a wait, since waiting would not change the class.
TEST_F(StoreFamily, AnInputOfAnotherClassIsReportedAndNothingRuns) {
    const glm::ivec2 size{64, 64};
    struct Case {
        const char* store;
        std::vector<const char*> inputs;
        const char* wrong;
    };
    for (const Case& c : {Case{"animals", {"water", "lava"}, "water"}, Case{"biodiversity", {"animals"}, "animals"},
                          Case{"rockProperties", {"water", "debugOutput"}, "water"},
                          Case{"riverLength", {"water"}, "water"}, Case{"coastline", {"water"}, "water"}}) {
        UpdateService service;
        // Every input a layer of its right class but the wrong one, a flood layer.
        for (const char* input : c.inputs) {
            if (std::string(input) == c.wrong)
                addStandIn<Layers::Flood>(service, input, size);
            else
                addStandIn(service, input, size);
            // All inputs have a layer by now, so the wrong class is the only thing left to stop
            // the update.
            service.getLayer(input, 1, {0, 0}, false);
        }
        const LayerLookup result = updateOnce(c.store, service, size, true);
        EXPECT_FALSE(result.layer) << c.store;
        EXPECT_TRUE(result.pending.empty()) << c.store;
        EXPECT_TRUE(LayerTestSupport::reported(
            fmt::format("store \"{}\": its input \"{}\" holds a layer of another class (\"flood\")", c.store, c.wrong)))
            << c.store;
    }
}

// Reported texts carry the file and line after the message.
bool reportedText(const std::vector<std::string>& captured, const std::string& text) {
    // A starts-with test. The added space makes the whole text match up to the place where the
    // file and line begin.
    const auto starts = [&](const std::string& reported) { return reported.rfind(text + " ", 0) == 0; };
    for (const std::string& reported : captured)
        if (starts(reported))
            return true;
    // Each text goes to the reporter once a process; an earlier test may have
    // been first.
    for (const std::string& reported : Util::reportedAssertTexts())
        if (starts(reported))
            return true;
    return false;
}

// Each listed store has one chunk at the origin, so asking for the one beside it has to fail with
// that store's own text.
TEST_F(StoreFamily, SingleChunkStoresReportTheirTextForAnyOtherChunk) {
    std::vector<std::string> captured;
    // The callback writes to a local list by reference, so it is taken out again at the end of the
    // test.
    Util::setAssertReporting(
        {nullptr, [&](const std::string&, const std::string& value) { captured.push_back(value); }});
    auto world = makeWorld({64, 64});
    UpdateService& service = *world->updateService;
    struct Case {
        const char* store;
        const char* text;
    };
    for (const Case& c :
         {Case{"water", "Should only be one water chunk"}, Case{"lava", "Should only be one lava chunk"},
          Case{"ice", "Should only be one ice chunk"}, Case{"iceActivation", "Should only be one ice activation chunk"},
          Case{"temperature", "Should only be one temperature chunk"}, Case{"flood", "Should only be one flood chunk"},
          Case{"sentinals", "Should only be one sentinals chunk"},
          Case{"riverLength", "Should only be one river length chunk"},
          Case{"coastline", "Should only be one coastline chunk"}}) {
        auto& store = service.getStore(c.store);
        // One chunk to the right: {64, 0} for the world-sized stores and {1, 0} for ice
        // activation, whose size is 1x1.
        const glm::ivec2 beside{store.getSize().x, 0};
        EXPECT_FALSE(store.createLayer(1, beside, store.getSize())) << c.store;
        EXPECT_TRUE(reportedText(captured, c.text)) << c.store;
        // The chunk at the origin still works, so the refusal was due to the offset alone.
        EXPECT_TRUE(store.createLayer(1, {0, 0}, store.getSize())) << c.store;
    }
    Util::setAssertReporting({});
}

// Sends one fetch for every store in the world, processes frames until nothing is pending and
// checks each answer. This covers the full path: request message, update of stale data, read-back
// from the GPU, answer message.
TEST_F(StoreFamily, EveryStoreIsBroughtUpToDateAndFetchedThroughTheFetchService) {
    for (const glm::ivec2 size : sizes) {
        auto world = makeWorld(size);
        UpdateService& service = *world->updateService;
        auto& measures = dynamic_cast<Stores::Measures&>(service.getStore("measures"));
        // The measures store has a layer only for a measure that exists, so one is added to give
        // the fetch something to return.
        MeasureDefinition total;
        total.kind = "sum";
        total.sourceStore = "water";
        total.resolution = 1;
        ASSERT_TRUE(measures.addMeasure(total).second);

        StoreTestSupport::Reader reader;
        std::vector<std::string> names;
        // Stores read stale move only when the world marks them, as it does
        // every step: one such update each. The others are marked stale, so
        // the fetch must bring them up to date first, all but the two that
        // the passes binding them write (an update of theirs gives nothing).
        for (const auto& [name, store] : world->getStores())
            if (store->isReadStale())
                service.getLayer(name, 1, {0, 0}, false);
        for (const auto& [name, store] : world->getStores()) {
            names.push_back(name);
            if (!store->isReadStale() && name != "flood" && name != "sentinals")
                service.invalidateStore(name, 1);
            Util::Services::Manager::instance().send(
                makeFetchRequest(reader, world->fetchService->getId(), LayerKey{name, 1, {0, 0}}, 0, 0));
        }
        // Takes in the requests sent above, so that the loop has fetches to wait for.
        world->fetchService->handleMessages();
        // Stops once nothing is pending, after at least one pass, and gives up after 200 so that a
        // stuck fetch fails the checks below and does not hang the test.
        for (int frame = 0; frame < 200 && (service.pendingFetchCount() > 0 || frame == 0); ++frame) {
            service.process(8.0f);
            // Waits for the GPU, so that copies begun in this frame are complete when the messages
            // are handled.
            glFinish();
            world->fetchService->handleMessages();
        }
        reader.handleMessages();
        // Keyed by store name, so the checks do not depend on the order in which answers arrive.
        std::map<std::string, StoreTestSupport::Answer> answers;
        for (const auto& answer : reader.answers())
            answers[answer.key.name] = answer;
        for (const std::string& name : names) {
            SCOPED_TRACE(name + " at " + std::to_string(size.x) + "x" + std::to_string(size.y));
            ASSERT_EQ(answers.count(name), 1u);
            const auto& answer = answers.at(name);
            // The plants layer's second row has no read-back format: the
            // fetch is refused with the format's number.
            if (name == "plants") {
                EXPECT_EQ(answer.error, fmt::format("Unsupported internal format: {}", GL_R32F));
                continue;
            }
            EXPECT_EQ(answer.error, "");
            ASSERT_TRUE(answer.array);
            // Compared with the layer's own size, because not every store is world-sized: 1x1
            // stores and chunked ones pass through here as well.
            EXPECT_EQ(answer.array->size, service.findLayer(name, 1, {0, 0}).layer->size);
            // Level 0 means that no update is left to do, so a store marked stale above was
            // brought up to date.
            EXPECT_EQ(service.getStore(name).maxLevel(), 0);
        }
        // Equals the number of rows in the family table; a store added to the world changes both.
        EXPECT_EQ(names.size(), 22u);
    }
}

} // namespace
