// The settlement's generate jobs: buildings, roads and the treasury, each
// placed one at a time with the components the settlement systems read.
#include "JobWorld.h"

#include "Simulation/Objects/Settlement/Config.h"
#include "Simulation/Objects/Components/Building.h"
#include "Simulation/Objects/Components/Currency.h"
#include "Simulation/Objects/Components/CurrencyRoot.h"
#include "Simulation/Objects/Components/Efficiency.h"
#include "Simulation/Objects/Components/Location.h"
#include "Simulation/Objects/Components/Meta.h"
#include "Simulation/Objects/Components/Road.h"
#include "Simulation/Objects/Components/Tags.h"
#include "Simulation/Objects/Components/Velocity.h"
#include "Simulation/Objects/Generators/BuildingJob.h"
#include "Simulation/Objects/Generators/CurrencyRootJob.h"
#include "Simulation/Objects/Generators/RoadJob.h"
#include "Simulation/Objects/Systems/CalculatesDistance.h"
#include "Simulation/Objects/Systems/CalculatesRoads.h"
#include "Simulation/Objects/Systems/FollowsGround.h"
#include "Simulation/Objects/Systems/GeneratesCurrency.h"
#include "Simulation/Objects/Systems/Moves.h"

namespace {

namespace Components = Simulation::Objects::Components;
namespace Systems = Simulation::Objects::Systems;
namespace Generators = Simulation::Objects::Generators;
using Components::Building;
using Components::Currency;

// Both size arguments of each createGenerator call below take this value, so one group covers the
// whole map and {0, 0} is the only group origin used here. The registry itself keeps JobWorld's
// default size of 512 x 512.
constexpr glm::ivec2 map{4096, 4096};

// Keeps three generators side by side, where JobWorld has one slot filled by adopt(). That slot
// stays null here, so JobWorld::generate() must not be called on this world; place() and make()
// run single-object jobs instead.
struct SettlementWorld : JobWorld {
    SettlementWorld() {
        buildings = Generators::BuildingJob::createGenerator(registry, map, map);
        roads = Generators::RoadJob::createGenerator(registry, map, map);
        roots = Generators::CurrencyRootJob::createGenerator(registry, map, map);
        // Each type record has to go into the type table, as adopt() does for a single generator.
        // The loop borrows raw pointers, and ownership stays with the members.
        for (auto* made : {buildings.get(), roads.get(), roots.get()})
            Simulation::Objects::TypeInfo::add(made->getTypeInfo());
    }

    // Makes one building at a position within group {0, 0}. The type and preview flag are fields
    // of the concrete job, so they are set between creating the job and running it; setting them
    // later would not reach the object. The cast to a reference throws if the generator hands out
    // another kind of job, and at(0) throws if the run made nothing, so a broken job cannot yield
    // a bad handle.
    Entities::Handle place(Building::Type type, glm::vec3 position = {10, 0, 20}, bool preview = false) {
        auto job = buildings->createJobAt({0, 0}, position);
        auto& building = dynamic_cast<Generators::BuildingJob&>(*job);
        building.buildingType = type;
        building.preview = preview;
        return {registry.entities, finish(*job).at(0)};
    }

    // The same for generators whose jobs need no settings before the run, here roads and
    // treasuries.
    Entities::Handle make(Simulation::Objects::Generator& generator, glm::vec3 position = {10, 0, 20}) {
        auto job = generator.createJobAt({0, 0}, position);
        return {registry.entities, finish(*job).at(0)};
    }

    // As members of the derived struct these are destroyed before the base's registry, with which
    // they were created.
    std::unique_ptr<Simulation::Objects::Generator> buildings, roads, roots;
};

// Holds for buildings, roads and treasuries alike. all_of on the first line demands all three tags
// at once, and the extra parentheses keep the commas between the template arguments from splitting
// the macro's argument.
void expectSettlementMarkers(Entities::Handle object) {
    EXPECT_TRUE((object.all_of<Components::UpdatingTag, Components::PersistentTag, Components::MarkedTag>()));
    EXPECT_FALSE(object.all_of<Components::TransientTag>());
}

// Runs one building of each listed kind through the same checks. The ROAD row also comes from
// BuildingJob, so its Meta type stays BUILDING with ROAD as the subtype, unlike the objects
// RoadJob makes.
TEST(BuildingJob, EachKindStartsWithTheComponentsItsSystemsRead) {
    SettlementWorld world;
    // The flags say which optional components must be present: treasury for CurrencyRoot,
    // measuresDistance for CalculatesDistance, road for Road. The MILL row, for example, expects
    // no CurrencyRoot, a CalculatesDistance that uses roads, no Road, and FOOD as its configured
    // currency.
    const struct {
        Building::Type type;
        bool treasury, measuresDistance, road;
        Currency::Type configured;
    } cases[] = {
        {Building::SETTLEMENT, false, false, false, Currency::NOTHING},
        {Building::CURRENCY_STORE, true, false, false, Currency::NOTHING},
        {Building::FARM, false, true, false, Currency::NOTHING},
        {Building::MILL, false, true, false, Currency::FOOD},
        {Building::ROAD, false, true, true, Currency::NOTHING},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Building::typeName(c.type));
        const Entities::Handle object = world.place(c.type, {3.5f, 1.0f, 7.0f});
        EXPECT_EQ(object.get<Components::Meta>().type, Simulation::Objects::BUILDING);
        EXPECT_EQ(object.get<Components::Meta>().subType, c.type);
        const auto& location = object.get<Components::Location>();
        // The group origin is {0, 0}, so the asked position arrives unchanged as the local part
        // and the offset stays zero.
        EXPECT_EQ(location.position.local, glm::vec3(3.5f, 1.0f, 7.0f));
        EXPECT_EQ(location.position.offset, glm::ivec3(0));
        // Exact comparison works because 127.5, 187.5 and 150 all have exact float values.
        EXPECT_EQ(location.size, glm::vec3(127.5f, 187.5f, 127.5f));
        EXPECT_EQ(location.scale, 150.0f);
        EXPECT_TRUE(location.inObjectCache);

        const auto& building = object.get<Building>();
        EXPECT_EQ(building.type, c.type);
        // Read from the scenario's configuration, not written as a number, so tuning a radius
        // there does not break this test.
        EXPECT_EQ(building.radius, Games::Components::SettleScenario::buildingConfig(c.type, 0).radius);
        EXPECT_FALSE(building.preview);
        EXPECT_EQ(building.level, 1);
        EXPECT_TRUE(building.enabled);
        EXPECT_EQ(building.configuredCurrency, c.configured);

        EXPECT_EQ(object.get<Currency>().amounts, Currency().amounts);
        EXPECT_EQ(object.all_of<Components::CurrencyRoot>(), c.treasury);
        if (c.treasury) {
            const Currency& store = object.get<Components::CurrencyRoot>().store;
            // A treasury placed as a building starts with people but no mana, while
            // CurrencyRootJob gives 100 of both.
            EXPECT_EQ(store[Currency::PEOPLE], 100.0);
            EXPECT_EQ(store[Currency::MANA], 0.0);
        }
        // An assertion, because the next check reads the component and needs it to exist. A
        // failure here leaves the whole test, so the later kinds are not tried.
        ASSERT_EQ(object.all_of<Systems::CalculatesDistance>(), c.measuresDistance);
        if (c.measuresDistance)
            EXPECT_TRUE(object.get<Systems::CalculatesDistance>().usesRoads);
        EXPECT_EQ(object.all_of<Components::Road>(), c.road);
        EXPECT_FALSE(object.get<Systems::FollowsGround>().belowZero);
        const auto& velocity = object.get<Components::Velocity>();
        EXPECT_EQ(velocity.direction, glm::vec3(1, 0, 0));
        EXPECT_EQ(velocity.speed, 0.0f);
        // A third of pi, which is 60 degrees per second.
        EXPECT_EQ(velocity.maxRadiansRotatePerSecond, 1.0471976f);
        EXPECT_TRUE((object.all_of<Systems::Moves, Systems::GeneratesCurrency>()));
        EXPECT_EQ(object.get<Components::Efficiency>().multiplier(), 1.0);
        expectSettlementMarkers(object);
    }
}

// Only the step between two buildings is checked, so the count may start anywhere. If the farm
// gets 4, the lumberjack must get 5 although a road was made in between, and the road itself keeps
// 0.
TEST(BuildingJob, BuildingsTakeRunningPrioritiesThatRoadsDoNotUse) {
    SettlementWorld world;
    const int first = world.place(Building::FARM).get<Building>().currencyPriority;
    const Entities::Handle road = world.make(*world.roads);
    const int second = world.place(Building::LUMBERJACK).get<Building>().currencyPriority;
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(road.get<Building>().currencyPriority, 0);
}

// The two flags must be opposite: a preview is left out of the object cache, and a real building
// is entered.
TEST(BuildingJob, PreviewStaysOutOfTheSpatialIndex) {
    SettlementWorld world;
    const struct {
        bool preview;
    } cases[] = {{true}, {false}};
    for (const auto& c : cases) {
        const Entities::Handle object = world.place(Building::FARM, {1, 0, 1}, c.preview);
        EXPECT_EQ(object.get<Building>().preview, c.preview);
        EXPECT_EQ(object.get<Components::Location>().inObjectCache, !c.preview);
    }
}

// createJob asks for a whole group, unlike createJobAt used by place() and make(). Settlement
// objects are not scattered over the land, so such a job must succeed on its first run with no
// results.
TEST(BuildingJob, WholeGroupJobsOfTheSettlementFinishAtOnceEmpty) {
    SettlementWorld world;
    for (auto* generator : {world.buildings.get(), world.roads.get(), world.roots.get()}) {
        auto job = generator->createJob({0, 0});
        EXPECT_TRUE(JobWorld::finish(*job).empty());
        EXPECT_TRUE(job->prepareOnce().empty()) << "they wait for no data";
    }
    // Counted in the registry as well, since an entity made but not listed in the results would
    // otherwise go unnoticed.
    EXPECT_EQ(world.registry.entities.size(), 0u);
}

// The component numbers count the entries in each type record, not everything an object carries: a
// building has 5 here, yet the first test finds more components on it. Changing a record's list
// means changing its number here.
TEST(BuildingJob, SettlementGeneratorsCoverTheMapWithOneGroup) {
    SettlementWorld world;
    const struct {
        Simulation::Objects::Generator* generator;
        Simulation::Objects::Type type;
        std::size_t components;
    } cases[] = {{world.buildings.get(), Simulation::Objects::BUILDING, 5},
                 {world.roads.get(), Simulation::Objects::ROAD, 6},
                 {world.roots.get(), Simulation::Objects::CURRENCY_ROOT, 3}};
    for (const auto& c : cases) {
        const auto& info = c.generator->getTypeInfo();
        EXPECT_EQ(info.type, c.type);
        EXPECT_EQ(info.persistence, 1);
        EXPECT_TRUE(info.updating && info.marked);
        EXPECT_EQ(info.chunkSize, map);
        EXPECT_EQ(info.components.size(), c.components);
        EXPECT_EQ(info.generateAtFarEdge, 0);
        EXPECT_EQ(c.generator->groupSize, map);
        EXPECT_EQ(c.generator->scale, 1);
        EXPECT_EQ(c.generator->densityFactor, 1.0f);
    }
}

// RoadJob's road differs from a building of type ROAD: it has its own Meta type with subtype 0, it
// is a preview without any field being set, and its distance does not use roads.
TEST(RoadJob, RoadStartsAsAPreviewMeasuredOverLand) {
    SettlementWorld world;
    const Entities::Handle road = world.make(*world.roads, {5, 0, 6});
    EXPECT_EQ(road.get<Components::Meta>().type, Simulation::Objects::ROAD);
    EXPECT_EQ(road.get<Components::Meta>().subType, 0);
    EXPECT_FALSE(road.get<Components::Location>().inObjectCache);
    EXPECT_EQ(road.get<Components::Location>().scale, 150.0f);
    const auto& building = road.get<Building>();
    EXPECT_EQ(building.type, Building::ROAD);
    EXPECT_TRUE(building.preview);
    EXPECT_EQ(building.radius, 0.0);
    EXPECT_FALSE(road.get<Systems::CalculatesDistance>().usesRoads);
    EXPECT_TRUE(road.get<Systems::CalculatesRoads>().dummy);
    EXPECT_EQ(road.get<Systems::CalculatesRoads>().refreshCountdown, 0);
    EXPECT_EQ(road.get<Components::Road>().uniquePathLength, 0.0);
    // A new road holds no path yet, so the member tests as false.
    EXPECT_FALSE(road.get<Components::Road>().path);
    EXPECT_TRUE((road.all_of<Currency, Components::Velocity, Systems::FollowsGround, Systems::Moves,
                             Systems::GeneratesCurrency, Components::Efficiency>()));
    expectSettlementMarkers(road);
}

TEST(CurrencyRootJob, TreasuryStartsWithManaAndPeople) {
    SettlementWorld world;
    const Entities::Handle root = world.make(*world.roots, {8, 0, 9});
    EXPECT_EQ(root.get<Components::Meta>().type, Simulation::Objects::CURRENCY_ROOT);
    const auto& location = root.get<Components::Location>();
    EXPECT_FALSE(location.inObjectCache);
    EXPECT_EQ(location.position.offset, glm::ivec3(0));
    EXPECT_EQ(location.size, glm::vec3(1.0f));
    // Starts from a default Currency and sets two entries, so the comparison also proves that
    // every other amount is still at its default.
    Currency expected;
    expected[Currency::MANA] = 100.0;
    expected[Currency::PEOPLE] = 100.0;
    EXPECT_EQ(root.get<Components::CurrencyRoot>().store.amounts, expected.amounts);
    EXPECT_EQ(root.get<Components::CurrencyRoot>().overallDelta.amounts, Currency().amounts);
    // any_of must be false, so not even one of the three may be present: the treasury here is a
    // bare store, not a building.
    EXPECT_FALSE((root.any_of<Building, Currency, Components::Velocity>()));
    expectSettlementMarkers(root);
}

} // namespace
