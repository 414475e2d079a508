#include "TestServices.h"

#include <gtest/gtest.h>

#include <map>
#include <thread>

namespace {

using namespace ServicesTest;
using Util::Services::Job;
using Util::Services::Manager;
using Util::Services::MessageWrapper;

constexpr int startKind = 101;

// Sends each message it gets straight back to its sender.
class Echo final : public Recorder {
public:
    Echo() : Recorder("echo") { startThread(); }
    ~Echo() override { stopThread(); }

protected:
    void handleMessage(std::unique_ptr<MessageWrapper> message) override {
        const auto* body = static_cast<const CountedMessage*>(message->message.get());
        Manager::instance().send(counted(body->from, body->sequence, getId(), message->sender));
        Recorder::handleMessage(std::move(message));
    }
};

// On a start message, queues a job that sends a run of numbered messages to
// a target, a batch per step, all from its own thread.
class Pinger final : public Recorder {
public:
    Pinger(std::int64_t target, int total) : Recorder("pinger"), target(target), total(total) { startThread(); }
    ~Pinger() override { stopThread(); }

protected:
    class SendJob : public Job {
    public:
        SendJob(Pinger& owner) : Job("send"), owner(owner) {}
        bool run() override {
            for (int i = 0; i < 50 && next < owner.total; ++i, ++next)
                Manager::instance().send(counted(0, next, owner.getId(), owner.target));
            return next == owner.total;
        }

    private:
        Pinger& owner;
        int next = 0;
    };

    void handleMessage(std::unique_ptr<MessageWrapper> message) override {
        if (message->kind == startKind)
            addJob(std::make_unique<SendJob>(*this));
        else
            Recorder::handleMessage(std::move(message));
    }

private:
    std::int64_t target;
    int total;
};

void expectRunInOrder(const std::vector<Received>& received, std::int64_t sender, int total) {
    ASSERT_EQ(static_cast<int>(received.size()), total);
    for (int i = 0; i < total; ++i) {
        ASSERT_EQ(received[i].sequence, i) << "message " << i << " out of order or repeated";
        ASSERT_EQ(received[i].sender, sender);
    }
}

TEST(ServiceThreads, MessagesBetweenTwoThreadsArriveInOrderExactlyOnce) {
    constexpr int total = 2000;
    Echo echo;
    Pinger pinger(echo.getId(), total);
    Manager::instance().send(std::make_unique<MessageWrapper>(
        startKind, std::make_unique<Util::Services::Message>(), MessageWrapper::noSender, pinger.getId()));

    ASSERT_TRUE(waitUntil([&] { return pinger.count() >= total; }));
    expectRunInOrder(echo.received(), pinger.getId(), total);
    expectRunInOrder(pinger.received(), echo.getId(), total);
    EXPECT_EQ(pinger.getFinishedJobCounts(), (std::vector<std::pair<std::string, int>>{{"send", 1}}));
}

TEST(ServiceThreads, SeveralSendersKeepTheirOwnOrder) {
    constexpr int senders = 4;
    constexpr int perSender = 3000;
    Recorder receiver("receiver", true);
    const std::int64_t target = receiver.getId();

    std::vector<std::thread> threads;
    for (int from = 0; from < senders; ++from)
        threads.emplace_back([from, target] {
            for (int sequence = 0; sequence < perSender; ++sequence)
                Manager::instance().send(counted(from, sequence, MessageWrapper::noSender, target));
        });
    for (auto& thread : threads)
        thread.join();

    ASSERT_TRUE(waitUntil([&] { return receiver.count() >= senders * perSender; }));
    std::map<int, int> nextFrom;
    for (const auto& entry : receiver.received()) {
        ASSERT_EQ(entry.sequence, nextFrom[entry.from]) << "sender " << entry.from;
        ++nextFrom[entry.from];
    }
    EXPECT_EQ(receiver.count(), static_cast<std::size_t>(senders * perSender));
    for (int from = 0; from < senders; ++from)
        EXPECT_EQ(nextFrom[from], perSender);
}

TEST(ServiceThreads, RemovingAServiceWhileMessagesAreInFlightDropsThem) {
    constexpr int senders = 4;
    constexpr int perSender = 5000;
    auto receiver = std::make_unique<Recorder>("doomed", true);
    const std::int64_t target = receiver->getId();

    std::atomic<int> sent{0};
    std::vector<std::thread> threads;
    for (int from = 0; from < senders; ++from)
        threads.emplace_back([&, from] {
            for (int sequence = 0; sequence < perSender; ++sequence) {
                Manager::instance().send(counted(from, sequence, MessageWrapper::noSender, target));
                ++sent;
            }
        });
    // Destroy the receiver while the senders are busy, with its thread
    // handling and its queue filling.
    waitUntil([&] { return sent.load() > senders * perSender / 4; });
    receiver.reset();
    for (auto& thread : threads)
        thread.join();

    EXPECT_EQ(sent.load(), senders * perSender);
    EXPECT_EQ(CountedMessage::alive, 0) << "every dropped message was destroyed";
}

// Stops its own loop when told to, then holds the rest of that pass until the
// test lets it go. What it sees is kept outside the object, which may be gone.
class SelfStopper final : public Util::Services::Service {
public:
    struct Seen {
        std::atomic<bool> stopAsked{false};
        std::atomic<bool> release{false};
        std::atomic<bool> destroyed{false};
        std::atomic<bool> destroyedWhileRunning{false};
        std::atomic<bool> passEnded{false};
    };

    explicit SelfStopper(Seen& seen) : Service("self stopper"), seen(seen) { startThread(); }
    ~SelfStopper() override { stopThread(); }

protected:
    void handleMessage(std::unique_ptr<MessageWrapper>) override {
        stopThread();
        seen.stopAsked = true;
    }
    void afterJobs() override {
        if (!isStopping())
            return;
        Seen& seen = this->seen;
        waitUntil([&] { return seen.release.load(); });
        // An owner that does not wait is done within moments; one that waits
        // cannot be, so the limit only bounds how long a correct run idles.
        waitUntil([&] { return seen.destroyed.load(); }, std::chrono::seconds(1));
        seen.destroyedWhileRunning = seen.destroyed.load();
        seen.passEnded = true;
    }

private:
    Seen& seen;
};

TEST(ServiceThreads, AServiceThatStopsItselfIsNotDestroyedUnderItsRunningLoop) {
    SelfStopper::Seen seen;
    auto service = std::make_unique<SelfStopper>(seen);
    Manager::instance().send(std::make_unique<MessageWrapper>(
        startKind, std::make_unique<Util::Services::Message>(), MessageWrapper::noSender, service->getId()));
    ASSERT_TRUE(waitUntil([&] { return seen.stopAsked.load(); }));

    std::thread owner([&] {
        service.reset();
        seen.destroyed = true;
    });
    seen.release = true;
    owner.join();
    EXPECT_TRUE(waitUntil([&] { return seen.passEnded.load(); }));
    EXPECT_FALSE(seen.destroyedWhileRunning) << "the owner destroyed the service while its loop still ran";
}

// Runs its loop on the calling thread with a clock that each pass moves by
// one more millisecond than the last, and stops itself after 61 passes.
class LoadRecorder : public Util::Services::Service {
public:
    LoadRecorder() : Service("load") {}
    void runLoop() { threadMain(); }
    int passes = 0;

protected:
    std::int64_t clockMicroseconds() const override { return now; }
    void afterJobs() override {
        ++passes;
        now += passes * 1000;
        if (passes == 61)
            stopThread();
    }

private:
    std::int64_t now = 0;
};

TEST(ServiceThreads, LoadKeepsTheLatestSixtyPasses) {
    LoadRecorder service;
    EXPECT_EQ(service.getAverageLoad(), 0.0f);
    service.runLoop();
    ASSERT_EQ(service.passes, 61);
    // Loads 2/18 to 61/18 remain; the first pass's 1/18 has dropped out.
    EXPECT_FLOAT_EQ(service.getAverageLoad(), 31.5f / 18.0f);
}

} // namespace
