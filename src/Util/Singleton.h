#pragma once

namespace Util {

// Base of a class with one process-wide instance, made on first use
// (thread-safe) and destroyed at exit.
template <typename T>
class Singleton {
public:
    static T& instance() {
        static T object;
        return object;
    }

protected:
    Singleton() = default;
};

// Base of an object that may or may not exist; the latest one constructed is
// reachable through get() until it is destroyed.
template <typename T>
class OptionalSingleton {
public:
    OptionalSingleton() { current() = static_cast<T*>(this); }
    virtual ~OptionalSingleton() {
        if (current() == static_cast<T*>(this))
            current() = nullptr;
    }
    OptionalSingleton(const OptionalSingleton&) = delete;
    OptionalSingleton& operator=(const OptionalSingleton&) = delete;

    static T* get() { return current(); }

private:
    static T*& current() {
        static T* pointer = nullptr;
        return pointer;
    }
};

} // namespace Util
