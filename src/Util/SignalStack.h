#pragma once

#include "Util/Signal.h"

#include <functional>

namespace Util {

// A stack of handlers: a value is offered to the newest handler first and
// goes no further once a handler takes it (returns true).
template <typename T>
struct SignalStack : SlotTable<std::function<bool(const T&)>> {
    using Handler = std::function<bool(const T&)>;

    // True when a handler took the value.
    bool emit(const T& value) {
        auto handlers = this->snapshot();
        for (auto it = handlers.rbegin(); it != handlers.rend(); ++it)
            if (this->stillConnected(it->first) && it->second(value))
                return true;
        return false;
    }
};

} // namespace Util
