#include "ServiceHarness.h"
#include "Simulation/Objects/Messages.h"
#include "Simulation/Objects/ObjectCache.h"
#include "Simulation/Objects/RayCastRequest.h"
#include "Util/Services/Manager.h"

#include <gtest/gtest.h>

namespace {

using namespace ObjectsServiceTest;
using namespace Simulation::Objects;
namespace Kind = Util::Services::MessageKind;

struct RayCasts {
    RayCasts() {
        manager.addGenerator(placedGenerator(manager, record(DEER, 0, true, {128, 128})));
        PlacedJob::subType = 4;
        manager.post(AddObjectRequest::create(camera, manager.getId(), DEER, {130, 0, 130}, 0));
        manager.pass();
        PlacedJob::subType = 0;
        deer = body<AddObjectResponse>(camera.takeKind(Kind::AddObjectResponse).at(0)).entities.at(0);
    }

    // The answer every service hears to one ray from the camera.
    const RayCastResponse& cast(glm::vec3 origin, glm::vec3 direction) {
        Util::Services::Manager::instance().broadcast(
            Kind::RayCastRequest, [&] { return std::make_unique<RayCastRequest>(origin, direction); }, camera);
        manager.pass();
        answers = camera.takeKind(Kind::RayCastResponse);
        EXPECT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers.at(0)->sender, manager.getId());
        EXPECT_EQ(other.takeKind(Kind::RayCastResponse).size(), 1u) << "a broadcast";
        return body<RayCastResponse>(answers.at(0));
    }

    Inbox fetch{"fetch"};
    Inbox camera{"camera"};
    Inbox other{"other"};
    SteppedManager manager{fetch.getId()};
    Entity deer = 0;
    Wrappers answers;
};

TEST(ObjectRayCast, AHitNamesTheObjectWithACopyOfItsMetaAndAMissNamesNothing) {
    RayCasts rays;
    const auto& meta = rays.manager.registry.entities.get<Components::Meta>(rays.deer);
    struct Case {
        glm::vec3 origin, direction;
        bool hit;
    };
    const Case cases[] = {
        {{130, 50, 130}, {0, -1, 0}, true},
        // The whole line counts, behind the origin too.
        {{130, -50, 130}, {0, -1, 0}, true},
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
    const Entity bare = entities.create();
    auto& location = entities.emplace<Components::Location>(bare);
    location.position.local = {500, 0, 500};
    rays.manager.registry.objectCache->add({entities, bare});

    const RayCastResponse& answer = rays.cast({500, 10, 500}, {0, -1, 0});
    EXPECT_TRUE(answer.hit);
    EXPECT_EQ(answer.entity, bare);
    EXPECT_EQ(answer.meta.type, NOTHING);
    EXPECT_EQ(answer.meta.group, 0u);
}

} // namespace
