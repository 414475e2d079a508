/*
 * Casts rays at the objects of a stepped manager and checks which object the answer names and what
 * meta it carries. A shared fixture places one deer through the ordinary add request, then
 * broadcasts each ray, lets the manager pass and collects the answer. Tests that need further
 * objects put them straight into the registry and the object cache.
 */
#include "ServiceHarness.h"
#include "Simulation/Objects/Messages.h"
#include "Simulation/Objects/ObjectCache.h"
#include "Simulation/Objects/RayCastRequest.h"
#include "Util/Services/Manager.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace ObjectsServiceTest;
using namespace Simulation::Objects;
namespace Kind = Util::Services::MessageKind;

// Holds the manager, the inboxes that listen to it and the latest answers.
struct RayCasts {
    RayCasts() {
        manager.addGenerator(placedGenerator(manager, record(DEER, 0, true, {128, 128})));
        // The sub type is static and so outlives this fixture. It is set for the job that places
        // the deer and put back to 0 after the pass, so later objects do not inherit the 4.
        PlacedJob::subType = 4;
        manager.post(AddObjectRequest::create(camera, manager.getId(), DEER, {130, 0, 130}, 0));
        manager.pass();
        PlacedJob::subType = 0;
        // Both at calls throw on an empty list, so a deer that was not placed stops the test here
        // instead of leaving the entity at 0.
        deer = body<AddObjectResponse>(camera.takeKind(Kind::AddObjectResponse).at(0)).entities.at(0);
    }

    // The answer every service hears to one ray from the camera.
    const RayCastResponse& cast(glm::vec3 origin, glm::vec3 direction) {
        Util::Services::Manager::instance().broadcast(
            Kind::RayCastRequest, [&] { return std::make_unique<RayCastRequest>(origin, direction); }, camera);
        // The answer is collected only after this pass, in which the manager gets to work on the
        // request.
        manager.pass();
        // The returned reference points into this member. The next cast replaces it, so a caller
        // must be done with one answer before asking for another.
        answers = camera.takeKind(Kind::RayCastResponse);
        EXPECT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers.at(0)->sender, manager.getId());
        // Taking the second inbox's copy also clears it, which keeps the count at one for the next
        // ray.
        EXPECT_EQ(other.takeKind(Kind::RayCastResponse).size(), 1u) << "a broadcast";
        return body<RayCastResponse>(answers.at(0));
    }

    // Members are built in this order, and the manager needs the id of this inbox, so it has to
    // come first.
    Inbox fetch{"fetch"};
    Inbox camera{"camera"};
    Inbox other{"other"};
    SteppedManager manager{fetch.getId()};
    Entity deer = 0;
    Wrappers answers;
};

TEST(ObjectRayCast, AHitNamesTheObjectWithACopyOfItsMetaAndAMissNamesNothing) {
    RayCasts rays;
    // The deer's live component, used to compare the group, whose value is not known beforehand.
    const auto& meta = rays.manager.registry.entities.get<Components::Meta>(rays.deer);
    struct Case {
        glm::vec3 origin, direction;
        bool hit;
    };
    // The deer stands at (130, 0, 130). The rays come from above, from below, from the side at
    // height 0.5, from far away, and from above while pointing slightly up, which leaves the deer
    // behind the eye.
    const Case cases[] = {
        {{130, 50, 130}, {0, -1, 0}, true},
        // Beneath the deer looking down: it stands behind the eye, out of sight.
        {{130, -50, 130}, {0, -1, 0}, false},
        {{120, 0.5f, 130}, {1, 0, 0}, true},
        {{600, 50, 600}, {0, -1, 0}, false},
        {{130, 50, 130}, {0, 1e-4f, 0}, false},
    };
    for (const Case& c : cases) {
        const RayCastResponse& answer = rays.cast(c.origin, c.direction);
        EXPECT_EQ(answer.hit, c.hit) << c.origin.x << "," << c.origin.y << "," << c.origin.z;
        if (c.hit) {
            EXPECT_EQ(answer.entity, rays.deer);
            EXPECT_EQ(answer.meta.type, DEER);
            EXPECT_EQ(answer.meta.subType, 4);
            EXPECT_EQ(answer.meta.group, meta.group);
        } else {
            // A miss carries an untouched meta; the entity field is not examined in that case.
            EXPECT_EQ(answer.meta.type, NOTHING);
            EXPECT_EQ(answer.meta.group, 0u);
            EXPECT_EQ(answer.meta.subType, 0);
            EXPECT_FALSE(answer.meta.removed);
        }
    }
}

TEST(ObjectRayCast, AnObjectWithoutMetaIsAHitWithAnEmptyMeta) {
    RayCasts rays;
    auto& entities = rays.manager.registry.entities;
    // Made directly in the registry, since the aim is an entity that has a location but no meta.
    const Entity bare = entities.create();
    auto& location = entities.emplace<Components::Location>(bare);
    location.position.local = {500, 0, 500};
    // Added once the location is set, so that the cache takes it in at its real place.
    rays.manager.registry.objectCache->add({entities, bare});

    const RayCastResponse& answer = rays.cast({500, 10, 500}, {0, -1, 0});
    EXPECT_TRUE(answer.hit);
    EXPECT_EQ(answer.entity, bare);
    // The type is NOTHING although the ray hit, so only the hit flag tells this answer from a
    // miss.
    EXPECT_EQ(answer.meta.type, NOTHING);
    EXPECT_EQ(answer.meta.group, 0u);
}

// The pointer names the object it meets first in front of the eye, whatever
// order the index keeps its objects in; what stands behind the eye is unseen.
TEST(ObjectRayCast, TheNearestObjectInFrontOfTheEyeIsNamed) {
    RayCasts rays;
    auto& entities = rays.manager.registry.entities;
    // Two buildings in a row along x, with a gap between them.
    const auto stand = [&](float x) {
        // Location, size and meta are complete before the entity enters the cache.
        const Entity entity = entities.create();
        auto& location = entities.emplace<Components::Location>(entity);
        location.position.local = {x, 0, 300};
        location.size = {4, 6, 4};
        entities.emplace<Components::Meta>(entity).type = BUILDING;
        rays.manager.registry.objectCache->add({entities, entity});
        return entity;
    };
    // West enters the cache first, yet rays from the east must name east, so returning the first
    // object stored would not pass.
    const Entity west = stand(300), east = stand(320);
    struct Case {
        const char* what;
        glm::vec3 origin, direction;
        // Empty when the ray should meet nothing.
        std::optional<Entity> named;
    };
    // Height 3 runs through the buildings, which are 6 high; height 10 and z = 310 pass them by.
    // The slanted rays drop 50 over 50 units: from (250, 53) to height 3 at x = 300, and from x =
    // 370 to x = 320. An eye inside a building still names that building, and the length of the
    // direction makes no difference.
    const Case cases[] = {
        {"from the west along the row", {280, 3, 300}, {1, 0, 0}, west},
        {"from the east along the row", {340, 3, 300}, {-1, 0, 0}, east},
        {"from the west, a long direction", {280, 3, 300}, {40, 0, 0}, west},
        {"down onto the row from the west", {250, 53, 300}, {1, -1, 0}, west},
        {"down onto the row from the east", {370, 53, 300}, {-1, -1, 0}, east},
        {"between them looking east", {310, 3, 300}, {1, 0, 0}, east},
        {"between them looking west", {310, 3, 300}, {-1, 0, 0}, west},
        {"inside the west one looking east", {300, 3, 300}, {1, 0, 0}, west},
        {"past the row looking further east", {340, 3, 300}, {1, 0, 0}, std::nullopt},
        {"over the roofs", {280, 10, 300}, {1, 0, 0}, std::nullopt},
        {"beside the row", {280, 3, 310}, {1, 0, 0}, std::nullopt},
    };
    for (const Case& c : cases) {
        const RayCastResponse& answer = rays.cast(c.origin, c.direction);
        EXPECT_EQ(answer.hit, c.named.has_value()) << c.what;
        // Both must hold before the optional is read; a mismatch has already been reported by the
        // line above.
        if (c.named && answer.hit) {
            EXPECT_EQ(answer.entity, *c.named) << c.what;
            EXPECT_EQ(answer.meta.type, BUILDING) << c.what;
        }
    }
    // The same ray asked again names the same object.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(rays.cast({250, 53, 300}, {1, -1, 0}).entity, west);
}

} // namespace
