#pragma once

#include <optional>
#include <string>

namespace CrashReports {

// Where a project's events go: "https://<public key>@<host>[:port]/<project id>".
struct Dsn {
    std::string publicKey;
    std::string host;
    int port = 443;
    std::string projectId;

    // Only HTTPS addresses of that form are accepted; anything else is refused
    // rather than guessed at.
    static std::optional<Dsn> parse(const std::string& text);

    std::string storePath() const { return "/api/" + projectId + "/store/"; }
    std::string authHeader(const std::string& client) const;
};

} // namespace CrashReports
