#pragma once

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Util {

// What a connection refers to: the disconnect of the signal's slot table. It
// dies with the signal, so connections that outlive it do nothing.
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

// Holds the connections it made for as long as it lives. Once its
// disconnection returns, none of its slots is running on another thread and
// none will be called again.
class Listener {
public:
    Listener() = default;
    Listener(const Listener&) {}
    Listener& operator=(const Listener&) { return *this; }
    ~Listener() { disconnectAll(); }

    void addConnection(Connection connection);
    // Ends every connection, in the order they were made. A listener whose
    // slots may be emitted on another thread calls this first thing in its own
    // destructor: by the time this base is destroyed, the members its slots
    // use are already gone.
    void disconnectAll();

private:
    std::mutex mutex;
    std::vector<std::unique_ptr<Connection>> connections;
};

// One stored slot. An emission holds it while it runs the slot, so that a
// disconnection on another thread can wait for that call to end.
struct SlotEntry {
    virtual ~SlotEntry() = default;
    bool connected = true;
    // The threads running this slot now; a thread may run it more than once
    // when an emission nests in another.
    std::vector<std::thread::id> callers;
};

// The slots of one signal, shared with the proxy so that a connection that
// ends while the signal is being destroyed on another thread still finds it.
class SlotTableState {
public:
    int add(std::shared_ptr<SlotEntry> entry);
    // Waits for calls of the slot running on other threads; a call on this
    // thread (a slot ending its own connection) is left to finish.
    void remove(int connectionId);
    void clear();
    std::vector<std::shared_ptr<SlotEntry>> snapshot() const;
    std::vector<int> ids() const;
    int nextId() const;

    // Marks the slot as running on this thread; false when it was
    // disconnected since the snapshot was taken.
    bool enter(SlotEntry& entry);
    void leave(SlotEntry& entry);

private:
    mutable std::mutex mutex;
    std::condition_variable callEnded;
    std::map<int, std::shared_ptr<SlotEntry>> slots;
    int next = 1;
};

// The connection bookkeeping that Signal and SignalStack share. Connecting,
// disconnecting and emitting may happen on any thread.
template <typename Function>
struct SlotTable {
    SlotTable() : state(std::make_shared<SlotTableState>()), proxy(std::make_shared<SignalProxy>()) {
        proxy->disconnect = [state = state](int connectionId) { state->remove(connectionId); };
    }
    SlotTable(const SlotTable&) = delete;
    SlotTable& operator=(const SlotTable&) = delete;
    ~SlotTable() {
        // Expire every connection first, so listeners dying later leave us alone.
        proxy.reset();
        state->clear();
    }

    void connect(Listener& owner, Function slot) {
        const int id = state->add(std::make_shared<Entry>(std::move(slot)));
        owner.addConnection(Connection(id, proxy));
    }

    void disconnect(int connectionId) { state->remove(connectionId); }
    bool empty() const { return state->ids().empty(); }
    // The ids of the connected slots in connection order.
    std::vector<int> connectionIds() const { return state->ids(); }
    int nextConnectionId() const { return state->nextId(); }

protected:
    struct Entry : SlotEntry {
        explicit Entry(Function function) : function(std::move(function)) {}
        Function function;
    };

    // Keeps a slot marked as running for the length of one call.
    class Call {
    public:
        Call(SlotTableState& state, SlotEntry& entry) : state(state), entry(entry), entered(state.enter(entry)) {}
        ~Call() {
            if (entered)
                state.leave(entry);
        }
        Call(const Call&) = delete;
        Call& operator=(const Call&) = delete;
        explicit operator bool() const { return entered; }

    private:
        SlotTableState& state;
        SlotEntry& entry;
        bool entered;
    };

    // Offers the slots of the copy in its order until one returns true.
    // Slots connected while the copy is walked take effect from the next
    // emission; slots disconnected meanwhile are skipped.
    template <typename Slots, typename Visit>
    bool offer(const Slots& slots, Visit visit) {
        // Held for the walk: a slot may destroy the signal's owner.
        const std::shared_ptr<SlotTableState> table = state;
        for (const auto& slot : slots) {
            Call call(*table, *slot);
            if (call && visit(static_cast<Entry&>(*slot).function))
                return true;
        }
        return false;
    }

    std::shared_ptr<SlotTableState> state;
    std::shared_ptr<SignalProxy> proxy;
};

template <typename T>
struct Signal : SlotTable<std::function<void(const T&)>> {
    using Slot = std::function<void(const T&)>;

    // Calls the slots in connection order, on the calling thread.
    void emit(const T& value) {
        this->offer(this->state->snapshot(), [&](const Slot& slot) {
            slot(value);
            return false;
        });
    }

    // Repeats every emission of source through this signal.
    void proxyFrom(Listener& owner, Signal& source) {
        source.connect(owner, [this](const T& value) { emit(value); });
    }
};

} // namespace Util
