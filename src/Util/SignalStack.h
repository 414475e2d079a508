#pragma once

#include "Util/Signal.h"

#include <functional>
#include <ranges>

namespace Util {

// A stack of handlers: a value is offered to the newest handler first and
// goes no further once a handler takes it (returns true).
template <typename T>
struct SignalStack : SlotTable<std::function<bool(const T&)>> {
    using Handler = std::function<bool(const T&)>;

    // True when a handler took the value.
    bool emit(const T& value) {
        const auto handlers = this->state->snapshot();
        return this->offer(std::views::reverse(handlers), [&](const Handler& handler) { return handler(value); });
    }
};

} // namespace Util
