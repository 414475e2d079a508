#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Util {
class Config;
class SteamClient;
} // namespace Util

namespace Analytics {

// The anonymous client id is "<user part>.<seconds since 1970>". The user
// part is a hash of the Steam persona name when there is one, so a player
// keeps one user id across machines and fresh settings; the name itself is
// never kept or sent. Without Steam the user part is random.

// 64-bit FNV-1a over the name's bytes, low 32 bits.
std::uint32_t personaHash(const std::string& name);
std::string newClientId(const std::optional<std::string>& personaName, std::int64_t secondsSince1970);
// The part before the first "."; the whole id when it has none.
std::string userIdOf(const std::string& clientId);
// The stored "cid" when it looks like an id, else a new one, which is stored.
std::string settleClientId(Util::Config& config, Util::SteamClient& steam, std::int64_t secondsSince1970);

} // namespace Analytics
