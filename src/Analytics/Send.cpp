/*
 * Wraps values in typed messages and posts them to the analytics service's current id, so the
 * caller does no network work itself.
 */
#include "Analytics/Send.h"

#include "Analytics/Service.h"
#include "Util/Services/Manager.h"
#include "Util/Services/MessageKind.h"

namespace Analytics {

namespace {

namespace Kind = Util::Services::MessageKind;

// K sets both the message type and the wrapper's kind: the service switches on the kind, then
// casts to the type, so the two must agree.
template <int K, typename T>
void post(T value) {
    using Message = Util::Services::SimpleMessage<T, K>;
    Util::Services::Manager::instance().send(std::make_unique<Util::Services::MessageWrapper>(
        K, std::make_unique<Message>(std::move(value)), Util::Services::MessageWrapper::noSender,
        Service::currentId()));
}

} // namespace

void send(Event event) { post<Kind::AnalyticsEvent>(std::move(event)); }

void screenChanged(const std::string& screen) {
    post<Kind::ScreenChanged>(screen);
    send(Event("screen_changed", {{"screen", screen}}));
}

void setScenario(const std::string& scenarioId) { post<Kind::ScenarioChanged>(scenarioId); }

} // namespace Analytics
