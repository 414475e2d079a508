/*
 * Answers as a Steam client from one mutex-guarded state: the test hook sets it, startClient
 * copies clientRunning into connected, and friends gives out its interface only while connected
 * with a name set.
 */
#include "Platform/Steam/Client.h"

#include <mutex>

namespace Steam {

namespace {

// What a pretended client would answer. Tests may set it from one thread and
// ask from another, so it is guarded.
struct State {
    std::mutex mutex;
    bool clientRunning = false;
    bool connected = false;
    std::optional<std::string> personaName;
    // Owns the characters personaName returns, so the pointer stays usable after the lock is
    // released, until the next call overwrites them.
    std::string returnedName;
    int queries = 0;
};

State& state() {
    static State instance;
    return instance;
}

class PretendFriends : public Friends {
public:
    const char* personaName() override {
        auto& s = state();
        std::lock_guard lock(s.mutex);
        ++s.queries;
        s.returnedName = s.personaName.value_or("");
        return s.returnedName.c_str();
    }
};

} // namespace

bool startClient() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.connected = s.clientRunning;
    return s.connected;
}

void stopClient() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.connected = false;
}

Friends* friends() {
    static PretendFriends pretendFriends;
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (!s.connected || !s.personaName)
        return nullptr;
    return &pretendFriends;
}

namespace TestHook {

void pretendClientRunning(std::optional<std::string> personaName) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.clientRunning = true;
    // connected is left alone, so an open connection stays open.
    s.personaName = std::move(personaName);
    s.queries = 0;
}

void pretendNoClient() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.clientRunning = false;
    // Drops an open connection too, so friends returns null at once without a stopClient.
    s.connected = false;
    s.personaName.reset();
    s.queries = 0;
}

int personaNameQueries() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.queries;
}

} // namespace TestHook

} // namespace Steam
