#pragma once

#include "Util/Singleton.h"

#include <optional>
#include <string>

namespace Util {

// The game's whole use of Steam: the library is started once, early on the
// main thread, and can tell the signed-in player's persona name, which only
// feeds the anonymous analytics id. Without a running client the game goes
// on as if Steam did not exist.
class SteamClient : public Singleton<SteamClient> {
public:
    // The game goes through instance(); tests make clients of their own.
    SteamClient();
    ~SteamClient();
    SteamClient(const SteamClient&) = delete;
    SteamClient& operator=(const SteamClient&) = delete;

    // Empty without Steam. The first name read is kept for the rest of the
    // run (an empty name too); a failed look-up is tried again next time.
    // Not for concurrent callers.
    std::optional<std::string> personaName();

private:
    bool initialised = false;
    std::optional<std::string> cachedPersonaName;
};

} // namespace Util
