#include "Analytics/Service.h"

#include "Analytics/ClientId.h"
#include "Util/Config.h"
#include "Util/Http.h"
#include "Util/OS.h"
#include "Util/Random.h"
#include "Util/Services/MessageKind.h"
#include "Util/SteamClient.h"

#include <atomic>
#include <cctype>
#include <chrono>

#include <fmt/format.h>

namespace Analytics {

namespace {

namespace Kind = Util::Services::MessageKind;

using EventMessage = Util::Services::SimpleMessage<Event, Kind::AnalyticsEvent>;
using ScreenMessage = Util::Services::SimpleMessage<std::string, Kind::ScreenChanged>;
using ScenarioMessage = Util::Services::SimpleMessage<std::string, Kind::ScenarioChanged>;

// The analytics property's keys are settings, so they can be changed or
// emptied (which stops sending) without a new build. The defaults are the
// game's own property.
constexpr const char* measurementIdKey = "analytics_measurement_id";
constexpr const char* measurementIdDefault = "G-7KQX2PLN4W";
constexpr const char* apiSecretKey = "analytics_api_secret";
constexpr const char* apiSecretDefault = "Qm3xV-p7L_azKe9Wn2HsRd";

// No service has a negative id, so messages sent while none lives are dropped.
std::atomic<std::int64_t> analyticsServiceId{-1};

std::int64_t secondsSince1970() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Query values from the settings must not add parameters of their own.
std::string percentEncoded(const std::string& text) {
    std::string encoded;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '-' || c == '_' || c == '.' || c == '~')
            encoded += c;
        else
            encoded += fmt::format("%{:02X}", byte);
    }
    return encoded;
}

// Empty when either key was emptied: there is nowhere to send to.
std::string collectPath(Util::Config& config) {
    const std::string measurementId = config.getString(measurementIdKey).value_or(measurementIdDefault);
    const std::string apiSecret = config.getString(apiSecretKey).value_or(apiSecretDefault);
    if (measurementId.empty() || apiSecret.empty())
        return {};
    return "/mp/collect?measurement_id=" + percentEncoded(measurementId) +
           "&api_secret=" + percentEncoded(apiSecret);
}

} // namespace

Service::Service() : Service(collectionHost, Util::Config::instance(), Util::SteamClient::instance()) {}

Service::Service(std::string baseUrl, Util::Config& config, Util::SteamClient& steam, bool ownThread)
    : Util::Services::Service("analytics"), config(config), baseUrl(std::move(baseUrl)),
      requestPath(collectPath(config)) {
    analyticsServiceId.store(getId());
    clientId = settleClientId(config, steam, secondsSince1970());
    sessionId = Util::randomLetters(16);
    userId = userIdOf(clientId);
    if (ownThread)
        startThread();
}

Service::~Service() {
    // The loop must not reach our overrides once our fields start to go.
    stopThread();
    std::int64_t ours = getId();
    analyticsServiceId.compare_exchange_strong(ours, -1);
}

std::int64_t Service::currentId() { return analyticsServiceId.load(); }

void Service::handleMessage(std::unique_ptr<Util::Services::MessageWrapper> message) {
    switch (message->kind) {
    case Kind::AnalyticsEvent:
        if (auto* eventMessage = dynamic_cast<EventMessage*>(message->message.get())) {
            Event& event = eventMessage->value;
            event.parameters.emplace_back("session_id", sessionId);
            sendEvent(event);
        }
        break;
    case Kind::ScreenChanged:
        if (auto* screen = dynamic_cast<ScreenMessage*>(message->message.get()))
            currentScreen = screen->value;
        break;
    case Kind::ScenarioChanged:
        if (auto* scenario = dynamic_cast<ScenarioMessage*>(message->message.get()))
            currentScenario = scenario->value;
        break;
    default:
        break;
    }
}

void Service::afterJobs() {
    if (startupPending) {
        startupPending = false;
        sendEvent(Event("startup"),
                  {{"graphics_card", Util::OS::graphicsCardDescription()}, {"demo", "false"}});
    }
    if (pingInterval.tick())
        sendEvent(ping());
}

Event Service::ping() const {
    return Event("ping", {{"screen", currentScreen}, {"scenario_id", currentScenario}});
}

void Service::sendEvent(const Event& event, const UserProperties& userProperties) {
    if (!config.analyticsEnabled() || requestPath.empty())
        return;
    // The status is of no use: a lost event is not sent again.
    Util::httpPost(baseUrl, requestPath, requestBody(clientId, userId, event, userProperties), contentType);
}

} // namespace Analytics
