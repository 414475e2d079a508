#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace Kit {

// A connection to one of the kit's signals. Copies refer to the same slot;
// disconnecting through any of them removes it.
class Connection {
public:
    Connection() = default;
    explicit Connection(std::weak_ptr<bool> alive) : alive(std::move(alive)) {}

    void disconnect() {
        if (auto flag = alive.lock())
            *flag = false;
        alive.reset();
    }
    bool isConnected() const {
        auto flag = alive.lock();
        return flag && *flag;
    }

private:
    std::weak_ptr<bool> alive;
};

// Disconnects on destruction; movable, not copyable.
class ScopedConnection {
public:
    ScopedConnection() = default;
    ScopedConnection(Connection connection) : connection(std::move(connection)) {}
    ScopedConnection(ScopedConnection&& other) noexcept : connection(std::move(other.connection)) {
        other.connection = Connection();
    }
    ScopedConnection& operator=(ScopedConnection&& other) noexcept {
        if (this != &other) {
            connection.disconnect();
            connection = std::move(other.connection);
            other.connection = Connection();
        }
        return *this;
    }
    ScopedConnection(const ScopedConnection&) = delete;
    ScopedConnection& operator=(const ScopedConnection&) = delete;
    ~ScopedConnection() { connection.disconnect(); }

    void disconnect() { connection.disconnect(); }
    bool isConnected() const { return connection.isConnected(); }

private:
    Connection connection;
};

// The kit's signal: slots are called by descending priority, in connection
// order within one priority. For events, the call stops at the first slot
// that marks the event handled.
template <typename... Args>
class EventSignal {
public:
    using Slot = std::function<void(Args...)>;

    Connection connect(Slot slot) { return connect(0, std::move(slot)); }

    Connection connect(int priority, Slot slot) {
        auto alive = std::make_shared<bool>(true);
        Entry entry{priority, nextOrder++, std::move(slot), alive};
        const auto pos = std::upper_bound(entries.begin(), entries.end(), entry, [](const Entry& a, const Entry& b) {
            return a.priority != b.priority ? a.priority > b.priority : a.order < b.order;
        });
        entries.insert(pos, std::move(entry));
        return Connection(alive);
    }

    // Calls the slots; a slot may connect or disconnect during the call.
    template <typename Event>
    void emitEvent(Event& event) {
        for (auto& entry : snapshot()) {
            if (*entry.alive)
                entry.slot(event);
            if (event.isHandled())
                break;
        }
        prune();
    }

    void emit(Args... args) {
        for (auto& entry : snapshot())
            if (*entry.alive)
                entry.slot(args...);
        prune();
    }

    bool empty() const {
        return std::none_of(entries.begin(), entries.end(), [](const Entry& e) { return *e.alive; });
    }

private:
    struct Entry {
        int priority;
        unsigned long order;
        Slot slot;
        std::shared_ptr<bool> alive;
    };

    std::vector<Entry> snapshot() const { return entries; }
    void prune() {
        entries.erase(std::remove_if(entries.begin(), entries.end(), [](const Entry& e) { return !*e.alive; }),
                      entries.end());
    }

    std::vector<Entry> entries;
    unsigned long nextOrder = 0;
};

} // namespace Kit
