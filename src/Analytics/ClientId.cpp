/*
 * Settles the id that usage reports carry: a stored one with a dot is returned untouched,
 * otherwise one is built and written to the config for later calls.
 */
#include "Analytics/ClientId.h"

#include "Util/Config.h"
#include "Util/Random.h"
#include "Util/SteamClient.h"

namespace Analytics {

namespace {

constexpr const char* clientIdKey = "cid";

} // namespace

std::uint32_t personaHash(const std::string& name) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const char c : name) {
        // Without the cast, a byte above 127 would be negative where char is signed and disturb
        // the hash's upper bits.
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ull;
    }
    return static_cast<std::uint32_t>(hash);
}

std::string newClientId(const std::optional<std::string>& personaName, std::int64_t secondsSince1970) {
    // A present but empty name is still hashed, giving 2216829733; only a missing one gets random
    // digits.
    const std::string user = personaName ? std::to_string(personaHash(*personaName)) : Util::randomDigits();
    return user + "." + std::to_string(secondsSince1970);
}

std::string userIdOf(const std::string& clientId) { return clientId.substr(0, clientId.find('.')); }

std::string settleClientId(Util::Config& config, Util::SteamClient& steam, std::int64_t secondsSince1970) {
    const auto stored = config.getString(clientIdKey);
    if (stored && stored->find('.') != std::string::npos)
        return *stored;
    const std::string clientId = newClientId(steam.personaName(), secondsSince1970);
    config.setString(clientIdKey, clientId);
    return clientId;
}

} // namespace Analytics
