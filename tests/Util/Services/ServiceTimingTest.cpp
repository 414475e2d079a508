/*
 * Checks that a service running its own thread has an entry under its name in the shared
 * performance log map, and that the entry is gone once the service is destroyed.
 */
#include "TestServices.h"

#include "Util/Performance/Log.h"

#include <gtest/gtest.h>

#include <mutex>
#include <shared_mutex>

namespace {

using namespace ServicesTest;

bool logStoreNamed(const std::string& name) {
    auto& map = Util::Performance::logMap();
    // Held through the whole loop, because service threads add and remove stores; reading needs
    // only the shared side.
    std::shared_lock guard(map.lock);
    for (auto& [id, store] : map.stores)
        if (store.name == name)
            return true;
    return false;
}

TEST(ServiceTiming, AServiceThreadIsMeasuredUnderTheServiceName) {
    {
        Recorder service("surveyed", true);
        ASSERT_TRUE(waitUntil([] { return logStoreNamed("surveyed"); }));
        // Nothing in the game writes log records yet, so there are none to list.
        EXPECT_TRUE(service.getTimings().empty());
    }
    EXPECT_FALSE(logStoreNamed("surveyed")) << "the registration ends with the thread";
}

} // namespace
