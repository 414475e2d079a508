#pragma once

#include "Util/Services/Manager.h"
#include "Util/Services/Service.h"
#include "Support/WaitUntil.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ServicesTest {

inline constexpr int testKind = 100;

// A message that counts how many of its type are alive, so that a test can
// tell a dropped message was destroyed and not leaked.
struct CountedMessage : Util::Services::Message {
    CountedMessage(int from, int sequence) : from(from), sequence(sequence) { ++alive; }
    ~CountedMessage() override { --alive; }

    int from;
    int sequence;
    static inline std::atomic<int> alive{0};
};

inline std::unique_ptr<Util::Services::MessageWrapper> counted(int from, int sequence, std::int64_t sender,
                                                               std::int64_t target, int kind = testKind) {
    return std::make_unique<Util::Services::MessageWrapper>(kind, std::make_unique<CountedMessage>(from, sequence),
                                                            sender, target);
}

struct Received {
    int kind;
    std::int64_t sender;
    int from;
    int sequence;
};

// Records every message it handles; runs on its own thread when asked.
// Subclasses start and stop their own thread instead, so that the loop never
// sees a half-built or half-destroyed object.
class Recorder : public Util::Services::Service {
public:
    explicit Recorder(std::string name = "recorder", bool threaded = false) : Service(std::move(name)) {
        if (threaded)
            startThread();
    }
    ~Recorder() override { stopThread(); }

    std::vector<Received> received() const {
        std::lock_guard guard(mutex);
        return log;
    }
    std::size_t count() const {
        std::lock_guard guard(mutex);
        return log.size();
    }

protected:
    void handleMessage(std::unique_ptr<Util::Services::MessageWrapper> message) override {
        Received entry{message->kind, message->sender, -1, -1};
        if (auto* body = dynamic_cast<CountedMessage*>(message->message.get())) {
            entry.from = body->from;
            entry.sequence = body->sequence;
        }
        std::lock_guard guard(mutex);
        log.push_back(entry);
    }

private:
    mutable std::mutex mutex;
    std::vector<Received> log;
};

using ::waitUntil;

} // namespace ServicesTest
