/*
 * Pins down how signals and signal stacks call the slots that listeners connect. A connection
 * lasts as long as its listener, so the tests end one by destroying the listener. In the
 * single-threaded tests slots add a letter to a string or raise a counter, and the result shows
 * which ran and in what order. The threaded tests emit on other threads while listeners come and
 * go, and use atomics to see whether a slot ever overlaps its listener's destruction.
 */
#include "Support/WaitUntil.h"
#include "Util/Signal.h"
#include "Util/SignalStack.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(Signal, SlotsRunInConnectionOrderAndLeaveWithTheirListener) {
    Util::Signal<int> signal;
    std::string calls;
    Util::Listener a, c;
    auto b = std::make_unique<Util::Listener>();
    signal.connect(a, [&](const int&) { calls += "a"; });
    signal.connect(*b, [&](const int&) { calls += "b"; });
    signal.connect(c, [&](const int&) { calls += "c"; });
    signal.emit(1);
    EXPECT_EQ(calls, "abc");

    // Destroying the listener is the only disconnect here; the slots on either side of it keep
    // their order.
    b.reset();
    calls.clear();
    signal.emit(2);
    EXPECT_EQ(calls, "ac");
}

TEST(Signal, ListenersOutlivingTheSignalAreHarmless) {
    Util::Listener listener;
    {
        Util::Signal<std::string> signal;
        signal.connect(listener, [](const std::string&) {});
    }
    // Nothing is compared: the check is that the listener's destructor, which runs after the
    // signal has gone, does no harm.
    SUCCEED();
}

TEST(Signal, ProxyRepeatsAfterEarlierSlotsOfTheSource) {
    Util::Signal<int> source, repeater;
    Util::Listener listener;
    std::string calls;
    source.connect(listener, [&](const int& v) { calls += "s" + std::to_string(v); });
    // The proxy takes its place among the slots of source, after the "s" slot, so emitting 7 gives
    // "s7" first and then "r7" through the repeater.
    repeater.proxyFrom(listener, source);
    repeater.connect(listener, [&](const int& v) { calls += "r" + std::to_string(v); });
    source.emit(7);
    EXPECT_EQ(calls, "s7r7");
}

TEST(Signal, ConnectionIdsStartAtOneAndAreNeverReused) {
    Util::Signal<int> signal;
    {
        Util::Listener first;
        signal.connect(first, [](const int&) {});
        EXPECT_EQ(signal.connectionIds(), std::vector<int>{1});
    }
    Util::Listener second;
    signal.connect(second, [](const int&) {});
    // The first connection's id 1 went with its listener and is not handed out again.
    EXPECT_EQ(signal.connectionIds(), std::vector<int>{2});
    EXPECT_EQ(signal.nextConnectionId(), 3);
}

TEST(Signal, SlotMayDisconnectItselfDuringEmit) {
    Util::Signal<int> signal;
    auto owner = std::make_unique<Util::Listener>();
    Util::Listener other;
    int calls = 0;
    // The slot destroys its own listener while the signal is still going through its slots. The
    // first emit must still reach the other slot and counts 2; the second finds only that one,
    // which makes 3.
    signal.connect(*owner, [&](const int&) { ++calls; owner.reset(); });
    signal.connect(other, [&](const int&) { ++calls; });
    signal.emit(0);
    signal.emit(0);
    EXPECT_EQ(calls, 3);
}

TEST(SignalStack, TheNewestHandlerIsAskedFirstAndATakenValueGoesNoFurther) {
    Util::SignalStack<int> stack;
    Util::Listener older, newer;
    std::string calls;
    stack.connect(older, [&](const int&) { calls += "o"; return true; });
    // Returning true takes the value. 1 stops at the newer handler, giving "n"; 0 is refused there
    // and goes on to the older one, giving "no", so the trace is "nno".
    stack.connect(newer, [&](const int& value) { calls += "n"; return value > 0; });
    EXPECT_TRUE(stack.emit(1));
    EXPECT_TRUE(stack.emit(0));
    EXPECT_EQ(calls, "nno");
}

// A listener whose slot uses its own members, as the game's listeners do. It
// ends its connections before its members go.
class Watcher : public Util::Listener {
public:
    explicit Watcher(std::atomic<int>& callsAfterDeath) : callsAfterDeath(callsAfterDeath) {}
    ~Watcher() {
        // The base class destructor runs only after the members are gone, so leaving the
        // disconnect to it would let a slot on another thread use dead members.
        disconnectAll();
        alive = false;
    }
    void seen() {
        if (!alive)
            ++callsAfterDeath;
        ++calls;
    }

private:
    std::atomic<int>& callsAfterDeath;
    std::atomic<bool> alive{true};
    std::atomic<int> calls{0};
};

template <typename SignalType>
void connectWatcher(SignalType& signal, Watcher& watcher) {
    signal.connect(watcher, [&watcher](const int&) {
        watcher.seen();
        // Only a stack's slot returns a value; false passes the emission on, so it reaches the
        // older watchers too.
        if constexpr (std::is_same_v<SignalType, Util::SignalStack<int>>)
            return false;
    });
}

// Emitting threads keep firing while the main thread connects listeners and
// destroys them; no slot may run in a listener that has gone. The value of the
// test is under ThreadSanitizer, which sees any unguarded use of the slots.
template <typename SignalType>
void emitWhileListenersComeAndGo() {
    SignalType signal;
    std::atomic<int> callsAfterDeath{0};
    std::atomic<bool> done{false};
    std::atomic<int> emissions{0};
    std::vector<std::thread> emitters;
    for (int i = 0; i < 3; ++i)
        emitters.emplace_back([&] {
            while (!done) {
                signal.emit(1);
                ++emissions;
            }
        });
    // Stays connected through all the rounds, and so is the single connection counted at the end.
    Watcher steady(callsAfterDeath);
    connectWatcher(signal, steady);
    for (int round = 0; round < 300; ++round) {
        auto watchers = std::vector<std::unique_ptr<Watcher>>();
        for (int i = 0; i < 4; ++i) {
            watchers.push_back(std::make_unique<Watcher>(callsAfterDeath));
            connectWatcher(signal, *watchers.back());
        }
        // Read after the four connects, so the wait ends when an emission finishes with them in
        // place. The watchers are then destroyed at the end of the loop body while the emitters
        // are still firing.
        const int before = emissions;
        waitUntil([&] { return emissions > before; });
    }
    done = true;
    for (auto& emitter : emitters)
        emitter.join();
    EXPECT_EQ(callsAfterDeath, 0);
    EXPECT_EQ(signal.connectionIds().size(), 1u);
}

TEST(SignalThreads, SlotsNeverRunInAListenerThatHasGone) {
    emitWhileListenersComeAndGo<Util::Signal<int>>();
    emitWhileListenersComeAndGo<Util::SignalStack<int>>();
}

TEST(SignalThreads, DestroyingAListenerWaitsForItsSlotRunningOnAnotherThread) {
    Util::Signal<int> signal;
    auto listener = std::make_unique<Util::Listener>();
    std::atomic<bool> inSlot{false}, release{false}, destroyed{false}, destroyedDuringCall{false};
    signal.connect(*listener, [&](const int&) {
        inSlot = true;
        waitUntil([&] { return release.load(); });
        // A listener that did not wait is gone within moments; one that waits
        // cannot be, so the limit only bounds how long a correct run idles.
        waitUntil([&] { return destroyed.load(); }, std::chrono::seconds(1));
        destroyedDuringCall = destroyed.load();
    });
    std::thread emitter([&] { signal.emit(0); });
    // The owner thread may start only once the slot is running; if the reset came first, the slot
    // would not be called and nothing would be tested.
    EXPECT_TRUE(waitUntil([&] { return inSlot.load(); }));
    std::thread owner([&] {
        listener.reset();
        destroyed = true;
    });
    // Lets the slot go on to its second wait, where it gives the owner up to a second to finish
    // too early.
    release = true;
    owner.join();
    emitter.join();
    EXPECT_FALSE(destroyedDuringCall);
    EXPECT_TRUE(signal.empty());
}

} // namespace
