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

// The connection bookkeeping that Signal and SignalStack share: slots by
// connection id, and the proxy through which connections find their way back.
template <typename Function>
struct SlotTable {
    SlotTable() : proxy(std::make_shared<SignalProxy>()) {
        proxy->disconnect = [this](int connectionId) { disconnect(connectionId); };
    }
    SlotTable(const SlotTable&) = delete;
    SlotTable& operator=(const SlotTable&) = delete;
    ~SlotTable() {
        // Expire every connection first, so listeners dying later leave us alone.
        proxy.reset();
        slots.clear();
    }

    void connect(Listener& owner, Function slot) {
        const int id = nextId++;
        slots.emplace(id, std::move(slot));
        owner.addConnection(Connection(id, proxy));
    }

    void disconnect(int connectionId) { slots.erase(connectionId); }
    bool empty() const { return slots.empty(); }

    int nextId = 1;
    std::map<int, Function> slots;
    std::shared_ptr<SignalProxy> proxy;

protected:
    // Slots connected or disconnected while the copy is walked take effect
    // from the next emission.
    std::vector<std::pair<int, Function>> snapshot() const { return {slots.begin(), slots.end()}; }
    bool stillConnected(int id) const { return slots.count(id) > 0; }
};

template <typename T>
struct Signal : SlotTable<std::function<void(const T&)>> {
    using Slot = std::function<void(const T&)>;

    // Calls the slots in connection order.
    void emit(const T& value) {
        for (auto& [id, slot] : this->snapshot())
            if (this->stillConnected(id))
                slot(value);
    }

    // Repeats every emission of source through this signal.
    void proxyFrom(Listener& owner, Signal& source) {
        source.connect(owner, [this](const T& value) { emit(value); });
    }
};

} // namespace Util
