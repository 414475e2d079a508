/*
 * Exercises the fetch service by passing messages by hand between two readers and a double of the
 * update service, without threads or GL. A test calls ask() to queue a request, deliver() to empty
 * the four queues in turn, and answer() to play the update service's reply. That reply needs
 * another deliver() before the readers hold their copies. The request list and the answers pile up
 * over a test, so later counts include earlier rounds.
 */
#include "StoreTestSupport.h"

#include "Simulation/Data/FetchService.h"

#include <gtest/gtest.h>

using namespace StoreTestSupport;
namespace Kind = Util::Services::MessageKind;
using Util::Services::Manager;

namespace {

// Stands in for the update service: keeps the requests forwarded to it so the
// test can answer them.
class Forwarded : public Util::Services::Service {
public:
    Forwarded() : Service("update") {}
    std::vector<FetchRequest> requests;

protected:
    // The wrapper owns the message and is destroyed on return, so the request is copied into the
    // list. Messages of another type are dropped.
    void handleMessage(std::unique_ptr<Util::Services::MessageWrapper> message) override {
        if (auto* request = dynamic_cast<FetchRequest*>(message->message.get()))
            requests.push_back(*request);
    }
};

// The members are built in this order because fetch needs the id of update.
struct FetchServiceTest : ::testing::Test {
    Forwarded update;
    FetchService fetch{update.getId()};
    Reader first{"first"}, second{"second"};
    const LayerKey key{"water", 1, {0, 0}};

    void ask(Reader& reader, int requesterValue = 0) {
        Manager::instance().send(makeFetchRequest(reader, fetch.getId(), key, 0, requesterValue));
    }
    // Only cell (0, 0) carries the value, which is enough to tell one answer from another.
    void answer(float value, int requesterValue = 0) {
        auto array = std::make_unique<Array2D<float>>(glm::ivec2(3, 2), 1);
        array->at({0, 0}) = value;
        Manager::instance().send(makeFetchResponse(update, fetch.getId(), key, 0, nullptr, std::move(array),
                                                   requesterValue));
    }
    // The order matters: fetch forwards a request before update looks for it, and fans an answer
    // out before the readers look for theirs. One call therefore carries a message the whole way
    // in either direction.
    void deliver() {
        fetch.handleMessages();
        update.handleMessages();
        first.handleMessages();
        second.handleMessages();
    }
};

TEST_F(FetchServiceTest, EveryRequestGoesOnAndOneAnswerServesEveryReaderWithItsOwnCopy) {
    ask(first);
    ask(second);
    ask(second); // asking twice records the reader once
    deliver();
    // The update service merges what is still pending; this service forwards all.
    ASSERT_EQ(update.requests.size(), 3u);
    EXPECT_EQ(update.requests[0].key, key);

    answer(4.5f);
    deliver();
    const auto a = first.answers(), b = second.answers();
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(firstValue(a[0]), 4.5f);
    EXPECT_EQ(firstValue(b[0]), 4.5f);
    EXPECT_NE(a[0].array.get(), b[0].array.get());
    EXPECT_EQ(a[0].sender, fetch.getId());
}

TEST_F(FetchServiceTest, ReadersHearEveryLaterAnswerAndAnUnansweredRequestBlocksNothing) {
    ask(first);
    deliver();
    answer(1.0f);
    deliver();
    EXPECT_EQ(fetch.recordedRequestCount(), 1u);

    // The second reader's request goes on to the update service, and its
    // answer reaches the first reader too, who asked once.
    ask(second);
    deliver();
    // One request from each reader so far; the first answer did not stop the second request from
    // being forwarded.
    EXPECT_EQ(update.requests.size(), 2u);
    answer(2.0f);
    deliver();
    const auto a = first.answers();
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(firstValue(a[0]), 1.0f);
    EXPECT_EQ(firstValue(a[1]), 2.0f);
    ASSERT_EQ(second.answerCount(), 1u);
    EXPECT_EQ(firstValue(second.answers()[0]), 2.0f);

    // A request whose answer never comes does not hold back the next one.
    ask(first);
    deliver();
    ask(first);
    deliver();
    // Two earlier requests plus these two, while the reader keeps its single record.
    EXPECT_EQ(update.requests.size(), 4u);
    EXPECT_EQ(fetch.recordedRequestCount(), 1u);
}

TEST_F(FetchServiceTest, RequesterValuesKeepRequestsApart) {
    ask(first, 1);
    ask(first, 2);
    deliver();
    EXPECT_EQ(update.requests.size(), 2u);
    answer(7.0f, 2);
    deliver();
    const auto answers = first.answers();
    // Both requests share key and row, so only the requester value 2 can have picked the one that
    // was answered.
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].requesterValue, 2);
    EXPECT_EQ(fetch.recordedRequestCount(), 2u);
}

TEST_F(FetchServiceTest, ErrorsReachEveryReaderAndResponsesNobodyAskedForGoNowhere) {
    // With no reader recorded for this key, there is nobody to copy the answer to, and it must not
    // surface later either.
    answer(1.0f); // nobody asked
    deliver();
    EXPECT_EQ(first.answerCount() + second.answerCount(), 0u);

    ask(first);
    ask(second);
    deliver();
    Manager::instance().send(makeFetchError(update, fetch.getId(), key, 0, 0, "Could not find store"));
    deliver();
    for (Reader* reader : {&first, &second}) {
        const auto answers = reader->answers();
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].error, "Could not find store");
        EXPECT_FALSE(answers[0].array);
    }
}

} // namespace
