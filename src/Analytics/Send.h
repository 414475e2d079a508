#pragma once

#include "Analytics/Event.h"

#include <string>

// What other parts use to report usage. Each call only posts a message to the
// analytics service, so it is cheap and safe from any thread; without a
// service the messages are dropped.
namespace Analytics {

// Sends the event, with the session id added.
void send(Event event);
// Makes the screen current for the pings, then sends "screen_changed".
void screenChanged(const std::string& screen);
// Makes the scenario current for the pings (empty: none).
void setScenario(const std::string& scenarioId);

} // namespace Analytics
