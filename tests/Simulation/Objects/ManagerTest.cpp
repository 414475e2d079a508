/*
 * Drives the object service through its messages: subscriptions, adds, removals, clears, step
 * requests and layer data, and checks what it makes, keeps and sends. A message is only queued
 * when posted; a pass handles messages and runs the jobs that are ready, while a frame also gives
 * the tick that can make a step and publish groups. Inboxes play the other services and collect
 * what is sent to them, and taking messages empties them, so a check sees what arrived since the
 * last take. Some jobs are steered through static switches, which outlive a test and so have to be
 * set back.
 */
#include "Simulation/Objects/Manager.h"

#include "ServiceHarness.h"
#include "SoftChecks.h"
#include "Simulation/Data/Array2D.h"
#include "Simulation/Data/LayerMessages.h"
#include "Simulation/Objects/ChunkSubscribe.h"
#include "Simulation/Objects/Components/Group.h"
#include "Simulation/Objects/DataCache.h"
#include "Simulation/Objects/DataCachePrerequisite.h"
#include "Simulation/Objects/Messages.h"
#include "Simulation/Objects/ObjectComponentsResponse.h"
#include "Util/Assert.h"
#include "Util/Services/MessageKind.h"
#include "Util/Services/Prerequisite.h"

#include <glm/ext/vector_uint4_sized.hpp>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <set>
#include <thread>

namespace {

using namespace ObjectsServiceTest;
using namespace Simulation::Objects;
namespace Kind = Util::Services::MessageKind;

// The service with a display that subscribes and a requester that adds.
struct Service {
    Service() { manager.pass(); }

    // An empty set of types admits every type. The message takes effect at the next pass, and the
    // given chunks replace the ones the same inbox asked for before.
    void subscribe(Inbox& who, std::vector<glm::ivec2> chunks, std::set<Type> types = {}, bool allChunks = false) {
        manager.post(ChunkSubscribe::create(who, manager.getId(), std::move(chunks), std::move(types), {128, 128},
                                            allChunks));
    }
    void send(std::unique_ptr<Util::Services::MessageWrapper> message) { manager.post(std::move(message)); }
    // The groups of every kind-9 message the display has been sent.
    std::vector<ComponentGroup> published(Inbox& who) {
        std::vector<ComponentGroup> groups;
        // Taking the messages removes them from the inbox, so a call whose result is ignored
        // serves to discard earlier deliveries.
        for (auto& message : who.takeKind(Kind::ObjectComponentsResponse))
            for (auto& group : dynamic_cast<ObjectComponentsResponse&>(*message->message).groups)
                groups.push_back(std::move(group));
        return groups;
    }
    // Looks a group up by type and exact origin, not by a position inside it. A missing group and
    // an empty one both give an empty list.
    std::vector<Entity> members(Type type, glm::ivec2 origin) {
        for (const Entity group : manager.registry.entities.view<Components::Group>()) {
            const auto& record = manager.registry.entities.get<Components::Group>(group);
            if (record.type == type && record.position == origin)
                return record.entities;
        }
        return {};
    }
    bool alive(Entity entity) { return manager.registry.entities.valid(entity); }
    // Trees and buildings made for the chunk at the origin; the trees' and
    // the buildings' members.
    std::pair<std::vector<Entity>, std::vector<Entity>> treesAndBuildings() {
        // The trees are transient and grouped by 128 cells; the buildings are persistent, in one
        // group for the whole 1024 map. Both therefore have a group at the origin, made by the
        // single subscription to chunk 0, 0.
        manager.addGenerator(placedGenerator(manager, record(TREE, 0, false, {128, 128})));
        manager.addGenerator(placedGenerator(manager, record(BUILDING, 1, true, {1024, 1024}, 0)));
        subscribe(display, {{0, 0}});
        manager.frame();
        return {members(TREE, {0, 0}), members(BUILDING, {0, 0})};
    }

    // The inboxes stand before the manager because it is built with the id of fetch, and members
    // are initialised in the order they are declared.
    Inbox fetch{"fetch"};
    Inbox display{"display"};
    Inbox requester{"requester"};
    SteppedManager manager{fetch.getId()};
};

// The two coordinates differ so that swapped axes would show in the offset check.
constexpr glm::ivec2 chunk{128, 256};
constexpr glm::ivec2 wholeMap{1024, 1024};

TEST(ObjectsManager, ASubscribedChunkIsMadeAndReachesTheSubscriberAfterTheNextStep) {
    Service service;
    service.manager.addGenerator(placedGenerator(service.manager, record(TREE, 0, false, {128, 128})));
    service.subscribe(service.display, {chunk});
    // A pass alone handles the subscription but makes no step.
    service.manager.pass();
    EXPECT_TRUE(service.published(service.display).empty()) << "nothing goes out before a step";

    service.manager.frame();
    auto groups = service.published(service.display);
    ASSERT_EQ(groups.size(), 1u);
    ComponentGroup& group = groups[0];
    EXPECT_EQ(group.type, TREE);
    EXPECT_EQ(group.position, chunk);
    // Stops the test before the loop reads members that are not there.
    ASSERT_EQ(group.count, 2);
    for (std::int32_t i = 0; i < group.count; ++i) {
        const auto& location = group.get<Components::Location>(i);
        EXPECT_EQ(location.position.offset, glm::ivec3(chunk.x, 0, chunk.y));
        // The members come in the order of the places the job was given.
        EXPECT_EQ(location.position.local, groupPlaces()[std::size_t(i)]);
        EXPECT_EQ(group.get<Components::Meta>(i).group, group.group) << "members name their group";
    }
}

TEST(ObjectsManager, TransientGroupsGoOutOncePerChangeUpdatingAndPersistentOnesEveryStep) {
    struct Case {
        TypeInfo info;
        std::vector<std::size_t> deliveries; // over three frames
    };
    // The trees are neither updating nor persistent, so they go out once and then rest. The deer
    // update and the buildings persist, and either property alone is enough for a delivery at
    // every step.
    const Case cases[] = {
        {record(TREE, 0, false, {128, 128}), {1, 0, 0}},
        {record(DEER, 0, true, {128, 128}), {1, 1, 1}},
        {record(BUILDING, 1, false, wholeMap, 0), {1, 1, 1}},
    };
    for (const Case& c : cases) {
        // A new service for each case keeps groups and subscriptions from carrying over.
        Service service;
        service.manager.addGenerator(placedGenerator(service.manager, c.info));
        service.subscribe(service.display, {{0, 0}});
        std::vector<std::size_t> deliveries;
        for (int frame = 0; frame < 3; ++frame) {
            service.manager.frame();
            // Emptying the inbox inside the loop makes each entry count one frame and not the sum
            // so far.
            deliveries.push_back(service.published(service.display).size());
        }
        EXPECT_EQ(deliveries, c.deliveries) << typeName(c.info.type);
    }
}

TEST(ObjectsManager, AGroupMadeAgainIsSentAgainAndEmptyGroupsOnlyAsTrees) {
    Service service;
    service.manager.addGenerator(placedGenerator(service.manager, record(TREE, 0, false, {128, 128})));
    service.manager.addGenerator(placedGenerator(service.manager, record(SHRUB, 0, false, {128, 128})));
    PlacedJob::subType = 0;
    // An object added to a delivered group changes it: it goes out again.
    service.subscribe(service.display, {chunk});
    service.manager.frame();
    EXPECT_EQ(service.published(service.display).size(), 2u);
    // The position 130, 260 falls in the chunk at 128, 256, so the shrub joins the delivered group
    // and raises its count from 2 to 3.
    service.send(AddObjectRequest::create(service.requester, service.manager.getId(), SHRUB, {130, 0, 260}, 0));
    service.subscribe(service.display, {chunk});
    service.manager.frame();
    const auto again = service.published(service.display);
    // The renewed subscription does not bring the unchanged trees again; only the shrub group is
    // sent.
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].type, SHRUB);
    EXPECT_EQ(again[0].count, 3);
}

TEST(ObjectsManager, AGroupNoSubscriberCoversIsDroppedUnlessItIsPersistent) {
    Service service;
    const auto [trees, buildings] = service.treesAndBuildings();
    ASSERT_EQ(trees.size(), 2u);
    ASSERT_EQ(buildings.size(), 2u);

    // The new subscription takes the place of the display's old one, which leaves the first chunk
    // without anyone looking at it.
    service.subscribe(service.display, {{512, 512}});
    service.manager.frame();
    for (const Entity tree : trees)
        EXPECT_FALSE(service.alive(tree)) << "the trees left with their chunk";
    for (const Entity building : buildings)
        EXPECT_TRUE(service.alive(building));
    EXPECT_EQ(service.members(TREE, {512, 512}).size(), 2u) << "the new chunk was made";
}

TEST(ObjectsManager, ASubscriberIsForgottenASecondAfterItsLastSubscription) {
    Service service;
    service.manager.addGenerator(placedGenerator(service.manager, record(DEER, 0, true, {128, 128})));
    service.subscribe(service.display, {chunk});
    service.manager.frame();
    const std::vector<Entity> deer = service.members(DEER, chunk);
    ASSERT_EQ(deer.size(), 2u);
    struct Case {
        double milliseconds;
        std::size_t deliveries;
    };
    // The step at which it expires still publishes to it; the next does not.
    for (const Case c : {Case{1000.0, 1}, Case{1000.5, 1}, Case{1001.0, 0}}) {
        // Clears out deliveries from before this step, such as the one from the first frame.
        service.published(service.display);
        // The clock is set by hand, so the second passes without waiting. At 1000.0 ms the
        // subscription still holds, 1000.5 is the first step past it and still delivers, and
        // 1001.0 finds no subscriber.
        service.manager.clock = Util::Time::fromMilliseconds(c.milliseconds);
        service.manager.frame();
        EXPECT_EQ(service.published(service.display).size(), c.deliveries) << c.milliseconds << " ms";
    }
    EXPECT_FALSE(service.alive(deer[0])) << "no one looks at the chunk any more";
    // Adding works without any subscriber. Only passes follow, because a step would drop the group
    // again before the removal could be tested.
    service.send(AddObjectRequest::create(service.requester, service.manager.getId(), DEER, {10, 0, 10}, 0));
    service.manager.pass();
    const Entity added = body<AddObjectResponse>(service.requester.takeKind(Kind::AddObjectResponse).at(0)).entities.at(0);
    service.send(removeObject(service.requester, service.manager.getId(), added));
    service.manager.pass();
    // The display has expired, so it is no longer told about removals either.
    EXPECT_TRUE(service.display.takeKind(Kind::RemoveObjectResponse).empty());
}

TEST(ObjectsManager, WhileDisabledNoMessageHasAnyEffect) {
    Service service;
    service.manager.addGenerator(placedGenerator(service.manager, record(DEER, 0, true, {128, 128})));
    const std::int64_t before = service.manager.entityCount;
    service.manager.enabled = false;
    service.subscribe(service.display, {chunk});
    service.send(AddObjectRequest::create(service.requester, service.manager.getId(), DEER, {10, 0, 10}, 0));
    service.manager.frame();
    EXPECT_EQ(service.manager.queuedJobs(), 0u);
    EXPECT_EQ(service.manager.entityCount, before);
    EXPECT_EQ(service.manager.averageStepTime(), 0.0) << "a frame tick makes no step either";
    // Messages that had merely been held back would take effect in the frame after this. None
    // does, so they were discarded while the service was disabled.
    service.manager.enabled = true;
    service.manager.frame();
    EXPECT_TRUE(service.published(service.display).empty()) << "the subscription was dropped unread";
    EXPECT_TRUE(service.requester.take().empty());
}

TEST(ObjectsManager, WithSteppingOffOnlyAStepForwardsMakesAStep) {
    Service service;
    service.manager.addGenerator(placedGenerator(service.manager, record(DEER, 0, true, {128, 128})));
    service.subscribe(service.display, {chunk});
    service.manager.frame();
    ASSERT_EQ(service.published(service.display).size(), 1u);

    const auto request = [](bool stepping, bool forwards, bool back) {
        // The flags are captured by value because the returned function is called after they have
        // gone out of scope. The service is passed in later, as the message needs its ids.
        return [=](Service& s) { return StepRequest::create(s.requester, s.manager.getId(), stepping, forwards, back); };
    };
    const auto stop = request(false, false, false);
    const auto forwards = request(false, true, false);
    const auto back = request(false, false, true);
    const auto resume = request(true, false, false);
    struct Step {
        std::function<std::unique_ptr<Util::Services::MessageWrapper>(Service&)> message;
        std::size_t deliveries; // after the request's pass and one frame tick
    };
    // The rows depend on their order, since stepping stays off from the first until the last turns
    // it on again. For forwards the request itself makes the one step and the tick adds none; for
    // resume the step comes from the tick.
    const std::vector<Step> steps{{stop, 0}, {forwards, 1}, {back, 0}, {resume, 1}};
    for (const Step& step : steps) {
        // Renewed in every round so that a missing delivery can only come from stepping.
        service.subscribe(service.display, {chunk});
        service.send(step.message(service));
        service.manager.pass();
        service.manager.frame();
        EXPECT_EQ(service.published(service.display).size(), step.deliveries);
    }
}

TEST(ObjectsManager, AnAddForATypeWithoutGeneratorIsReportedAndMakesNothing) {
    Service service;
    const std::int64_t before = service.manager.entityCount;
    service.send(AddObjectRequest::create(service.requester, service.manager.getId(), TEST, {5, 0, 5}, 3));
    service.manager.pass();
    EXPECT_TRUE(softCheckReported("type not found TEST"));
    EXPECT_TRUE(softCheckReported("generator not found for type"));
    EXPECT_EQ(service.manager.entityCount, before);
    // The requester gets no answer at all for a type that cannot be made, so it must not count on
    // one.
    EXPECT_TRUE(service.requester.take().empty());
}

TEST(ObjectsManager, TwoAddsInOneChunkAreAnsweredEachAndShareOneGroup) {
    Service service;
    service.manager.addGenerator(placedGenerator(service.manager, record(DEER, 0, true, {128, 128})));
    // Both positions lie between 128 and 256 on each axis and so belong to the chunk at 128, 128.
    service.send(AddObjectRequest::create(service.requester, service.manager.getId(), DEER, {130.5f, 2, 140.25f}, 7));
    service.send(AddObjectRequest::create(service.requester, service.manager.getId(), DEER, {200, 0, 250}, 8));
    service.manager.pass();
    const auto answers = service.requester.takeKind(Kind::AddObjectResponse);
    ASSERT_EQ(answers.size(), 2u);
    std::vector<Entity> made;
    // The answers come in the order of the requests, and each carries back the parameter of its
    // own request for the requester to match.
    for (const auto& [answer, parameter] : {std::pair{0, 7u}, std::pair{1, 8u}}) {
        const auto& response = body<AddObjectResponse>(answers[std::size_t(answer)]);
        EXPECT_EQ(response.parameter, parameter);
        ASSERT_EQ(response.entities.size(), 1u);
        made.push_back(response.entities[0]);
    }
    const auto& first = service.manager.registry.entities.get<Components::Location>(made[0]);
    // The position is split at the chunk's origin: 130.5 - 128 = 2.5 and 140.25 - 128 = 12.25. The
    // height stays whole in the local part.
    EXPECT_EQ(first.position.local, glm::vec3(2.5f, 2.0f, 12.25f));
    EXPECT_EQ(first.position.offset, glm::ivec3(128, 0, 128));
    EXPECT_EQ(service.members(DEER, {128, 128}), made);
}

TEST(ObjectsManager, ARemovalTellsTheSubscribersThatAdmitTheTypeHowManyOfItsKindRemain) {
    Service service;
    service.manager.addGenerator(placedGenerator(service.manager, record(DEER, 0, true, {128, 128})));
    std::vector<Entity> made;
    // Each add gets its own pass because the subtype is a static that the job reads, so adds
    // sharing a pass would share one value.
    for (const std::int32_t subType : {5, 5, 6}) {
        PlacedJob::subType = subType;
        service.send(AddObjectRequest::create(service.requester, service.manager.getId(), DEER, {130, 0, 130}, 0));
        service.manager.pass();
        made.push_back(body<AddObjectResponse>(service.requester.takeKind(Kind::AddObjectResponse).at(0)).entities[0]);
    }
    // Set back because the static would otherwise reach later tests.
    PlacedJob::subType = 0;
    Inbox deerOnly{"deer only"}, treesOnly{"trees only"};
    service.subscribe(service.display, {{128, 128}});
    service.subscribe(deerOnly, {{128, 128}}, {DEER});
    service.subscribe(treesOnly, {{128, 128}}, {TREE});
    service.manager.pass();

    service.send(removeObject(service.requester, service.manager.getId(), made[0]));
    service.manager.pass();
    for (Inbox* inbox : {&service.display, &deerOnly}) {
        const auto removals = inbox->takeKind(Kind::RemoveObjectResponse);
        ASSERT_EQ(removals.size(), 1u) << inbox->getName();
        const auto& removal = body<RemoveObjectResponse>(removals[0]);
        EXPECT_EQ(removal.entity, made[0]);
        EXPECT_EQ(removal.type, DEER);
        EXPECT_EQ(removal.subType, 5);
        EXPECT_EQ(removal.groupPosition, glm::ivec2(128, 128));
        // Two deer are left, but only one has subtype 5, so the count goes by type and subtype
        // together.
        EXPECT_EQ(removal.remaining, 1) << "the removed object is not counted";
    }
    EXPECT_TRUE(treesOnly.takeKind(Kind::RemoveObjectResponse).empty());
    EXPECT_FALSE(service.alive(made[0]));
    // The remaining members keep their order in the group.
    EXPECT_EQ(service.members(DEER, {128, 128}), (std::vector<Entity>{made[1], made[2]}));

    // Gone already, and never an object: both refused without a word.
    for (const Entity entity : {made[0], Entity(0)}) {
        service.send(removeObject(service.requester, service.manager.getId(), entity));
        service.manager.pass();
        EXPECT_TRUE(service.display.takeKind(Kind::RemoveObjectResponse).empty());
    }
    EXPECT_TRUE(softCheckReported("invalid entity"));
    EXPECT_TRUE(service.alive(0)) << "the reserved object stays";
}

TEST(ObjectsManager, ClearingTransientObjectsDropsThemAndTheNextSubscriptionMakesThemAgain) {
    Service service;
    const auto [trees, buildings] = service.treesAndBuildings();
    // Discards the first delivery, so trees seen at the end must have been sent after the
    // clearing.
    service.published(service.display);

    service.send(ClearTransientObjectsRequest::create(service.requester, service.manager.getId()));
    service.manager.pass();
    EXPECT_FALSE(service.alive(trees[0]));
    // Persistent objects survive the clearing.
    EXPECT_TRUE(service.alive(buildings[0]));

    service.subscribe(service.display, {{0, 0}});
    service.manager.frame();
    // The buildings are delivered again as well, so the trees are searched for instead of
    // expecting a single group.
    bool treesAgain = false;
    for (const ComponentGroup& group : service.published(service.display))
        treesAgain = treesAgain || (group.type == TREE && group.count == 2);
    EXPECT_TRUE(treesAgain);
}

// A whole-group job that waits while `blocked` is set.
class GatedJob : public PlacedJob {
public:
    using PlacedJob::PlacedJob;

    // The gate is added only for jobs that fill a whole group, so a job for one added object
    // passes it. It sends no messages of its own, hence the empty list, and reads the switch anew
    // whenever it is asked. The data is required of both sorts of job.
    void prepare() override {
        if (wholeGroup == 1)
            addPrerequisite(std::make_unique<Util::Services::FunctionPrerequisite>(
                [] { return !blocked; }, [](Util::Services::Service&) { return Util::Services::MessageList{}; }));
        if (data)
            addPrerequisite(std::make_unique<DataCachePrerequisite>(dataCache, DataKey{"animals", 1, 0, {0, 0}}));
    }

    // Static because the factory creates the jobs and a test has no hold on a single one. A test
    // that sets a switch has to clear it again.
    static inline bool blocked = false;
    static inline bool data = false;
};

Generator::JobFactory gatedJobs() { return jobsOf<GatedJob>(); }

TEST(ObjectsManager, AChunkJobStillWaitingWhenTheLandChangesIsDroppedSoTheChunkIsNotFilledTwice) {
    Service service;
    service.manager.addGenerator(placedGenerator(service.manager, record(TREE, 0, false, {128, 128}), gatedJobs()));
    GatedJob::blocked = true;
    service.subscribe(service.display, {{0, 0}});
    // Leaves the first chunk job waiting at the gate before the land is cleared.
    service.manager.pass();
    service.send(ClearTransientObjectsRequest::create(service.requester, service.manager.getId()));
    service.subscribe(service.display, {{0, 0}});
    service.manager.pass();
    // Clearing dropped the waiting job and the second subscription queued a new one. With both
    // kept there would be two here, and the chunk would end up with four trees instead of two.
    EXPECT_EQ(service.manager.queuedJobs(), 1u);
    GatedJob::blocked = false;
    service.manager.frame();
    EXPECT_EQ(service.members(TREE, {0, 0}).size(), groupPlaces().size());
}

// Builds a layer answer of 4 by 4 cells under the given name and offset. Name and offset must
// match the key a job waits for, or the job goes on waiting.
Simulation::Data::FetchResponse answer(const std::string& name, glm::ivec2 offset) {
    return {{name, 1, offset}, 0, std::make_unique<Simulation::Data::Array2D<glm::u8vec4>>(glm::ivec2(4, 4), 1), nullptr, 0};
}

TEST(ObjectsManager, AJobWaitsForItsLayerDataAndRunsOnceTheAnswerIsIn) {
    Service service;
    service.manager.addGenerator(placedGenerator(service.manager, record(DEER, 0, true, {128, 128}), gatedJobs()));
    GatedJob::data = true;
    // Discards anything sent to fetch earlier, so the count below covers this job's requests
    // alone.
    service.fetch.take();
    service.subscribe(service.display, {{0, 0}});
    service.manager.pass();
    // The job took its requirement on during the pass, so the switch can go back now without
    // releasing it.
    GatedJob::data = false;
    const auto requests = service.fetch.takeKind(Kind::FetchRequest);
    ASSERT_EQ(requests.size(), 1u);
    const auto& request = body<Simulation::Data::FetchRequest>(requests[0]);
    EXPECT_EQ(request.key.name, "animals");
    EXPECT_EQ(request.key.offset, glm::ivec2(0, 0));
    EXPECT_EQ(requests[0]->sender, service.manager.getId()) << "the answer comes back to the service";
    // The chunk stays empty while the answer is missing.
    EXPECT_TRUE(service.members(DEER, {0, 0}).empty());

    service.send(std::make_unique<Util::Services::MessageWrapper>(
        Kind::FetchResponse, std::make_unique<Simulation::Data::FetchResponse>(answer("animals", {0, 0})),
        service.fetch, service.manager.getId()));
    service.manager.pass();
    EXPECT_EQ(service.members(DEER, {0, 0}).size(), groupPlaces().size());
    // Once the last job that needs it has run, the layer leaves the cache.
    EXPECT_FALSE(service.manager.registry.dataCache->has("animals", 1, 0, {0, 0}))
        << "no queued job needs the data any more";
}

TEST(ObjectsManager, AnAddedObjectsJobLeavesTheDataAQueuedChunkJobStillNeeds) {
    Service service;
    service.manager.addGenerator(placedGenerator(service.manager, record(DEER, 0, true, {128, 128}), gatedJobs()));
    GatedJob::data = true;
    // Holds back the chunk job only. The added object's job waits for the same data but not for
    // the gate, so the two finish at different times.
    GatedJob::blocked = true;
    service.subscribe(service.display, {{0, 0}});
    service.send(AddObjectRequest::create(service.requester, service.manager.getId(), DEER, {5, 0, 5}, 0));
    service.manager.pass();
    service.send(std::make_unique<Util::Services::MessageWrapper>(
        Kind::FetchResponse, std::make_unique<Simulation::Data::FetchResponse>(answer("animals", {0, 0})),
        service.fetch, service.manager.getId()));
    service.manager.pass();
    EXPECT_EQ(service.requester.takeKind(Kind::AddObjectResponse).size(), 1u);
    // The first job to finish must not take the data with it, or the chunk job would have to wait
    // for it again.
    EXPECT_TRUE(service.manager.registry.dataCache->has("animals", 1, 0, {0, 0}));

    GatedJob::blocked = false;
    GatedJob::data = false;
    service.manager.pass();
    // The deer at 5, 5 lies in the chunk being filled, so its group ends up with the two placed
    // members and the added one.
    EXPECT_EQ(service.members(DEER, {0, 0}).size(), groupPlaces().size() + 1);
}

TEST(ObjectsManager, ALoadedRegistryBringsItsGroupsAndKeepsTheReservedObjectFirst) {
    Service service;
    service.manager.addGenerator(placedGenerator(service.manager, record(BUILDING, 1, true, wholeMap, 0)));
    // As a save brings them back: under their own ids, entity 0 left free.
    Entities::Registry saved;
    // Ids 1 and 2 are asked for explicitly, so that entity 0 is still free for the service to
    // claim when it takes the registry over.
    const Entity building = saved.create(Entity(1));
    saved.emplace<Components::Location>(building, glm::vec3(3, 0, 4));
    saved.emplace<Components::Meta>(building, BUILDING);
    const Entity group = saved.create(Entity(2));
    saved.emplace<Components::Group>(group, glm::ivec2(0, 0), wholeMap, BUILDING, std::vector<std::uint64_t>{building});

    service.manager.setRegistry(std::move(saved));
    // With allChunks set, the list of chunks can stay empty and the types alone narrow the
    // subscription.
    service.subscribe(service.display, {}, {BUILDING}, true);
    service.manager.frame();
    const auto groups = service.published(service.display);
    ASSERT_EQ(groups.size(), 1u);
    // One member is the saved building. Had the generator run for a group that already exists, its
    // two placed buildings would have been added.
    EXPECT_EQ(groups[0].count, 1);
    const auto& reserved = service.manager.registry.entities.get<Components::Meta>(0);
    EXPECT_EQ(reserved.type, NOTHING);
    EXPECT_EQ(service.members(BUILDING, {0, 0}).size(), 1u) << "no second group was made for the key";
}


// Notes every object it makes while a reader on another thread says it
// holds the service still.
class WatchedJob : public PlacedJob {
public:
    using PlacedJob::PlacedJob;
    Entity generateAt(const glm::vec3& place) override {
        // Runs on the service's thread while the test thread sets the flag, which is why both
        // flags are atomic.
        if (readerHolding)
            madeWhileHeld = true;
        return PlacedJob::generateAt(place);
    }
    static inline std::atomic<bool> readerHolding{false};
    static inline std::atomic<bool> madeWhileHeld{false};
};

TEST(ObjectsManager, WhileAnotherThreadHoldsItStillItNeitherHandlesMessagesNorRunsJobs) {
    Service service;
    service.manager.addGenerator(
        placedGenerator(service.manager, record(DEER, 0, true, {128, 128}), jobsOf<WatchedJob>()));
    // Cleared first, since the static could hold a value from an earlier run in the same process.
    WatchedJob::madeWhileHeld = false;
    const auto before = service.manager.registry.entities.size();

    std::promise<void> started;
    // Declared outside the block so that it can be joined after the hold has ended. Joining inside
    // would never return, as the pass waits for the hold to be released.
    std::thread serviceLoop;
    {
        // As the debug window holds it for the whole of saving the objects.
        const auto still = service.manager.holdStill();
        WatchedJob::readerHolding = true;
        // Posting does not wait for the hold, so this thread can queue a message while keeping the
        // service still.
        service.send(AddObjectRequest::create(service.requester, service.manager.getId(), DEER, {130, 0, 140}, 1));
        serviceLoop = std::thread([&] {
            started.set_value();
            service.manager.pass();
        });
        // Makes sure the thread is running before the wait starts, so that a slow thread start
        // does not use up the waiting time.
        started.get_future().wait();
        // Whether the loop waits can only be seen by giving it time not to.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // A check that does not leave the test, because returning here would destroy a thread that
        // has not been joined and end the program.
        EXPECT_EQ(service.manager.registry.entities.size(), before) << "the registry changed under the reader";
        // Cleared while the hold still lasts, so the object made right after its release is not
        // counted as made under it.
        WatchedJob::readerHolding = false;
    }
    // After the join the pass is complete, so the inbox and registry can be read without another
    // thread changing them.
    serviceLoop.join();
    EXPECT_FALSE(WatchedJob::madeWhileHeld);
    EXPECT_EQ(service.requester.takeKind(Kind::AddObjectResponse).size(), 1u) << "the held message was handled after";
    EXPECT_GT(service.manager.registry.entities.size(), before);
}

} // namespace
