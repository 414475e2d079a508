/*
 * Pins the order in which a signal calls its slots, how a handled event stops the round, and how
 * connections end by hand or by scope.
 */
#include "Platform/Kit/EventSignal.h"
#include "Platform/Kit/Events.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(EventSignal, HigherPriorityFirstThenConnectionOrderAndStopsWhenHandled) {
    Kit::EventSignal<Kit::MouseEvent&> signal;
    std::string calls;
    signal.connect(0, [&](Kit::MouseEvent&) { calls += "a"; });
    signal.connect(5, [&](Kit::MouseEvent&) { calls += "b"; });
    signal.connect(0, [&](Kit::MouseEvent& e) { calls += "c"; e.setHandled(); });
    signal.connect(0, [&](Kit::MouseEvent&) { calls += "d"; });

    Kit::MouseEvent event;
    // Priority 5 runs first, then the zeros as connected; c marks the event handled, so d is
    // skipped.
    signal.emitEvent(event);
    EXPECT_EQ(calls, "bac");
    EXPECT_TRUE(event.isHandled());
}

TEST(EventSignal, DisconnectedAndScopedSlotsAreNotCalled) {
    Kit::EventSignal<> signal;
    int calls = 0;
    auto connection = signal.connect([&] { ++calls; });
    {
        Kit::ScopedConnection scoped = signal.connect([&] { calls += 10; });
        signal.emit();
    }
    // One emission reached both slots, 1 + 10.
    EXPECT_EQ(calls, 11);
    connection.disconnect();
    signal.emit();
    EXPECT_EQ(calls, 11);
    EXPECT_TRUE(signal.empty());
}

} // namespace
