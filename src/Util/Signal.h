#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace Util {

// What a connection refers to: the signal's disconnect, bound to the signal.
// It dies with the signal, so connections that outlive it do nothing.
struct SignalProxy {
    std::function<void(int)> disconnect;
};

class Connection {
public:
    Connection(int id, std::weak_ptr<SignalProxy> proxy) : id(id), proxy(std::move(proxy)) {}
    Connection(Connection&& other) noexcept : id(other.id), proxy(std::move(other.proxy)) { other.proxy.reset(); }
    Connection& operator=(Connection&&) = delete;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() {
        if (auto live = proxy.lock())
            live->disconnect(id);
    }

    int id;

private:
    std::weak_ptr<SignalProxy> proxy;
};

// Holds the connections it made for as long as it lives.
class Listener {
public:
    Listener() = default;
    Listener(const Listener&) {}
    Listener& operator=(const Listener&) { return *this; }
    ~Listener() {
        // Disconnect in the order the connections were made.
        for (auto& connection : connections)
            connection.reset();
    }

    void addConnection(Connection connection) {
        connections.push_back(std::make_unique<Connection>(std::move(connection)));
    }

private:
    std::vector<std::unique_ptr<Connection>> connections;
};

template <typename T>
struct Signal {
    using Slot = std::function<void(const T&)>;

    Signal() : proxy(std::make_shared<SignalProxy>()) {
        proxy->disconnect = [this](int connectionId) { disconnect(connectionId); };
    }
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;
    ~Signal() {
        // Expire every connection first, so listeners dying later leave us alone.
        proxy.reset();
        slots.clear();
    }

    void connect(Listener& owner, Slot slot) {
        const int id = nextId++;
        slots.emplace(id, std::move(slot));
        owner.addConnection(Connection(id, proxy));
    }

    // Calls the slots in connection order. Slots connected or disconnected
    // during the call take effect from the next emission.
    void emit(const T& value) {
        std::vector<std::pair<int, Slot>> snapshot(slots.begin(), slots.end());
        for (auto& [id, slot] : snapshot)
            if (slots.count(id))
                slot(value);
    }

    void disconnect(int connectionId) { slots.erase(connectionId); }

    // Repeats every emission of source through this signal.
    void proxyFrom(Listener& owner, Signal& source) {
        source.connect(owner, [this](const T& value) { emit(value); });
    }

    int nextId = 1;
    std::map<int, Slot> slots;
    std::shared_ptr<SignalProxy> proxy;
};

} // namespace Util
