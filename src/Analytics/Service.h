#pragma once

#include "Analytics/Event.h"
#include "Analytics/RequestBody.h"
#include "Util/Services/Service.h"
#include "Util/Time.h"

#include <cstdint>
#include <string>

namespace Util {
class Config;
class SteamClient;
} // namespace Util

namespace Analytics {

// The collection endpoint: HTTPS only.
inline constexpr const char* collectionHost = "https://www.google-analytics.com";

// Sends anonymous usage events on a thread of its own, so that building a
// request and waiting for the network never stall a frame: "startup" once,
// "ping" every minute, and whatever other parts post through Analytics::send.
// Nothing goes out while the player's "analytics_enabled" is off; it is read
// again for every request.
class Service : public Util::Services::Service {
public:
    // The game's service: the real endpoint, the process's configuration and
    // Steam client.
    Service();
    // Tests point it at a server of their own and may leave its passes to
    // process() instead of a thread.
    Service(std::string baseUrl, Util::Config& config, Util::SteamClient& steam, bool ownThread = true);
    ~Service() override;

    // The id that Analytics::send addresses; -1 while no service lives.
    static std::int64_t currentId();

    const std::string& getClientId() const { return clientId; }
    const std::string& getUserId() const { return userId; }
    const std::string& getSessionId() const { return sessionId; }

protected:
    void handleMessage(std::unique_ptr<Util::Services::MessageWrapper> message) override;
    // Runs at the end of every pass: the startup event once, then a ping
    // whenever a minute has passed.
    void afterJobs() override;

private:
    // Posts one event unless sending is off; failures are dropped.
    void sendEvent(const Event& event, const UserProperties& userProperties = {});
    Event ping() const;

    Util::Config& config;
    std::string baseUrl;
    std::string requestPath;
    std::string contentType = "application/json";
    std::string clientId;
    std::string sessionId;
    std::string userId;
    std::string currentScreen = "startup";
    std::string currentScenario;
    bool startupPending = true;
    Util::Interval pingInterval{Util::Time::fromMinutes(1)};
};

} // namespace Analytics
