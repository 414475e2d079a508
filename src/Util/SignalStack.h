#pragma once

#include "Util/Signal.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace Util {

// A stack of handlers: a value is offered to the newest handler first and
// goes no further once a handler takes it (returns true).
template <typename T>
struct SignalStack {
    using Handler = std::function<bool(const T&)>;

    SignalStack() : proxy(std::make_shared<SignalProxy>()) {
        proxy->disconnect = [this](int connectionId) { disconnect(connectionId); };
    }
    SignalStack(const SignalStack&) = delete;
    SignalStack& operator=(const SignalStack&) = delete;
    ~SignalStack() {
        proxy.reset();
        handlers.clear();
    }

    void connect(Listener& owner, Handler handler) {
        const int id = nextId++;
        handlers.emplace(id, std::move(handler));
        owner.addConnection(Connection(id, proxy));
    }

    // True when a handler took the value. Handlers connected or disconnected
    // by a handler take effect from the next emission.
    bool emit(const T& value) {
        std::vector<std::pair<int, Handler>> snapshot(handlers.rbegin(), handlers.rend());
        for (auto& [id, handler] : snapshot)
            if (handlers.count(id) && handler(value))
                return true;
        return false;
    }

    void disconnect(int connectionId) { handlers.erase(connectionId); }
    bool empty() const { return handlers.empty(); }

    int nextId = 1;
    std::map<int, Handler> handlers;
    std::shared_ptr<SignalProxy> proxy;
};

} // namespace Util
