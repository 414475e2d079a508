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

// Runs frames until the condition holds. What a frame waits on (the world's
// steps, a service's answer, the driver) comes at the machine's pace, not the
// frames', so the bound is in time, and only against a broken build hanging:
// never what a test asserts. Where the condition may never come (a layer
// that is never ready without its data), it gives up no sooner than
// `framesFirst` frames either. Whether the condition came.
inline bool framesUntil(const std::function<bool()>& condition, const std::function<void()>& frame,
                        std::chrono::milliseconds limit = std::chrono::minutes(5), int framesFirst = 0) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (int ran = 0; !condition(); ++ran) {
        if (ran >= framesFirst && std::chrono::steady_clock::now() > deadline)
            return false;
        frame();
    }
    return true;
}
