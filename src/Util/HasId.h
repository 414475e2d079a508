#pragma once

#include <atomic>
#include <cstdint>

namespace Util {

// Gives every object of a class a unique id from a counter of that class, so
// other threads can name an object without holding it.
template <typename T>
class HasId {
public:
    HasId() : id(nextId()) {}
    HasId(const HasId&) : id(nextId()) {}
    HasId& operator=(const HasId&) { return *this; }

    std::int64_t getId() const { return id; }

private:
    static std::int64_t nextId() {
        static std::atomic<std::int64_t> counter{0};
        return ++counter;
    }

    std::int64_t id;
};

} // namespace Util
