#include "Util/SteamClient.h"

#include "Platform/Steam/Client.h"

namespace Util {

SteamClient::SteamClient() : initialised(Steam::startClient()) {}

SteamClient::~SteamClient() {
    // Shut down whether or not the start succeeded: the library wants it.
    Steam::stopClient();
}

std::optional<std::string> SteamClient::personaName() {
    if (!initialised)
        return std::nullopt;
    if (!cachedPersonaName) {
        Steam::Friends* friends = Steam::friends();
        if (!friends)
            return std::nullopt;
        const char* name = friends->personaName();
        cachedPersonaName = name ? name : "";
    }
    return cachedPersonaName;
}

} // namespace Util
