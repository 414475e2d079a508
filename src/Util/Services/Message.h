#pragma once

#include <utility>

namespace Util::Services {

// The base of every message type. Kinds 13, 14 and 23 are sent as a bare
// Message: the kind alone says everything.
struct Message {
    virtual ~Message() = default;
};

// A message that carries one value and always travels with the same kind.
template <typename T, int Kind>
struct SimpleMessage : Message {
    static constexpr int kind = Kind;

    SimpleMessage() = default;
    explicit SimpleMessage(T value) : value(std::move(value)) {}

    T value{};
};

} // namespace Util::Services
