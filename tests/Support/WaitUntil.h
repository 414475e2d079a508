#pragma once

#include <chrono>
#include <functional>
#include <thread>

// Polls until the condition holds or the limit passes; the limit only keeps a
// broken build from hanging, it is never what a test asserts.
inline bool waitUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds limit = std::chrono::seconds(60)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
