/*
 * Splits a DSN into key, host, port and project id, and builds the authentication header from the
 * key. parse first cuts the text at its separators and then checks the characters of the parts, so
 * one bad part refuses the whole.
 */
#include "Platform/CrashReports/Dsn.h"

#include <algorithm>
#include <cctype>

namespace CrashReports {

namespace {

bool allOf(const std::string& text, int (*accept)(int)) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [&](char c) { return accept(static_cast<unsigned char>(c)) != 0; });
}

int isHostCharacter(int c) { return std::isalnum(c) || c == '.' || c == '-'; }

} // namespace

std::optional<Dsn> Dsn::parse(const std::string& text) {
    const std::string scheme = "https://";
    if (text.rfind(scheme, 0) != 0)
        return std::nullopt;
    const auto rest = text.substr(scheme.size());
    const auto at = rest.find('@');
    // The slash is looked for after the '@'. A rest of "k1@h:8443/7" gives key k1, host h, port
    // 8443 and project 7.
    const auto slash = rest.find('/', at == std::string::npos ? 0 : at);
    if (at == std::string::npos || slash == std::string::npos)
        return std::nullopt;
    Dsn dsn;
    dsn.publicKey = rest.substr(0, at);
    auto hostPort = rest.substr(at + 1, slash - at - 1);
    dsn.projectId = rest.substr(slash + 1);
    if (const auto colon = hostPort.find(':'); colon != std::string::npos) {
        const auto port = hostPort.substr(colon + 1);
        // Five digits at most keep stoi from overflowing; 99999 passes here and is refused by the
        // range check below.
        if (!allOf(port, [](int c) { return std::isdigit(c); }) || port.size() > 5)
            return std::nullopt;
        dsn.port = std::stoi(port);
        hostPort.resize(colon);
    }
    dsn.host = hostPort;
    if (!allOf(dsn.publicKey, [](int c) { return std::isalnum(c); }) || !allOf(dsn.host, isHostCharacter) ||
        !allOf(dsn.projectId, [](int c) { return std::isdigit(c); }) || dsn.port <= 0 || dsn.port > 65535)
        return std::nullopt;
    return dsn;
}

std::string Dsn::authHeader(const std::string& client) const {
    return "Sentry sentry_version=7, sentry_key=" + publicKey + ", sentry_client=" + client;
}

} // namespace CrashReports
