/*
 * Sends one message after another through the services' manager into an inbox and looks at what
 * comes out. A table pairs a factory for each message with a check of its body, and one loop
 * drives them all: make, send, take, compare the envelope, then hand the body to the check. Sender
 * and inbox are shared by all cases, so each round has to leave the inbox empty for the next. A
 * new message kind needs only a new row in the table.
 */
#include "Simulation/Objects/Messages.h"

#include "ServiceHarness.h"
#include "Simulation/Objects/ChunkSubscribe.h"
#include "Util/Services/Manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using namespace ObjectsServiceTest;
using namespace Simulation::Objects;
namespace Kind = Util::Services::MessageKind;
using Wrapper = std::unique_ptr<Util::Services::MessageWrapper>;

// Every request and answer travels through the services' manager to its
// target with its own kind, and arrives with the fields it was made with.
TEST(ObjectsMessages, EveryMessageArrivesWithItsKindAndFields) {
    // Sender, inbox and id stand before the table because its factories capture them by reference
    // and run later, in the loop.
    Sender sender;
    Inbox target;
    const std::int64_t to = target.getId();
    // One row: the label for failure output, the kind expected on the envelope, and the two
    // closures that build and examine the message.
    struct Case {
        std::string name;
        int kind;
        // A factory rather than a finished message: a Wrapper is a unique_ptr and cannot be
        // copied, while a vector filled from a braced list copies its elements.
        std::function<Wrapper()> make;
        // Receives the body as the base type, so each check casts down to the class it expects
        // before reading fields.
        std::function<void(const Util::Services::Message&)> check;
    };
    const std::vector<Case> cases{
        {"ChunkSubscribe", Kind::ChunkSubscribe,
         [&] { return ChunkSubscribe::create(sender, to, {{128, 256}}, {ROAD, BUILDING}, {128, 128}, true); },
         [](const auto& m) {
             // A cast to a reference throws std::bad_cast when the body has another class, so a
             // wrong type fails the test before any field is read.
             const auto& s = dynamic_cast<const ChunkSubscribe&>(m);
             // The inner braces build one ivec2, so this is a single chunk at (128, 256). The
             // outer parentheses keep the macro from splitting its arguments at the comma.
             EXPECT_EQ(s.chunks, (std::vector<glm::ivec2>{{128, 256}}));
             EXPECT_EQ(s.types, (std::set<Type>{ROAD, BUILDING}));
             EXPECT_EQ(s.chunkSize, glm::ivec2(128, 128));
             EXPECT_TRUE(s.allChunks);
         }},
        {"StepRequest", Kind::StepRequest, [&] { return StepRequest::create(sender, to, true, false, true); },
         [](const auto& m) {
             const auto& s = dynamic_cast<const StepRequest&>(m);
             // The middle flag differs from its neighbours, so mixing it up with either of them
             // shows.
             EXPECT_EQ(std::tuple(s.stepping, s.stepForwards, s.stepBack), std::tuple(true, false, true));
         }},
        {"ClearTransientObjectsRequest", Kind::ClearTransientObjectsRequest,
         [&] { return ClearTransientObjectsRequest::create(sender, to); },
         [](const auto& m) { EXPECT_NE(dynamic_cast<const ClearTransientObjectsRequest*>(&m), nullptr); }},
        {"AddObjectRequest", Kind::AddObjectRequest,
         [&] { return AddObjectRequest::create(sender, to, CURRENCY_ROOT, {1, 2, 3}, 0xFFFF'FFFF'0000'0001u); },
         [](const auto& m) {
             const auto& s = dynamic_cast<const AddObjectRequest&>(m);
             EXPECT_EQ(s.type, CURRENCY_ROOT);
             EXPECT_EQ(s.position, glm::vec3(1, 2, 3));
             // The value has bits set in both halves: cut to 32 bits it would arrive as 1.
             EXPECT_EQ(s.parameter, 0xFFFF'FFFF'0000'0001u);
         }},
        {"AddBuildingObjectRequest", Kind::AddBuildingObjectRequest,
         [&] { return AddBuildingObjectRequest::create(sender, to, {4, 5, 6}, 9, Components::Building::MILL, true); },
         [](const auto& m) {
             const auto& s = dynamic_cast<const AddBuildingObjectRequest&>(m);
             // The create call above passes no type, so the message has to fill it in by itself.
             EXPECT_EQ(s.type, BUILDING) << "always a building";
             EXPECT_EQ(s.position, glm::vec3(4, 5, 6));
             EXPECT_EQ(s.parameter, 9u);
             EXPECT_EQ(s.buildingType, Components::Building::MILL);
             EXPECT_TRUE(s.preview);
         }},
        {"AddObjectResponse", Kind::AddObjectResponse,
         [&] { return AddObjectResponse::create(sender, to, {3, 1ull << 40}, 12); },
         [](const auto& m) {
             const auto& s = dynamic_cast<const AddObjectResponse&>(m);
             // The second entity needs more than 32 bits and would shrink to 0 if narrowed.
             // Comparing vectors also checks the order.
             EXPECT_EQ(s.entities, (std::vector<Entity>{3, 1ull << 40}));
             EXPECT_EQ(s.parameter, 12u);
         }},
        {"UpdateBuildingRequest", Kind::UpdateBuildingRequest,
         [&] { return UpdateBuildingRequest::create(sender, to, 5, {7, 8, 9}, true); },
         [](const auto& m) {
             const auto& s = dynamic_cast<const UpdateBuildingRequest&>(m);
             // Three different coordinates make a swapped axis visible.
             EXPECT_EQ(std::tuple(s.entity, s.position, s.preview), std::tuple(Entity(5), glm::vec3(7, 8, 9), true));
         }},
        {"ChangeBuildingCurrencyRequest", Kind::ChangeBuildingCurrencyRequest,
         [&] { return ChangeBuildingCurrencyRequest::create(sender, to, 6, Components::Currency::IRON); },
         [](const auto& m) {
             const auto& s = dynamic_cast<const ChangeBuildingCurrencyRequest&>(m);
             EXPECT_EQ(std::tuple(s.entity, s.currency), std::tuple(Entity(6), Components::Currency::IRON));
         }},
        {"ChangeBuildingEnabledRequest", Kind::ChangeBuildingEnabledRequest,
         [&] { return ChangeBuildingEnabledRequest::create(sender, to, 7, false); },
         [](const auto& m) {
             const auto& s = dynamic_cast<const ChangeBuildingEnabledRequest&>(m);
             // Sent as false, so a message that ignored the argument and enabled the building
             // would fail.
             EXPECT_EQ(std::tuple(s.entity, s.enabled), std::tuple(Entity(7), false));
         }},
        {"RemoveBuildingRequest", Kind::RemoveBuildingRequest,
         [&] { return RemoveBuildingRequest::create(sender, to, 8); },
         [](const auto& m) { EXPECT_EQ(dynamic_cast<const RemoveBuildingRequest&>(m).entity, 8u); }},
        {"AddHeightAnimationRequest", Kind::AddHeightAnimationRequest,
         [&] { return AddHeightAnimationRequest::create(sender, to, 9, 400.0f, 6.0f); },
         [](const auto& m) {
             const auto& s = dynamic_cast<const AddHeightAnimationRequest&>(m);
             // Rise and gravity are both floats and could be swapped without a compile error,
             // hence the different values. Exact comparison is fine, as nothing is calculated on
             // the way.
             EXPECT_EQ(std::tuple(s.entity, s.rise, s.gravity), std::tuple(Entity(9), 400.0f, 6.0f));
         }},
        {"SetFastForwardSpeedRequest", Kind::SetFastForwardSpeedRequest,
         [&] { return SetFastForwardSpeedRequest::create(sender, to, 4.0); },
         [](const auto& m) { EXPECT_EQ(dynamic_cast<const SetFastForwardSpeedRequest&>(m).speed, 4.0); }},
        {"DeductBuildingCostsRequest", Kind::DeductBuildingCostsRequest,
         [&] { return DeductBuildingCostsRequest::create(sender, to, 10, true); },
         [](const auto& m) {
             const auto& s = dynamic_cast<const DeductBuildingCostsRequest&>(m);
             EXPECT_EQ(std::tuple(s.entity, s.placedBefore), std::tuple(Entity(10), true));
         }},
        {"RemoveObjectResponse", Kind::RemoveObjectResponse,
         [&] { return RemoveObjectResponse::create(sender, to, 11, ROAD, 4, {0, 128}, 2); },
         [](const auto& m) {
             const auto& s = dynamic_cast<const RemoveObjectResponse&>(m);
             // The sub type 4 and the remaining count 2 differ so that an exchange of the two is
             // noticed.
             EXPECT_EQ(std::tuple(s.entity, s.type, s.subType, s.groupPosition, s.remaining),
                       std::tuple(Entity(11), ROAD, 4, glm::ivec2(0, 128), 2));
         }},
        {"ModifyCurrencyRequest", Kind::ModifyCurrencyRequest,
         [&] {
             return ModifyCurrencyRequest::create(sender, to,
                                                  {{2.5, Components::Currency::WOOD}, {1.0, Components::Currency::GOLD}});
         },
         [](const auto& m) {
             const auto& s = dynamic_cast<const ModifyCurrencyRequest&>(m);
             // Guards the indexing below. ASSERT returns only from this lambda, so the loop still
             // goes on to the next case.
             ASSERT_EQ(s.amounts.size(), 2u);
             // The amounts are expected in the order they were given: 2.5 wood first, then 1.0
             // gold.
             EXPECT_EQ(std::tuple(s.amounts[0].amount, s.amounts[0].currency),
                       std::tuple(2.5, Components::Currency::WOOD));
             EXPECT_EQ(std::tuple(s.amounts[1].amount, s.amounts[1].currency),
                       std::tuple(1.0, Components::Currency::GOLD));
         }},
        {"UpgradeBuildingRequest", Kind::UpgradeBuildingRequest,
         [&] { return UpgradeBuildingRequest::create(sender, to, 12); },
         [](const auto& m) { EXPECT_EQ(dynamic_cast<const UpgradeBuildingRequest&>(m).entity, 12u); }},
    };
    for (const Case& c : cases) {
        // Adds the case's name to every failure in this round, including those raised inside the
        // check.
        SCOPED_TRACE(c.name);
        // The wrapper is made here and handed over to the manager. No pass or wait follows, so the
        // message must be in the inbox when send returns.
        Util::Services::Manager::instance().send(c.make());
        // Kept in a local because it owns the message that the check reads by reference.
        const Wrappers received = target.take();
        // Zero messages would make the indexing below invalid, so this ends the whole test, not
        // just the round.
        ASSERT_EQ(received.size(), 1u);
        // Compared with the table's constant, which is written independently of the create
        // function.
        EXPECT_EQ(received[0]->kind, c.kind);
        EXPECT_EQ(received[0]->sender, sender.getId());
        EXPECT_EQ(received[0]->target, to);
        c.check(*received[0]->message);
    }
}

} // namespace
