#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace Xaml {

// A list of callbacks that may be added to or removed from while it is being
// called: a removed callback is never called again, even by a call in flight.
template <typename... Args>
class HandlerList {
public:
    int Add(std::function<void(Args...)> handler) {
        auto entry = std::make_shared<Entry>(Entry{nextId++, std::move(handler), true});
        entries.push_back(entry);
        return entry->id;
    }
    void Remove(int id) {
        for (auto it = entries.begin(); it != entries.end(); ++it)
            if ((*it)->id == id) {
                (*it)->alive = false;
                entries.erase(it);
                return;
            }
    }
    void Call(Args... args) {
        const auto snapshot = entries;
        for (const auto& entry : snapshot)
            if (entry->alive)
                entry->handler(args...);
    }
    bool Empty() const { return entries.empty(); }

private:
    struct Entry {
        int id;
        std::function<void(Args...)> handler;
        bool alive;
    };
    std::vector<std::shared_ptr<Entry>> entries;
    int nextId = 1;
};

} // namespace Xaml
