#pragma once

#include "Analytics/Event.h"

#include <string>
#include <utility>
#include <vector>

namespace Analytics {

using UserProperties = std::vector<std::pair<std::string, std::string>>;

// The JSON body that carries one event, laid out the way the game has always
// sent it.
std::string requestBody(const std::string& clientId, const std::string& userId, const Event& event,
                        const UserProperties& userProperties);

} // namespace Analytics
