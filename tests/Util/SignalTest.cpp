#include "Util/Signal.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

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
    SUCCEED();
}

TEST(Signal, ProxyRepeatsAfterEarlierSlotsOfTheSource) {
    Util::Signal<int> source, repeater;
    Util::Listener listener;
    std::string calls;
    source.connect(listener, [&](const int& v) { calls += "s" + std::to_string(v); });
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
        EXPECT_EQ(signal.slots.begin()->first, 1);
    }
    Util::Listener second;
    signal.connect(second, [](const int&) {});
    EXPECT_EQ(signal.slots.begin()->first, 2);
    EXPECT_EQ(signal.nextId, 3);
}

TEST(Signal, SlotMayDisconnectItselfDuringEmit) {
    Util::Signal<int> signal;
    auto owner = std::make_unique<Util::Listener>();
    Util::Listener other;
    int calls = 0;
    signal.connect(*owner, [&](const int&) { ++calls; owner.reset(); });
    signal.connect(other, [&](const int&) { ++calls; });
    signal.emit(0);
    signal.emit(0);
    EXPECT_EQ(calls, 3);
}

} // namespace
