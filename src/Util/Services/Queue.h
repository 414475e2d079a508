#pragma once

#include <deque>
#include <mutex>
#include <optional>

namespace Util::Services {

// A queue that any thread may push to and its owner pops from. The lock is
// held for one push or one pop only; consumers poll, there is no waiting.
template <typename T>
class Queue {
public:
    virtual ~Queue() = default;

    void push(T item) {
        std::lock_guard guard(mutex);
        items.push_back(std::move(item));
    }

    std::optional<T> pop() {
        std::lock_guard guard(mutex);
        if (items.empty())
            return std::nullopt;
        std::optional<T> item(std::move(items.front()));
        items.pop_front();
        return item;
    }

private:
    std::mutex mutex;
    std::deque<T> items;
};

} // namespace Util::Services
