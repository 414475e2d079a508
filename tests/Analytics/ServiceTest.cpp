/*
 * Runs the analytics service against a local HTTP server and compares the requests that arrive
 * with bodies built by requestBody. Most tests drive the service by hand: events are posted
 * through the free functions, which reach the current service without being handed it, and
 * process() then sends what is waiting. The last test lets the service's own thread do this, so it
 * has to wait for the server and cannot rely on order.
 */
#include <gtest/gtest.h>

#include "AnalyticsSupport.h"
#include "Analytics/ClientId.h"
#include "Analytics/Send.h"
#include "Analytics/Service.h"
#include "Support/LocalHttpServer.h"
#include "Util/OS.h"
#include "Util/SteamClient.h"

#include <map>

namespace {

using Analytics::Event;
using Analytics::requestBody;

// Every service here posts to a server of the test's own on 127.0.0.1.
class ServiceTest : public AnalyticsTest {
protected:
    // The final false keeps the service from running a thread, so requests go out only when the
    // test calls process() and can be counted straight afterwards.
    std::unique_ptr<Analytics::Service> serviceByHand() {
        return std::make_unique<Analytics::Service>(server.baseUrl(), *config, steam, false);
    }

    // The startup event carries the user properties and no session id, the reverse of posted
    // events.
    static std::string startupBody(const Analytics::Service& service) {
        return requestBody(service.getClientId(), service.getUserId(), Event("startup"),
                           {{"graphics_card", Util::OS::graphicsCardDescription()}, {"demo", "false"}});
    }

    LocalHttpServer server;
    Util::SteamClient steam;
};

TEST_F(ServiceTest, TheFirstPassSendsStartupToTheCollectPathOnce) {
    auto service = serviceByHand();
    service->process(0);
    // A second pass must add nothing, as startup is sent once per service.
    service->process(0);
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/mp/collect");
    EXPECT_EQ(requests[0].contentType, "application/json");
    EXPECT_EQ(requests[0].body, startupBody(*service));

    // The built-in property, unless the settings name another.
    ASSERT_EQ(requests[0].query.count("measurement_id"), 1u);
    EXPECT_EQ(requests[0].query.find("measurement_id")->second, "G-7KQX2PLN4W");
    ASSERT_EQ(requests[0].query.count("api_secret"), 1u);
    // Only the length is compared, so a failure prints a number and not the value.
    EXPECT_EQ(requests[0].query.find("api_secret")->second.size(), 22u);
    EXPECT_EQ(requests[0].query.size(), 2u);
}

TEST_F(ServiceTest, PostedEventsGoOutWithTheSessionId) {
    auto service = serviceByHand();
    EXPECT_EQ(Analytics::Service::currentId(), service->getId());
    EXPECT_EQ(service->getSessionId().size(), 16u);
    EXPECT_EQ(service->getUserId(), Analytics::userIdOf(service->getClientId()));

    Analytics::send(Event("scenario_started", {{"scenario_id", std::string("river")}}));
    Analytics::screenChanged("sandbox");
    service->process(0);

    const auto requests = server.requests();
    // Two posted events and startup: on the first pass those already waiting go out ahead of it.
    ASSERT_EQ(requests.size(), 3u);
    // The session id is added after the event's own parameters, and the user properties stay
    // empty.
    EXPECT_EQ(requests[0].body,
              requestBody(service->getClientId(), service->getUserId(),
                          Event("scenario_started",
                                {{"scenario_id", std::string("river")}, {"session_id", service->getSessionId()}}),
                          {}));
    EXPECT_EQ(requests[1].body,
              requestBody(service->getClientId(), service->getUserId(),
                          Event("screen_changed",
                                {{"screen", std::string("sandbox")}, {"session_id", service->getSessionId()}}),
                          {}));
    EXPECT_EQ(requests[2].body, startupBody(*service));
}

TEST_F(ServiceTest, SwitchedOffItSendsNothingButStillSettlesTheClientId) {
    config->setAnalyticsEnabled(false);
    auto service = serviceByHand();
    EXPECT_EQ(config->getString("cid"), service->getClientId());
    Analytics::send(Event("dropped"));
    // This pass uses up the startup event too, which is why a single request is expected once
    // sending is switched on again.
    service->process(0);
    EXPECT_TRUE(server.requests().empty());

    // Read again for every request: the dropped ones do not come back.
    config->setAnalyticsEnabled(true);
    Analytics::send(Event("kept"));
    service->process(0);
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_NE(requests[0].body.find("\"name\": \"kept\""), std::string::npos) << requests[0].body;
}

TEST_F(ServiceTest, ThePropertyComesFromTheSettingsAndAnEmptyOneStopsSending) {
    config->setString("analytics_measurement_id", "G-LOCAL");
    // The ampersand, equals sign and space have a meaning in a query string, so they arrive intact
    // only if the value is encoded.
    config->setString("analytics_api_secret", "a&b=c d");
    {
        auto service = serviceByHand();
        service->process(0);
    }
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    // A multimap is ordered by key, so the order of the two parameters in the address does not
    // matter.
    EXPECT_EQ(requests[0].query,
              (std::multimap<std::string, std::string>{{"measurement_id", "G-LOCAL"}, {"api_secret", "a&b=c d"}}));

    config->setString("analytics_api_secret", "");
    auto service = serviceByHand();
    service->process(0);
    // Still the one request from the first service; the second has sent nothing.
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(ServiceTest, ItsOwnThreadSendsAndStopsWithIt) {
    // The same value currentId() gives when no service exists, so the checks after the block also
    // prove that the service had a different id.
    std::int64_t id = -1;
    {
        // Without the fourth argument the service runs its own thread.
        Analytics::Service service(server.baseUrl(), *config, steam);
        id = service.getId();
        Analytics::send(Event("threaded"));
        // Both requests must have arrived before the block ends and the service is destroyed.
        ASSERT_TRUE(server.waitForRequests(2));
    }
    EXPECT_NE(Analytics::Service::currentId(), id);
    EXPECT_EQ(Analytics::Service::currentId(), -1);
    Analytics::send(Event("after")); // nobody to take it: dropped
    // The startup event and ours, in either order: the thread may have made
    // its first pass before we posted.
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    // Joined so that each name can be found whichever request came first.
    const std::string bodies = requests[0].body + requests[1].body;
    EXPECT_NE(bodies.find("\"name\": \"threaded\""), std::string::npos) << bodies;
    EXPECT_NE(bodies.find("\"name\": \"startup\""), std::string::npos) << bodies;
}

} // namespace
