#pragma once

#include "Util/Signal.h"

#include <algorithm>
#include <functional>

namespace Util {

// A stack of handlers: a value is offered to the newest handler first and
// goes no further once a handler takes it (returns true).
template <typename T>
struct SignalStack : SlotTable<std::function<bool(const T&)>> {
    using Handler = std::function<bool(const T&)>;

    // True when a handler took the value.
    bool emit(const T& value) {
        // Newest first. (A reversed copy rather than a reversing view: the
        // fuzz build's clang cannot read this library's ranges.)
        auto handlers = this->state->snapshot();
        std::reverse(handlers.begin(), handlers.end());
        return this->offer(handlers, [&](const Handler& handler) { return handler(value); });
    }
};

} // namespace Util
