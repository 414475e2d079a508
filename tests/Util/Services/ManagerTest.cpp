/*
 * Checks how the manager numbers services, routes messages by target id and broadcasts to all
 * registered services. Recorders receive the messages and keep what they were sent, but only once
 * handleMessages is called on them, so each test sends first, then handles, then looks. The
 * manager is a single shared instance, and services join it when built and leave it when
 * destroyed.
 */
#include "TestServices.h"

#include "Util/Services/MessageKind.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {

using namespace ServicesTest;
using Util::Services::Manager;
using Util::Services::Message;
using Util::Services::MessageWrapper;

TEST(ServiceManager, IdsCountUpInConstructionOrderAndServicesListInIdOrder) {
    Recorder a("a"), b("b"), c("c");
    EXPECT_EQ(b.getId(), a.getId() + 1);
    EXPECT_EQ(c.getId(), b.getId() + 1);

    std::vector<std::string> names;
    // The manager is shared, so it may hold services from elsewhere with lower ids; those are left
    // out.
    for (auto* service : Manager::instance().getServices())
        if (service->getId() >= a.getId())
            names.push_back(service->getName());
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c"}));
}

TEST(ServiceManager, SendRoutesByTargetIdAndKeepsTheEnvelope) {
    Recorder sender("sender"), target("target"), bystander("bystander");
    // This envelope is built from the sending service itself, while the next one is given a bare
    // id; both must arrive with the right sender.
    Manager::instance().send(std::make_unique<MessageWrapper>(
        testKind, std::make_unique<CountedMessage>(1, 2), sender, target.getId()));
    Manager::instance().send(counted(3, 4, MessageWrapper::noSender, target.getId()));
    target.handleMessages();
    bystander.handleMessages();

    const auto received = target.received();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].sender, sender.getId());
    EXPECT_EQ(received[0].from, 1);
    EXPECT_EQ(received[0].sequence, 2);
    EXPECT_EQ(received[1].sender, -1);
    EXPECT_EQ(bystander.count(), 0u);
}

TEST(ServiceManager, MessagesForMissingServicesAreDestroyedUnseen) {
    std::int64_t goneId = 0;
    {
        // The inner scope destroys the service, leaving an id that was once valid.
        Recorder gone("gone");
        goneId = gone.getId();
    }
    Recorder witness("witness");
    Manager::instance().send(counted(0, 0, -1, goneId));
    // An id far above any given out so far, so it has never belonged to a service.
    Manager::instance().send(counted(0, 0, -1, witness.getId() + 1000));
    // Answering an analytics-style message goes nowhere either.
    Manager::instance().send(counted(0, 0, witness.getId(), MessageWrapper::noSender));
    EXPECT_EQ(CountedMessage::alive, 0);
    witness.handleMessages();
    EXPECT_EQ(witness.count(), 0u);
}

TEST(ServiceManager, BroadcastReachesEveryServiceTheSenderIncludedWithItsOwnMessage) {
    Recorder sender("sender"), first("first"), second("second");
    // The queued messages are all alive together, so their addresses differ, and three entries
    // prove three separate messages.
    std::set<const Message*> made;
    auto factory = [&]() -> std::unique_ptr<Message> {
        // The size is read before the insert, so the messages are numbered 0, 1 and 2.
        auto message = std::make_unique<CountedMessage>(0, static_cast<int>(made.size()));
        made.insert(message.get());
        return message;
    };
    Manager::instance().broadcast(Util::Services::MessageKind::FrameUpdate, factory, sender);
    Recorder late("late");

    EXPECT_EQ(made.size(), 3u);
    // Posted in id order, so the factory's sequence follows the ids.
    int sequence = 0;
    for (Recorder* service : {&sender, &first, &second}) {
        service->handleMessages();
        const auto received = service->received();
        ASSERT_EQ(received.size(), 1u) << service->getName();
        EXPECT_EQ(received[0].kind, Util::Services::MessageKind::FrameUpdate);
        EXPECT_EQ(received[0].sender, sender.getId());
        EXPECT_EQ(received[0].sequence, sequence++) << service->getName();
    }
    late.handleMessages();
    EXPECT_EQ(late.count(), 0u) << "a service built later missed the broadcast";
}

TEST(ServiceManager, BroadcastWithoutAFactoryFails) {
    Recorder alone("alone");
    // The broadcast includes its sender, so even a lone service makes the manager call the empty
    // function, which throws.
    EXPECT_THROW(Manager::instance().broadcast(Util::Services::MessageKind::WorldStepped, {}, alone),
                 std::bad_function_call);
}

} // namespace
