// The objects' NBT form: what it writes, that it reads back, and how it
// refuses a damaged tree or file.
#include "Simulation/Objects/Serialise.h"

#include "Platform/Entities/Registry.h"
#include "Simulation/Objects/Components/Building.h"
#include "Simulation/Objects/Components/Currency.h"
#include "Simulation/Objects/Components/CurrencyRoot.h"
#include "Simulation/Objects/Components/Efficiency.h"
#include "Simulation/Objects/Components/Group.h"
#include "Simulation/Objects/Components/Location.h"
#include "Simulation/Objects/Components/Meta.h"
#include "Simulation/Objects/Components/Road.h"
#include "Simulation/Objects/Components/Velocity.h"
#include "Simulation/Objects/Systems/CalculatesDistance.h"
#include "Simulation/Objects/Systems/CalculatesRoads.h"
#include "Simulation/Objects/Systems/FollowsGround.h"
#include "Simulation/Objects/Systems/GeneratesCurrency.h"
#include "Simulation/Objects/Systems/Moves.h"
#include "Support/TempFolder.h"
#include "Util/Exception.h"
#include "Util/Serialisation/NBT/Cast.h"
#include "Util/Serialisation/NBT/Lists.h"
#include "Util/Serialisation/NBT/Parser.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>

namespace {

namespace NBT = Util::Serialisation::NBT;
namespace Components = Simulation::Objects::Components;
namespace Systems = Simulation::Objects::Systems;
using Components::Building;
using Components::Currency;
using Entity = std::uint64_t;
using Simulation::Objects::deserialise;
using Simulation::Objects::serialise;

// Puts the version in the upper 32 bits and the slot index in the lower. The cast comes before the
// shift, as shifting a 32-bit value by 32 would be undefined. Index 5 with version 1 gives
// 4294967296 + 5 = 4294967301.
constexpr Entity idOf(std::uint32_t index, std::uint32_t version) { return (Entity(version) << 32) | index; }

// The order is part of the check, since the root's children are compared with this as a sequence.
// Position is the list that holds the Location components.
const std::vector<std::string> componentLists{"Building", "CalculatesDistance", "CalculatesRoads", "Currency",
                                              "CurrencyRoot", "Efficiency", "FollowsGround", "GeneratesCurrency",
                                              "Group", "Meta", "Moves", "Position", "Road", "Velocity"};

// Gives each slot its own value, so swapped or dropped entries show up. Steps of 0.25 are exact in
// binary, which lets the tests compare with ==: amounts(2.0) ends with 2.0 + 8 * 0.25 = 4.0.
Currency amounts(double first) {
    Currency currency;
    for (std::size_t i = 0; i < currency.amounts.size(); ++i)
        currency.amounts[i] = first + double(i) * 0.25;
    return currency;
}

// Each line gets values of its own, so two lines exchanged on the way through the form would be
// noticed. With seed 1.5 the third line, n = 2, holds 3.5, -0.5, 0.75, true and currency type 2.
Components::Efficiency efficiencyFrom(double seed) {
    Components::Efficiency efficiency;
    int n = 0;
    for (auto* line : {&efficiency.labour, &efficiency.upkeepEfficiency, &efficiency.technology, &efficiency.special,
                       &efficiency.level, &efficiency.mill, &efficiency.production, &efficiency.distance,
                       &efficiency.upkeepCost1, &efficiency.upkeepCost2}) {
        *line = {seed + n, seed - n, 0.5 + 0.125 * n, n % 2 == 0, Currency::Type(n % 9)};
        ++n;
    }
    return efficiency;
}

Components::Location locationAt(glm::vec3 local, glm::ivec3 offset) {
    Components::Location location(local);
    location.position.offset = offset;
    // The four parts have squares that sum to 1, so this is a unit rotation and normalising would
    // not alter it.
    location.rotation = glm::quat(0.5f, 0.5f, -0.5f, 0.5f);
    location.size = {127.5f, 187.5f, 127.5f};
    location.scale = 150.0f;
    location.yawOffset = 0.75f;
    location.inObjectCache = false;
    return location;
}

// A settlement whose every written field is away from its default: a store
// (a building with a treasury), a road, a farm, the lone treasury, the group
// of buildings, and a tree and deer that the form leaves out.
struct Settlement {
    Settlement() {
        // The ids are chosen with gaps, out of order and with versions above 0, so a reader that
        // handed out fresh ids or dropped the version could not pass.
        store = registry.create(idOf(5, 1));
        road = registry.create(idOf(2, 0));
        farm = registry.create(idOf(9, 3));
        treasury = registry.create(idOf(7, 0));
        group = registry.create(idOf(3, 2));
        tree = registry.create(idOf(11, 0));

        // The order of these calls matters: store, farm, road is how the storages fill, and the
        // lists are written from the last element back. The tests expect road, farm, store.
        addBuilding(store, Building::CURRENCY_STORE, 1.5);
        registry.emplace<Components::CurrencyRoot>(store, rootFrom(10.0));
        addBuilding(farm, Building::FARM, 3.5);
        registry.emplace<Systems::CalculatesDistance>(farm, Systems::CalculatesDistance{12, false});
        addBuilding(road, Building::ROAD, 0.0);
        // The path is left null because the form writes only the length of a road.
        registry.emplace<Components::Road>(road, Components::Road{42.0, nullptr});
        registry.emplace<Systems::CalculatesRoads>(road, Systems::CalculatesRoads{false, 7});
        // A treasury without a Building still gets its CurrencyRoot and id written, but its
        // Location is left out. It is what separates the rule for treasuries from the rule for
        // buildings.
        registry.emplace<Components::CurrencyRoot>(treasury, rootFrom(200.0));
        registry.emplace<Components::Location>(treasury, locationAt({1, 2, 3}, {0, 0, 0}));
        // The group names the tree, which is not written itself. Its id must survive in the list
        // even though no entity of that id exists after loading.
        registry.emplace<Components::Group>(
            group, Components::Group{{0, 0}, {4096, 4096}, Simulation::Objects::BUILDING, {store, farm, road, tree}});
        // The tree has Meta and Location but no Building, so its components must not turn up in
        // either list.
        registry.emplace<Components::Meta>(tree, Components::Meta(Simulation::Objects::TREE));
        registry.emplace<Components::Location>(tree, locationAt({4, 5, 6}, {128, 0, 128}));
    }

    // Each of the four purses starts one higher than the one before, so none can be mistaken for
    // another. From 10.0 the last, overallDelta, starts at 13.0.
    static Components::CurrencyRoot rootFrom(double first) {
        return {amounts(first), amounts(first + 1), amounts(first + 2), amounts(first + 3)};
    }

    // Fills in the full set of components a building has, with values shifted by the seed so that
    // two buildings differ. The store's seed 1.5 gives radius 31.5, distance 12.5, labour 4.0 and
    // priority 3.
    void addBuilding(Entity entity, Building::Type type, double seed) {
        Building building;
        building.type = type;
        building.radius = 30.0 + seed;
        building.preview = type == Building::ROAD;
        building.distanceToSettlement = 11.0 + seed;
        building.allocatedLabour = 2.5 + seed;
        building.level = 3;
        building.currencyPriority = int(seed * 2);
        building.enabled = false;
        building.configuredCurrency = Currency::IRON;
        registry.emplace<Building>(entity, building);
        registry.emplace<Currency>(entity, amounts(seed));
        registry.emplace<Components::Efficiency>(entity, efficiencyFrom(seed));
        Components::Meta meta(Simulation::Objects::BUILDING);
        meta.subType = type;
        // This is the id the constructor gives the group, repeated here by value; the two have to
        // be changed together.
        meta.group = idOf(3, 2);
        // Set so the field differs from that of a new object. It does not keep the building out of
        // the form.
        meta.removed = true;
        registry.emplace<Components::Meta>(entity, meta);
        registry.emplace<Components::Location>(entity, locationAt({seed, 2.0f * seed, -seed}, {0, 0, 0}));
        Components::Velocity velocity({0.0f, 0.6f, 0.8f}, 0.25f);
        velocity.maxRadiansRotatePerSecond = 2.0f;
        registry.emplace<Components::Velocity>(entity, velocity);
        registry.emplace<Systems::FollowsGround>(entity, Systems::FollowsGround{false});
        // GeneratesCurrency and Moves have no fields in the form, so their compounds hold nothing
        // but the entity.
        registry.emplace<Systems::GeneratesCurrency>(entity);
        registry.emplace<Systems::Moves>(entity);
    }

    Entities::Registry registry;
    Entity store, road, farm, treasury, group, tree;
};

// Finds the first child of that name and returns a reference into the tree, so the root has to
// outlive the result. A missing list throws and fails the test instead of passing as an empty one.
const NBT::TagList& listNamed(const NBT::TagCompound& root, const std::string& name) {
    for (const auto& child : root.children)
        if (child->name == name)
            return NBT::cast<NBT::TagList>(*child);
    throw std::runtime_error("no list " + name);
}

std::vector<std::string> namesOf(const NBT::TagComposite& composite) {
    std::vector<std::string> names;
    for (const auto& child : composite.children)
        names.push_back(child->name);
    return names;
}

std::vector<Entity> entityList(const NBT::TagCompound& root) {
    std::vector<Entity> entities;
    // NBT longs are signed, so ids are cast back to unsigned before they are compared.
    for (const auto& tag : listNamed(root, "entities").children)
        entities.push_back(Entity(NBT::cast<NBT::TagLong>(*tag).value));
    return entities;
}

// Copies the bytes out of the buffer, which ends with this call, into a vector that compares by
// content.
std::vector<std::uint8_t> encodedOf(const NBT::TagCompound& root) {
    const auto buffer = root.encoded();
    return {buffer.data(), buffer.data() + buffer.getSize()};
}

// Each list's compounds, encoded, by the entity they name.
std::map<std::string, std::map<Entity, std::vector<std::uint8_t>>> formByEntity(const NBT::TagCompound& root) {
    std::map<std::string, std::map<Entity, std::vector<std::uint8_t>>> form;
    for (const auto& child : root.children) {
        // This list holds plain longs, not compounds, so the casts below would fail on it.
        if (child->name == "entities")
            continue;
        for (const auto& element : NBT::cast<NBT::TagList>(*child).children) {
            const auto& compound = NBT::cast<NBT::TagCompound>(*element);
            // Relies on the entity being the last child of each compound, which the key order test
            // checks.
            const Entity entity = Entity(NBT::cast<NBT::TagLong>(*compound.children.back()).value);
            // Keying by entity drops the order within a list, and a second compound for the same
            // entity would replace the first. Order and repeats are left to listOrders.
            form[child->name][entity] = encodedOf(compound);
        }
    }
    return form;
}

TEST(ObjectsForm, EmptyRegistryGivesTheFourteenListsThenTheEntities) {
    Entities::Registry registry;
    const auto root = serialise(registry);
    EXPECT_EQ(root->name, "root");
    std::vector<std::string> expected = componentLists;
    expected.push_back("entities");
    EXPECT_EQ(namesOf(*root), expected);
    for (const auto& child : root->children) {
        const auto& list = NBT::cast<NBT::TagList>(*child);
        EXPECT_TRUE(list.children.empty()) << child->name;
        // The element type is checked even for empty lists, as it cannot be inferred from their
        // contents.
        EXPECT_EQ(list.elementTypeId, child->name == "entities" ? NBT::TagLongId : NBT::TagCompoundId)
            << child->name;
    }
}

TEST(ObjectsForm, EachListWritesItsKeysInTheirOrder) {
    Settlement settlement;
    const auto root = serialise(settlement.registry);
    // The keys are compared as sequences, so a reordered key fails just like a missing one. In
    // Efficiency, level and mill come after the upkeep costs, unlike the order in which
    // efficiencyFrom fills them.
    const struct {
        const char* list;
        std::vector<std::string> keys;
    } cases[] = {
        {"Building",
         {"type", "radius", "preview", "distanceToSettlement", "allocatedLabour", "level", "currencyPriority",
          "configuredCurrency", "enabled", "entity"}},
        {"CalculatesDistance", {"ticksUntilUpdate", "usesRoads", "entity"}},
        {"CalculatesRoads", {"dummy", "refreshCountdown", "entity"}},
        {"Currency", {"amounts", "entity"}},
        {"CurrencyRoot", {"store", "positive", "negative", "overallDelta", "entity"}},
        {"Efficiency",
         {"labour", "upkeepEfficiency", "technology", "special", "production", "distance", "upkeepCost1",
          "upkeepCost2", "level", "mill", "entity"}},
        {"FollowsGround", {"belowZero", "entity"}},
        {"GeneratesCurrency", {"entity"}},
        {"Group", {"position", "size", "type", "entities", "entity"}},
        {"Meta", {"type", "subType", "group", "removed", "entity"}},
        {"Moves", {"entity"}},
        {"Position", {"position", "rotation", "size", "scale", "yawOffset", "inObjectCache", "entity"}},
        {"Road", {"uniquePathLength", "entity"}},
        {"Velocity", {"direction", "speed", "maxRadiansRotatePerSecond", "entity"}},
    };
    for (const auto& c : cases) {
        const auto& list = listNamed(*root, c.list);
        // An empty list would skip the loop below and check nothing, so it ends the test here.
        ASSERT_FALSE(list.children.empty()) << c.list;
        for (const auto& element : list.children)
            EXPECT_EQ(namesOf(NBT::cast<NBT::TagCompound>(*element)), c.keys) << c.list;
    }
    // Goes one level deeper: the first child of the first Efficiency compound is its labour line,
    // a compound with five keys of its own.
    const auto& line = NBT::cast<NBT::TagCompound>(
        *NBT::cast<NBT::TagCompound>(*listNamed(*root, "Efficiency").children[0]).children[0]);
    EXPECT_EQ(namesOf(line), (std::vector<std::string>{"value1", "value2", "efficiency", "valid", "currency"}));
}

TEST(ObjectsForm, ListsCoverTheirStoragesAndNameEachCompoundByItsEntity) {
    Settlement settlement;
    const auto root = serialise(settlement.registry);
    const auto buildings = [&](const char* list) {
        std::vector<Entity> entities;
        for (const auto& element : listNamed(*root, list).children) {
            const auto& compound = NBT::cast<NBT::TagCompound>(*element);
            const Entity entity = Entity(NBT::cast<NBT::TagLong>(*compound.children.back()).value);
            // The compound's name repeats its id in decimal, next to the entity child that holds
            // it as a number.
            EXPECT_EQ(compound.name, std::to_string(entity));
            entities.push_back(entity);
        }
        return entities;
    };
    const Entity store = settlement.store, farm = settlement.farm, road = settlement.road;
    // Storages run from their last element back, so the latest first.
    EXPECT_EQ(buildings("Building"), (std::vector<Entity>{road, farm, store}));
    EXPECT_EQ(buildings("Road"), (std::vector<Entity>{road}));
    EXPECT_EQ(buildings("CalculatesDistance"), (std::vector<Entity>{farm}));
    EXPECT_EQ(buildings("Position"), (std::vector<Entity>{road, farm, store})) << "not the treasury nor the tree";
    EXPECT_EQ(buildings("Meta"), (std::vector<Entity>{road, farm, store}));
    // The store got its CurrencyRoot before the treasury did, so walking back from the end puts
    // the treasury first.
    EXPECT_EQ(buildings("CurrencyRoot"), (std::vector<Entity>{settlement.treasury, store}));
    EXPECT_EQ(buildings("Group"), (std::vector<Entity>{settlement.group}));
    EXPECT_EQ(std::to_string(store), "4294967301");
    // The store is a building and a treasury: listed once for each.
    EXPECT_EQ(entityList(*root), (std::vector<Entity>{road, farm, store, settlement.group, settlement.treasury, store}));
}

TEST(ObjectsForm, WhatIsWrittenReadsBackThroughAFileUnderTheSameIds) {
    Settlement settlement;
    const TempFolder folder;
    const auto file = Simulation::Objects::saveObjects(settlement.registry, folder.path());
    EXPECT_EQ(file.filename(), "objects.nbt");
    // Read from the path that saveObjects returned, so the check covers the file on disk and not
    // just the tree in memory.
    const auto read = Simulation::Objects::loadObjects(file);

    for (Entity entity : {settlement.store, settlement.road, settlement.farm, settlement.treasury, settlement.group})
        EXPECT_TRUE(read->valid(entity)) << entity;
    EXPECT_FALSE(read->valid(settlement.tree)) << "a group's tree is named, not written";
    EXPECT_EQ(read->get<Components::Group>(settlement.group).entities,
              (std::vector<Entity>{settlement.store, settlement.farm, settlement.road, settlement.tree}));
    // The store's purses start at 10.0, so overallDelta starts at 13.0, and slot 8 adds 8 * 0.25 =
    // 2.0.
    EXPECT_EQ(read->get<Components::CurrencyRoot>(settlement.store).overallDelta.amounts[8], 13.0 + 2.0);
    EXPECT_EQ(read->get<Building>(settlement.farm).configuredCurrency, Currency::IRON);
    EXPECT_EQ(read->get<Components::Location>(settlement.farm).rotation, glm::quat(0.5f, 0.5f, -0.5f, 0.5f));
    EXPECT_FALSE(read->all_of<Components::Location>(settlement.treasury)) << "a treasury's place is not written";
    // The length comes back but the path stays null, since the form does not carry it.
    EXPECT_FALSE(read->get<Components::Road>(settlement.road).path);

    // Every written field, compared through the form of what was read back,
    // list by list and entity by entity: reading fills the storages in the
    // order of the lists, so the order within a list may differ.
    EXPECT_EQ(formByEntity(*serialise(*read)), formByEntity(*serialise(settlement.registry)));
}

// Each list in the order the file gives it, by the entities its compounds name.
std::map<std::string, std::vector<Entity>> listOrders(const NBT::TagCompound& root) {
    // Unlike formByEntity this keeps the sequence and any repeats, and takes in the entities list,
    // whose elements are the ids themselves.
    std::map<std::string, std::vector<Entity>> orders;
    for (const auto& child : root.children)
        for (const auto& element : NBT::cast<NBT::TagList>(*child).children)
            orders[child->name].push_back(
                child->name == "entities"
                    ? Entity(NBT::cast<NBT::TagLong>(*element).value)
                    : Entity(NBT::cast<NBT::TagLong>(*NBT::cast<NBT::TagCompound>(*element).children.back()).value));
    return orders;
}

// A save and a load of the objects, and another, and another: every list
// keeps its order, and the file comes out byte for byte as it went in.
TEST(ObjectsForm, ListsKeepTheirOrderThroughSavesAndLoads) {
    Settlement settlement;
    const TempFolder folder;
    const auto first = serialise(settlement.registry);
    const auto orders = listOrders(*first);
    // With fewer than two entries a reversed list would look the same, so the test first makes
    // sure there is an order to lose.
    ASSERT_EQ(orders.at("Building").size(), 3u);
    std::unique_ptr<Entities::Registry> registry;
    // Points at the settlement in the first round and at the last loaded registry after that,
    // without owning either.
    const Entities::Registry* current = &settlement.registry;
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // The right side finishes before the assignment frees the previous registry, so current is
        // still valid while it is being saved. It dangles from here until the next line points it
        // at the new one.
        registry = Simulation::Objects::loadObjects(Simulation::Objects::saveObjects(*current, folder.path()));
        current = registry.get();
        const auto again = serialise(*current);
        // Each round is compared with the first form, not with the round before, so a small change
        // per round cannot build up unnoticed. An order that flips each time would fail in round
        // 1.
        EXPECT_EQ(listOrders(*again), orders);
        EXPECT_EQ(encodedOf(*again), encodedOf(*first));
    }
}

// A root whose one list holds the given element compounds.
std::unique_ptr<NBT::TagCompound> rootWith(const std::string& list, std::vector<NBT::TagPtr> elements) {
    std::vector<NBT::TagPtr> children;
    children.push_back(std::make_unique<NBT::TagList>(std::move(elements), list, NBT::TagCompoundId));
    return std::make_unique<NBT::TagCompound>("root", std::move(children));
}

// The compound is left unnamed: the reader takes the id from the entity child, not from the name
// the writer gives.
NBT::TagPtr element(std::vector<NBT::TagPtr> children) {
    return std::make_unique<NBT::TagCompound>("", std::move(children));
}

// Builds a tag vector from arguments of different tag types. A braced list would not do, as its
// elements can only be copied and unique pointers cannot be. The comma fold pushes from left to
// right, so the children keep the order of the arguments.
template <class... Tags>
std::vector<NBT::TagPtr> tags(Tags... made) {
    std::vector<NBT::TagPtr> list;
    (list.push_back(std::move(made)), ...);
    return list;
}

NBT::TagPtr entityTag(Entity entity) { return std::make_unique<NBT::TagLong>("entity", std::int64_t(entity)); }

// The values count up from 1, so slot i holds i + 1: slot 8 of a long enough list is 9.0.
NBT::TagPtr doubles(const char* name, int count) {
    std::vector<NBT::TagPtr> values;
    for (int i = 0; i < count; ++i)
        values.push_back(std::make_unique<NBT::TagDouble>("", 1.0 + i));
    return std::make_unique<NBT::TagList>(std::move(values), name, NBT::TagDoubleId);
}

TEST(ObjectsForm, ReaderTakesWhatItKnowsAndDefaultsTheRest) {
    const Entity id = idOf(4, 0);
    // Each case holds a function that builds its tree rather than the tree itself, since reading
    // empties it.
    const struct {
        const char* name;
        std::function<std::unique_ptr<NBT::TagCompound>()> root;
        std::function<void(const Entities::Registry&)> check;
    } cases[] = {
        {"twelve amounts: the first nine count",
         [&] { return rootWith("Currency", tags(element(tags(doubles("amounts", 12), entityTag(id))))); },
         [&](const Entities::Registry& r) {
             // Slots 0 and 8 mark the two ends of the nine that are kept; the values 10 to 12 have
             // nowhere to go.
             EXPECT_EQ(r.get<Currency>(id).amounts[0], 1.0);
             EXPECT_EQ(r.get<Currency>(id).amounts[8], 9.0);
         }},
        {"three amounts: the rest stay 0",
         [&] { return rootWith("Currency", tags(element(tags(doubles("amounts", 3), entityTag(id))))); },
         [&](const Entities::Registry& r) {
             EXPECT_EQ(r.get<Currency>(id).amounts[2], 3.0);
             EXPECT_EQ(r.get<Currency>(id).amounts[3], 0.0);
         }},
        {"only an entity: every default",
         [&] { return rootWith("Velocity", tags(element(tags(entityTag(id))))); },
         [&](const Entities::Registry& r) {
             const auto& velocity = r.get<Components::Velocity>(id);
             EXPECT_EQ(velocity.direction, glm::vec3(0.0f));
             // The default speed is 1, not 0, so a zeroed component in place of a default one
             // would be caught here.
             EXPECT_EQ(velocity.speed, 1.0f);
             EXPECT_EQ(velocity.maxRadiansRotatePerSecond, 1.0471976f);
         }},
        {"two entity children: the second counts",
         [&] { return rootWith("Road", tags(element(tags(entityTag(idOf(1, 0)), entityTag(id))))); },
         [&](const Entities::Registry& r) {
             EXPECT_TRUE(r.all_of<Components::Road>(id));
             // The first id must not even be created, so the reader has to settle on an entity
             // before it makes one.
             EXPECT_FALSE(r.valid(idOf(1, 0)));
         }},
        {"unknown keys and lists are passed over, a byte of 2 is true",
         [&] {
             auto root = rootWith("Building", tags(element(tags(std::make_unique<NBT::TagString>("colour", "red"),
                                                                std::make_unique<NBT::TagByte>("preview", 2),
                                                                entityTag(id)))));
             // Adds a list the reader does not know, with an entity of its own that must not come
             // into being.
             root->children.push_back(std::make_unique<NBT::TagList>(tags(element(tags(entityTag(idOf(8, 0))))),
                                                                     "Sheep", NBT::TagCompoundId));
             return root;
         },
         [&](const Entities::Registry& r) {
             EXPECT_TRUE(r.get<Building>(id).preview);
             EXPECT_EQ(r.get<Building>(id).level, 1);
             EXPECT_FALSE(r.valid(idOf(8, 0)));
             // Counts the whole registry, so an entity made under an id not checked above would
             // show as well.
             EXPECT_EQ(r.size(), 1u);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto root = c.root();
        const auto registry = deserialise(*root);
        c.check(*registry);
        // Reading takes the elements out but leaves the list tag in place, so a tree can be read
        // only once.
        EXPECT_TRUE(listNamed(*root, root->children[0]->name).children.empty()) << "elements are moved out";
    }
}

TEST(ObjectsForm, MalformedTreesAreRefusedWithTheirMessage) {
    const Entity id = idOf(4, 0);
    // Two floats where a vec3 needs three. The entity is present, so the short vector is the only
    // thing to refuse.
    const auto badLocal = [&] {
        std::vector<NBT::TagPtr> local;
        local.push_back(std::make_unique<NBT::TagFloat>("", 1.0f));
        local.push_back(std::make_unique<NBT::TagFloat>("", 2.0f));
        auto position = std::make_unique<NBT::TagCompound>(
            "position", tags(std::make_unique<NBT::TagList>(std::move(local), "local", NBT::TagFloatId)));
        return rootWith("Position", tags(element(tags(std::move(position), entityTag(id)))));
    };
    // Each case is wrong in one way and gives part of the message it should cause, so a refusal
    // for some other reason does not count.
    const struct {
        const char* name;
        std::function<std::unique_ptr<NBT::TagCompound>()> root;
        std::string message;
    } cases[] = {
        {"a short vector", badLocal, "vec3 does not have three children"},
        {"an empty element", [] { return rootWith("Group", tags(element({}))); }, "No entity when deserialising Group"},
        {"an element without an entity",
         [] { return rootWith("Meta", tags(element(tags(std::make_unique<NBT::TagInt>("type", 3))))); },
         "No entity when deserialising Meta"},
        {"an entity of the wrong type",
         [] { return rootWith("Meta", tags(element(tags(std::make_unique<NBT::TagInt>("entity", 3))))); },
         "Expected entity to be"},
        {"a key of the wrong type",
         [&] {
             return rootWith("Building",
                             tags(element(tags(std::make_unique<NBT::TagDouble>("level", 3.0), entityTag(id)))));
         },
         "Expected level to be"},
        {"a root child that is no list",
         [] {
             auto root = std::make_unique<NBT::TagCompound>("root");
             root->children.push_back(std::make_unique<NBT::TagInt>("Meta", 1));
             return root;
         },
         "Expected Meta to be"},
        {"a slot named under two versions",
         [&] {
             // Both ids use slot 4, under versions 1 and 2. A slot can hold one version at a time,
             // so the reader has to refuse rather than let one replace the other.
             return rootWith("Road", tags(element(tags(entityTag(idOf(4, 1)))), element(tags(entityTag(idOf(4, 2))))));
         },
         "clashes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto root = c.root();
        try {
            (void)deserialise(*root);
            // This records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "read without complaint";
        } catch (const Exception& error) {
            // Looks for the text anywhere in the message, which leaves room for details before or
            // after it.
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

// `count` compounds of one list, each naming its own entity (or all the same
// one), `spacing` slots apart from `first`.
std::vector<NBT::TagPtr> spread(int count, std::uint32_t first, std::uint32_t spacing) {
    // The index is first + i * spacing: from 1 with spacing 1 come 1, 2, 3, while spacing 0 names
    // the first slot each time.
    std::vector<NBT::TagPtr> elements;
    for (int i = 0; i < count; ++i)
        elements.push_back(element(tags(entityTag(idOf(first + std::uint32_t(i) * spacing, 0)))));
    return elements;
}

// Whatever the reader accepts, a save writes back to a file the reader takes
// again: compounds no save keeps (of entities without a building, group or
// treasury, or naming one entity many times) must not let an id reach slots
// the saved form would refuse.
TEST(ObjectsForm, WhatIsReadIsSavedToAFormThatReadsAgain) {
    // Far enough beyond the fixed allowance that only a large number of counted objects could
    // justify the slot.
    const std::uint32_t past = std::uint32_t(Simulation::Objects::slotAllowance) + 1000;
    const std::uint32_t nearest = std::uint32_t(Simulation::Objects::slotsPerObject);
    const auto withBuilding = [](std::unique_ptr<NBT::TagCompound> root, std::uint32_t index) {
        // One compound is enough here, so the spacing has no effect.
        root->children.push_back(std::make_unique<NBT::TagList>(spread(1, index, 0), "Building", NBT::TagCompoundId));
        return root;
    };
    // The first two cases try to earn a distant slot with sheer numbers: 20000 markers on entities
    // without a building, then 20000 compounds for a single entity. Neither would be there after a
    // save, so neither may count. In the third case 20000 separate buildings do justify the
    // distance, with slots exactly slotsPerObject apart. In the last, the marker and the building
    // share slot 9 and make one entity.
    const struct {
        const char* name;
        std::function<std::unique_ptr<NBT::TagCompound>()> root;
        bool reads;
    } cases[] = {
        {"a building past the allowance behind 20000 markers no save keeps",
         [&] { return withBuilding(rootWith("Moves", spread(20000, 1, 1)), past); }, false},
        {"one building past the allowance named 20000 times", [&] { return rootWith("Building", spread(20000, past, 0)); },
         false},
        {"20000 buildings as far apart as the reader allows",
         [&] { return rootWith("Building", spread(20000, 0, nearest)); }, true},
        {"a building with a marker of its own", [&] { return withBuilding(rootWith("Moves", spread(1, 9, 0)), 9); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto root = c.root();
        std::unique_ptr<Entities::Registry> read;
        try {
            read = deserialise(*root);
        } catch (const Exception& error) {
            // A refusal is the right outcome only for the cases marked as unreadable. There is
            // nothing to save after it, so the loop moves on.
            EXPECT_FALSE(c.reads) << error.what();
            continue;
        }
        EXPECT_TRUE(c.reads);
        auto saved = serialise(*read);
        // Saving and reading again must neither throw nor change the number of entities. Sizes are
        // enough here, as the form's contents are compared in other tests.
        EXPECT_EQ(deserialise(*saved)->size(), read->size());
    }
}

TEST(ObjectsForm, DamagedFileIsRefusedWithAParseError) {
    Settlement settlement;
    const TempFolder folder;
    const auto file = Simulation::Objects::saveObjects(settlement.registry, folder.path());
    const auto size = std::filesystem::file_size(file);
    // Cutting the file in half leaves a valid beginning, so the parser gets under way and then
    // runs out of data.
    std::filesystem::resize_file(file, size / 2);
    EXPECT_THROW((void)Simulation::Objects::loadObjects(file), Exception);
    // A file that does not exist gives the same exception type as a damaged one, so a caller can
    // handle both in one place.
    EXPECT_THROW((void)Simulation::Objects::loadObjects(folder / "missing.nbt"), Exception);
}

// Written byte by byte by another writer (the fuzz target's seed): a store
// building with its amounts, and the group that lists it.
TEST(ObjectsForm, FileOfTheFormFromElsewhereReads) {
    const auto read = Simulation::Objects::loadObjects(DURNHOLT_TEST_FIXTURES "/fuzz/ObjectsForm/seeds/settlement.nbt");
    const Entity store = idOf(5, 1), group = idOf(2, 0);
    // Stops the test if the id is not there, because the get calls below need a valid entity.
    ASSERT_TRUE(read->valid(store));
    EXPECT_EQ(read->get<Building>(store).type, Building::CURRENCY_STORE);
    EXPECT_EQ(read->get<Building>(store).radius, 30.0);
    EXPECT_EQ(read->get<Building>(store).level, 1) << "absent keys keep their defaults";
    EXPECT_EQ(read->get<Currency>(store).amounts[8], 8.0);
    EXPECT_EQ(read->get<Components::Group>(group).entities, std::vector<Entity>{store});
    EXPECT_EQ(read->get<Components::Group>(group).size, glm::ivec2(4096, 4096));
    // One store and one group, so the file's other ids, if repeated, must not have made further
    // entities.
    EXPECT_EQ(read->size(), 2u);
}

// A single record can be written and read without a registry and without an entity child, which
// the lists require.
TEST(ObjectsForm, CurrencyPairIsTheScenarioFilesAmountForm) {
    const auto written = Simulation::Objects::writeRecord(amounts(2.0));
    EXPECT_EQ(written->name, "currency");
    ASSERT_EQ(written->children.size(), 1u);
    const auto& list = NBT::cast<NBT::TagList>(*written->children[0]);
    EXPECT_EQ(list.name, "amounts");
    EXPECT_EQ(list.elementTypeId, NBT::TagDoubleId);
    // The elements carry their index as a name, whereas the ones made by doubles have none; the
    // reader accepts both and goes by position.
    EXPECT_EQ(namesOf(list), (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6", "7", "8"}));
    // Compares all nine amounts at once, from 2.0 up to 4.0.
    EXPECT_EQ(Simulation::Objects::readRecord<Currency>(*written).amounts, amounts(2.0).amounts);
}

} // namespace
