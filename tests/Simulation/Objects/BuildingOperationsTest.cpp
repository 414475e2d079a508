/*
 * Drives the building operations from outside: a test posts requests to a stepped manager, lets it
 * make a pass, then compares the registry, the treasury and the messages in the scenario's inbox.
 * Most tests start from a fresh Settlement, fill a treasury if the case needs one, build through
 * an add request and then send the request under test. That fixture's generator makes HouseJob
 * buildings, which take their settings from static fields set just before the add. The round at
 * the end uses the real building generator instead.
 */
#include "Simulation/Objects/BuildingOperations.h"

#include "Simulation/Objects/Settlement/Config.h"
#include "ServiceHarness.h"
#include "SoftChecks.h"
#include "Simulation/Objects/ChunkSubscribe.h"
#include "Simulation/Objects/Components/Building.h"
#include "Simulation/Objects/Components/Currency.h"
#include "Simulation/Objects/Components/CurrencyRoot.h"
#include "Simulation/Objects/Components/Road.h"
#include "Simulation/Objects/Generators/BuildingJob.h"
#include "Simulation/Objects/Messages.h"
#include "Simulation/Objects/ObjectCache.h"
#include "Simulation/Objects/Systems/AnimatesHeight.h"
#include "Simulation/Objects/Systems/GeneratesCurrency.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using namespace ObjectsServiceTest;
using namespace Simulation::Objects;
namespace Kind = Util::Services::MessageKind;
using Components::Building;
using Components::Currency;
using Amounts = std::array<double, 9>;

// Makes a building of `kind` with the components the operations read.
class HouseJob : public PlacedJob {
public:
    using PlacedJob::PlacedJob;

    // The base job creates the entity and its Location first, and the building's components are
    // then added to it. Without Currency and GeneratesCurrency the entity would lack parts that a
    // real building brings to the operations.
    Entity generateAt(const glm::vec3& place) override {
        const Entity entity = PlacedJob::generateAt(place);
        auto& entities = registry.entities;
        Building building;
        building.type = kind;
        building.preview = preview;
        entities.emplace<Building>(entity, building);
        entities.emplace<Currency>(entity);
        entities.emplace<Systems::GeneratesCurrency>(entity);
        if (kind == Building::ROAD) {
            Components::Road road;
            // Only the number of cells matters here, so the path is filled with default elements.
            road.path = std::make_shared<typename decltype(road.path)::element_type>(roadCells);
            entities.emplace<Components::Road>(entity, road);
        }
        // A preview must not count as indexed, so the flag follows the opposite of preview.
        entities.get<Components::Location>(entity).inObjectCache = !preview;
        return entity;
    }

    // The generator creates the jobs itself, so a test cannot hand them arguments and sets these
    // statics instead. They outlive a test: build() overwrites kind and preview on each call, but
    // roadCells keeps its value until someone resets it.
    static inline Building::Type kind = Building::FARM;
    static inline bool preview = false;
    static inline std::size_t roadCells = 0;
};

// Subscribes the scenario to chunk {0, 0} before anything is built, so that removals there are
// reported to its inbox.
struct Settlement {
    Settlement() {
        manager.addGenerator(placedGenerator(manager, record(BUILDING, 1, true, {1024, 1024}, 0), jobsOf<HouseJob>()));
        manager.post(ChunkSubscribe::create(scenario, manager.getId(), {}, {BUILDING}, {0, 0}, true));
        manager.pass();
    }


    // The statics are set before the post because the job reads them while the pass runs. Taking
    // the answer here leaves the inbox without it, so later checks see just what their own
    // requests caused. If no answer came, at(0) throws and ends the test.
    Entity build(Building::Type kind, bool preview = false, glm::vec3 at = {300, 0, 300}) {
        HouseJob::kind = kind;
        HouseJob::preview = preview;
        manager.post(AddObjectRequest::create(scenario, manager.getId(), BUILDING, at, 0));
        manager.pass();
        auto answers = scenario.takeKind(Kind::AddObjectResponse);
        EXPECT_EQ(answers.size(), 1u) << "an add is answered with kind 17";
        return body<AddObjectResponse>(answers.at(0)).entities.at(0);
    }

    // Creates a new root entity on each call, so call it at most once per Settlement. Not calling
    // it leaves no treasury at all, which differs from one holding zeros.
    void treasury(const Amounts& amounts) {
        auto& entities = manager.registry.entities;
        const Entity root = entities.create();
        auto& store = entities.emplace<Components::CurrencyRoot>(root).store.amounts;
        std::copy(amounts.begin(), amounts.end(), store.begin());
    }
    // Reads the first root found.
    Amounts store() {
        for (const Entity root : manager.registry.entities.view<Components::CurrencyRoot>()) {
            const auto& held = manager.registry.entities.get<Components::CurrencyRoot>(root).store.amounts;
            Amounts amounts{};
            std::copy(held.begin(), held.end(), amounts.begin());
            return amounts;
        }
        // Without a treasury the result is all zeros, the same as for an empty one, so this value
        // cannot show whether a treasury exists.
        return {};
    }
    // Returns a reference into the registry's storage. Fetch it again after a send, since the pass
    // may add or remove components.
    Building& building(Entity entity) { return manager.registry.entities.get<Building>(entity); }
    bool alive(Entity entity) { return manager.registry.entities.valid(entity); }
    void send(std::unique_ptr<Util::Services::MessageWrapper> message) {
        manager.post(std::move(message));
        manager.pass();
    }
    // Takes the messages out of the inbox, so a second call counts just the removals since the
    // first.
    std::size_t removals() { return scenario.takeKind(Kind::RemoveObjectResponse).size(); }
    // Asks the index itself rather than the inObjectCache flag, so the two can be checked against
    // each other. The ray starts 50 units above the building and points straight down; it may hit
    // other objects as well, so the entity is searched for among the hits.
    bool indexed(Entity entity) {
        std::vector<Entities::Handle> hits;
        const auto& location = manager.registry.entities.get<Components::Location>(entity);
        const glm::vec3 at = location.position.local + glm::vec3(location.position.offset);
        manager.registry.objectCache->queryRay(hits, at + glm::vec3(0, 50, 0), {0, -1, 0});
        return std::any_of(hits.begin(), hits.end(), [&](const auto& hit) { return hit.entity() == entity; });
    }

    // The inboxes stand before the manager because members are initialised in order of declaration
    // and the manager needs fetch's id.
    Inbox fetch{"fetch"};
    Inbox scenario{"scenario"};
    SteppedManager manager{fetch.getId()};
};

// Takes the cost from a bare component, so the expected amounts follow the cost table instead of
// repeating its numbers.
Amounts costsOf(Building::Type kind, std::int32_t level) {
    Building building;
    building.type = kind;
    building.level = level;
    const Currency cost = building.levelCost();
    Amounts amounts{};
    std::copy(cost.amounts.begin(), cost.amounts.end(), amounts.begin());
    return amounts;
}

// Takes the first amounts by value, so the caller's copy stays as it was. The factor scales what
// is subtracted, as a long road needs.
Amounts minus(Amounts a, const Amounts& b, double factor = 1.0) {
    for (std::size_t i = 0; i < a.size(); ++i)
        a[i] -= b[i] * factor;
    return a;
}

// The balances sit around the limit: an exact one must still pay, and one short by a single unit
// must leave the treasury untouched and cost the building its place. Payment is all or nothing,
// never partial.
TEST(BuildingOperations, PlacingIsPaidInFullOrTheBuildingIsRemoved) {
    const Amounts cost = costsOf(Building::FARM, 1);
    Amounts plenty{};
    plenty.fill(1.0e6);
    Amounts exact = cost;
    Amounts shortOfOne = cost;
    std::size_t costly = 0;
    // Finds the first currency the farm really costs, so that taking one unit away leaves the
    // balance short in that currency alone. With a price of 40 wood, 39 would be held.
    while (costly < cost.size() && cost[costly] <= 0.0)
        ++costly;
    ASSERT_LT(costly, cost.size()) << "a farm costs something";
    shortOfOne[costly] -= 1.0;
    struct Case {
        const char* name;
        Amounts held;
        bool paid;
    };
    for (const Case& c : {Case{"plenty", plenty, true}, Case{"exactly", exact, true}, Case{"one short", shortOfOne, false}}) {
        // Each case gets its own manager and treasury, so an earlier payment cannot change a later
        // balance.
        Settlement settlement;
        settlement.treasury(c.held);
        const Entity farm = settlement.build(Building::FARM);
        settlement.send(DeductBuildingCostsRequest::create(settlement.scenario, settlement.manager.getId(), farm, false));
        EXPECT_EQ(settlement.store(), c.paid ? minus(c.held, cost) : c.held) << c.name;
        EXPECT_EQ(settlement.alive(farm), c.paid) << c.name;
        EXPECT_EQ(settlement.removals(), c.paid ? 0u : 1u) << c.name << ": subscribers learn of the removal";
    }
}

// The settlement is kept with no treasury at all and the currency store with one holding nothing,
// while a farm without a treasury is removed just like one that cannot be paid for.
TEST(BuildingOperations, SettlementsAndStoresAreFreeAndNothingIsPaidWithoutATreasury) {
    struct Case {
        Building::Type kind;
        bool treasury;
        bool kept;
    };
    for (const Case c : {Case{Building::SETTLEMENT, false, true}, Case{Building::CURRENCY_STORE, true, true},
                         Case{Building::FARM, false, false}}) {
        Settlement settlement;
        if (c.treasury)
            settlement.treasury({});
        const Entity building = settlement.build(c.kind);
        settlement.send(
            DeductBuildingCostsRequest::create(settlement.scenario, settlement.manager.getId(), building, false));
        EXPECT_EQ(settlement.alive(building), c.kept) << int(c.kind);
    }
}

TEST(BuildingOperations, ARoadCostsAndRefundsByItsLength) {
    Settlement settlement;
    Amounts plenty{};
    plenty.fill(1.0e6);
    settlement.treasury(plenty);
    // Has to be set before the build, which reads it, and is put back to 0 right after so that
    // later roads do not inherit the length.
    HouseJob::roadCells = 500;
    const Entity road = settlement.build(Building::ROAD);
    HouseJob::roadCells = 0;
    settlement.send(DeductBuildingCostsRequest::create(settlement.scenario, settlement.manager.getId(), road, false));
    const Amounts paid = minus(plenty, costsOf(Building::ROAD, 1), 2.0);
    EXPECT_EQ(settlement.store(), paid) << "500 cells cost twice the table";

    // Copied because the removal destroys the entity. refund() knows nothing of the road's length,
    // so the expected amounts apply the same factor of 2 that the payment used.
    Building placed = settlement.building(road);
    const Currency refund = placed.refund();
    settlement.send(RemoveBuildingRequest::create(settlement.scenario, settlement.manager.getId(), road));
    Amounts back = paid;
    for (std::size_t i = 0; i < back.size(); ++i)
        back[i] += refund.amounts[i] * 2.0;
    EXPECT_EQ(settlement.store(), back);
    EXPECT_EQ(settlement.removals(), 1u);
}

// A preview gives nothing back, yet it is removed and announced like a placed building.
TEST(BuildingOperations, RemovingRefundsPlacedBuildingsButNotPreviews) {
    for (const bool preview : {false, true}) {
        Settlement settlement;
        settlement.treasury({});
        const Entity farm = settlement.build(Building::FARM, preview);
        // At level 2 the refund covers both levels, so a removal that returned just the first
        // level's share would fail. It is read before the request because the building is gone
        // afterwards.
        settlement.building(farm).level = 2;
        const Currency refund = settlement.building(farm).refund();
        settlement.send(RemoveBuildingRequest::create(settlement.scenario, settlement.manager.getId(), farm));
        Amounts expected{};
        if (!preview)
            std::copy(refund.amounts.begin(), refund.amounts.end(), expected.begin());
        EXPECT_EQ(settlement.store(), expected) << (preview ? "preview" : "placed");
        EXPECT_FALSE(settlement.alive(farm));
        EXPECT_EQ(settlement.removals(), 1u);
    }
}

// A refused upgrade leaves both level and treasury as they were. The last-level case holds plenty,
// so money cannot be the reason for its refusal.
TEST(BuildingOperations, UpgradesGoUpOneLevelWhenPaidAndNeverPastTheLast) {
    Amounts plenty{};
    plenty.fill(1.0e6);
    struct Case {
        const char* name;
        Amounts held;
        bool atLastLevel;
        bool upgraded;
    };
    for (const Case& c : {Case{"paid", plenty, false, true}, Case{"unpaid", Amounts{}, false, false},
                          Case{"last level", plenty, true, false}}) {
        Settlement settlement;
        settlement.treasury(c.held);
        const Entity farm = settlement.build(Building::FARM);
        Building& building = settlement.building(farm);
        const std::int32_t last = building.config().maxLevel;
        // With a single level the paid case would already start at the top and could not rise.
        ASSERT_GT(last, 1);
        // Writing the level directly costs nothing, so the treasury still holds the case's full
        // amount when the upgrade is sent.
        building.level = c.atLastLevel ? last : 1;
        const std::int32_t level = building.level;
        testing::internal::CaptureStdout();
        settlement.send(UpgradeBuildingRequest::create(settlement.scenario, settlement.manager.getId(), farm));
        const std::string printed = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(settlement.alive(farm)) << c.name << ": an upgrade never removes the building";
        EXPECT_EQ(settlement.building(farm).level, c.upgraded ? level + 1 : level) << c.name;
        if (c.upgraded) {
            // The radius is stored on the component, so the upgrade has to refresh it from the new
            // level's config. The price is that of the level reached: going from 1 to 2 costs
            // level 2's amounts.
            EXPECT_EQ(settlement.building(farm).radius, settlement.building(farm).config().radius);
            EXPECT_EQ(settlement.store(), minus(c.held, costsOf(Building::FARM, level + 1)));
        } else {
            EXPECT_EQ(settlement.store(), c.held) << c.name;
        }
        // A player's upgrade is no news for standard output.
        EXPECT_EQ(printed, "") << c.name;
    }
}

// Both the flag and the index are checked at each step, since a building that left just one of
// them would still be found, or be lost after placing.
TEST(BuildingOperations, ABuildingTakenIntoPreviewLeavesTheIndexAndComesBackWhenPlaced) {
    Settlement settlement;
    const Entity farm = settlement.build(Building::FARM);
    ASSERT_TRUE(settlement.indexed(farm));
    auto& entities = settlement.manager.registry.entities;
    // Plants a cell by hand so that the later check for an empty list proves the update cleared
    // it.
    entities.get<Systems::GeneratesCurrency>(farm).cells.push_back({1, 1});
    // The counter holds the number to be given out next. Going into preview draws it as the
    // building's currency priority and moves the counter on by one.
    const std::int32_t priority = Generators::BuildingJob::buildingCounter();

    settlement.send(UpdateBuildingRequest::create(settlement.scenario, settlement.manager.getId(), farm, {20, 1, 30}, true));
    EXPECT_EQ(entities.get<Components::Location>(farm).position.local, glm::vec3(20, 1, 30));
    EXPECT_TRUE(settlement.building(farm).preview);
    EXPECT_FALSE(entities.get<Components::Location>(farm).inObjectCache);
    EXPECT_FALSE(settlement.indexed(farm));
    EXPECT_EQ(settlement.building(farm).currencyPriority, priority);
    EXPECT_EQ(Generators::BuildingJob::buildingCounter(), priority + 1);
    EXPECT_TRUE(entities.get<Systems::GeneratesCurrency>(farm).cells.empty()) << "its cells are found again";

    settlement.send(UpdateBuildingRequest::create(settlement.scenario, settlement.manager.getId(), farm, {40, 0, 30}, false));
    EXPECT_FALSE(settlement.building(farm).preview);
    EXPECT_TRUE(settlement.indexed(farm));
    EXPECT_EQ(Generators::BuildingJob::buildingCounter(), priority + 1) << "placing draws no number";
    // build() already took the answer to the add, so a message found here could come just from the
    // two updates.
    EXPECT_TRUE(settlement.scenario.take().empty()) << "an update is not answered";
}

TEST(BuildingOperations, CurrencyEnabledStateAndHopsAreSetOnTheBuilding) {
    Settlement settlement;
    const Entity mill = settlement.build(Building::MILL);
    const std::int64_t to = settlement.manager.getId();
    settlement.send(ChangeBuildingCurrencyRequest::create(settlement.scenario, to, mill, Currency::WOOD));
    EXPECT_EQ(settlement.building(mill).configuredCurrency, Currency::WOOD);
    // The amounts have nine places, 0 to 8, so 9 is the first value outside them. It must be
    // ignored and leave the earlier choice standing.
    settlement.send(ChangeBuildingCurrencyRequest::create(settlement.scenario, to, mill, Currency::Type(9)));
    EXPECT_EQ(settlement.building(mill).configuredCurrency, Currency::WOOD) << "no such currency";

    testing::internal::CaptureStdout();
    settlement.send(ChangeBuildingEnabledRequest::create(settlement.scenario, to, mill, false));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "switching a building off prints nothing";
    EXPECT_FALSE(settlement.building(mill).enabled);

    settlement.send(AddHeightAnimationRequest::create(settlement.scenario, to, mill, 400.0f, 6.0f));
    // A second hop replaces the first instead of queuing behind it: the new rise and gravity hold,
    // the ticks stand at 0 and the building still has a single animation.
    settlement.send(AddHeightAnimationRequest::create(settlement.scenario, to, mill, 200.0f, 3.0f));
    auto& entities = settlement.manager.registry.entities;
    ASSERT_TRUE(entities.all_of<Systems::AnimatesHeight>(mill));
    const auto& hop = entities.get<Systems::AnimatesHeight>(mill);
    EXPECT_EQ(std::tuple(hop.rise, hop.gravity, hop.ticks), std::tuple(200.0f, 3.0f, 0));
    EXPECT_EQ(entities.storage<Systems::AnimatesHeight>().size(), 1u);
}

// Positive amounts spend and negative ones add. Food is listed twice and goes 10 - 4 - 1 = 5, wood
// stops at 0 because 20 does not cover 25, and labour rises from 30 to 35. Currency 12 does not
// exist and is skipped without stopping the entry after it.
TEST(BuildingOperations, SpendingNeverTakesACurrencyBelowZero) {
    Settlement settlement;
    settlement.treasury({0, 10, 20, 30, 0, 0, 100, 100, 0});
    settlement.send(ModifyCurrencyRequest::create(
        settlement.scenario, settlement.manager.getId(),
        {{4, Currency::FOOD}, {25, Currency::WOOD}, {-5, Currency::LABOUR}, {7, Currency::Type(12)}, {1, Currency::FOOD}}));
    EXPECT_EQ(settlement.store(), (Amounts{0, 5, 0, 35, 0, 0, 100, 100, 0}));
}

// Tries two kinds of wrong target: a handle whose building was already removed, and entity 0,
// which exists but is no building.
TEST(BuildingOperations, RequestsForWhatIsNoBuildingChangeNothing) {
    Settlement settlement;
    settlement.treasury({});
    const Entity farm = settlement.build(Building::FARM);
    settlement.send(RemoveBuildingRequest::create(settlement.scenario, settlement.manager.getId(), farm));
    // Empties the inbox of the real removal, so the later count of 0 speaks for the loop's
    // requests alone.
    settlement.removals();
    const Amounts held = settlement.store();
    const std::int64_t to = settlement.manager.getId();
    const std::int64_t before = settlement.manager.entityCount;
    for (const Entity entity : {farm, Entity(0)}) {
        settlement.send(UpdateBuildingRequest::create(settlement.scenario, to, entity, {1, 1, 1}, true));
        settlement.send(ChangeBuildingEnabledRequest::create(settlement.scenario, to, entity, false));
        settlement.send(UpgradeBuildingRequest::create(settlement.scenario, to, entity));
        settlement.send(DeductBuildingCostsRequest::create(settlement.scenario, to, entity, false));
        settlement.send(RemoveBuildingRequest::create(settlement.scenario, to, entity));
        settlement.send(AddHeightAnimationRequest::create(settlement.scenario, to, entity, 1.0f, 1.0f));
    }
    EXPECT_EQ(settlement.manager.entityCount, before);
    EXPECT_EQ(settlement.removals(), 0u);
    EXPECT_EQ(settlement.store(), held);
    // Entity 0 has a Location, so an update that skipped the building check would have moved it to
    // {1, 1, 1}.
    const auto& reserved = settlement.manager.registry.entities.get<Components::Location>(0);
    EXPECT_EQ(reserved.position.local, glm::vec3(0.0f));
}

} // namespace

namespace {

// The settlement's own round: a building asked for, moved into place and
// pulled down, each request answered with its kind or with none.
TEST(BuildingOperations, ABuildingIsAddedMovedAndRemovedWithTheAnswersItsKindsPromise) {
    // Uses the real generator, so type, preview and subtype come from the request and not from
    // HouseJob's statics.
    Inbox fetch{"fetch"}, scenario{"scenario"};
    SteppedManager manager{fetch.getId()};
    manager.addGenerator(Generators::BuildingJob::createGenerator(manager.registry, {1024, 1024}, {1024, 1024}));
    manager.post(ChunkSubscribe::create(scenario, manager.getId(), {}, {BUILDING}, {0, 0}, true));
    const std::int64_t to = manager.getId();
    // Returns what one request brought. Component messages are left out because the subscription
    // can deliver them alongside an answer, and take() empties the inbox so that nothing carries
    // over to the next call.
    const auto answered = [&](std::unique_ptr<Util::Services::MessageWrapper> request) {
        manager.post(std::move(request));
        manager.pass();
        Wrappers answers;
        for (auto& message : scenario.take())
            if (message->kind != Kind::ObjectComponentsResponse)
                answers.push_back(std::move(message));
        return answers;
    };

    // The parameter 41 is the caller's own number and must come back unchanged, which lets it
    // match the answer to its request.
    auto added = answered(AddBuildingObjectRequest::create(scenario, to, {300, 0, 200}, 41, Building::MILL, true));
    ASSERT_EQ(added.size(), 1u);
    ASSERT_EQ(added[0]->kind, Kind::AddObjectResponse);
    const auto& response = body<AddObjectResponse>(added[0]);
    EXPECT_EQ(response.parameter, 41u);
    ASSERT_EQ(response.entities.size(), 1u);
    const Entity mill = response.entities[0];
    auto& entities = manager.registry.entities;
    EXPECT_EQ(entities.get<Building>(mill).type, Building::MILL);
    EXPECT_TRUE(entities.get<Building>(mill).preview);
    EXPECT_EQ(entities.get<Components::Meta>(mill).subType, Building::MILL);
    EXPECT_FALSE(entities.get<Components::Location>(mill).inObjectCache) << "a preview stays out of the index";

    // Clearing the preview flag places the building, so it enters the index, and the update itself
    // brings no answer.
    EXPECT_TRUE(answered(UpdateBuildingRequest::create(scenario, to, mill, {310, 0, 200}, false)).empty());
    EXPECT_FALSE(entities.get<Building>(mill).preview);
    EXPECT_TRUE(entities.get<Components::Location>(mill).inObjectCache);

    const auto removed = answered(RemoveBuildingRequest::create(scenario, to, mill));
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0]->kind, Kind::RemoveObjectResponse);
    // The entity is no longer valid when the answer is read, so the message has to carry the
    // subtype itself.
    EXPECT_EQ(body<RemoveObjectResponse>(removed[0]).subType, Building::MILL);
    EXPECT_FALSE(entities.valid(mill));
}

// HouseJob derives from PlacedJob and not from BuildingJob, so the fixture's generator provokes
// the failed conversion. The soft check reports it without stopping the pass, and the requester
// still gets its answer with parameter 3.
TEST(BuildingOperations, ABuildingGeneratorWhoseJobsAreNoBuildingJobsIsReportedAndStillAnswers) {
    Settlement settlement;
    settlement.manager.post(
        AddBuildingObjectRequest::create(settlement.scenario, settlement.manager.getId(), {1, 0, 1}, 3, Building::MILL, false));
    settlement.manager.pass();
    EXPECT_TRUE(softCheckReported("Bad type conversion, should have returned BuildingJob"));
    const auto answers = settlement.scenario.takeKind(Kind::AddObjectResponse);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(body<AddObjectResponse>(answers[0]).parameter, 3u);
}

} // namespace
