#include "Util/Http.h"

#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT
#endif
#include <httplib.h>

#include <chrono>
#include <optional>
#include <regex>

namespace Util {

namespace {

constexpr int noResponse = 500;
// Bounded so that a service waiting on a dead network still stops in time.
constexpr auto connectTimeout = std::chrono::seconds(5);
constexpr auto transferTimeout = std::chrono::seconds(10);

struct Address {
    bool secure = true;
    std::string host;
    int port = 443;
};

bool isLoopback(const std::string& host) { return host == "127.0.0.1" || host == "localhost" || host == "::1"; }

std::optional<Address> parseBaseUrl(const std::string& baseUrl) {
    static const std::regex pattern(R"(^(https?)://([A-Za-z0-9.\-]+|\[[0-9A-Fa-f:]+\])(?::([0-9]{1,5}))?/?$)");
    std::smatch match;
    if (!std::regex_match(baseUrl, match, pattern))
        return std::nullopt;
    Address address;
    address.secure = match[1] == "https";
    address.host = match[2];
    if (address.host.front() == '[')
        address.host = address.host.substr(1, address.host.size() - 2);
    address.port = address.secure ? 443 : 80;
    if (match[3].matched)
        address.port = std::stoi(match[3]);
    if (address.port < 1 || address.port > 65535)
        return std::nullopt;
    if (!address.secure && !isLoopback(address.host))
        return std::nullopt;
    return address;
}

// A line break in the request line or a header would let the text write a
// request of its own.
bool isSafeRequestText(const std::string& text) { return text.find_first_of("\r\n") == std::string::npos; }

template <typename Client>
int post(Client& client, const std::string& pathAndQuery, const std::string& body, const std::string& contentType) {
    client.set_connection_timeout(connectTimeout);
    client.set_read_timeout(transferTimeout);
    client.set_write_timeout(transferTimeout);
    const auto result = client.Post(pathAndQuery, body, contentType);
    return result ? result->status : noResponse;
}

} // namespace

int httpPost(const std::string& baseUrl, const std::string& pathAndQuery, const std::string& body,
             const std::string& contentType) {
    const auto address = parseBaseUrl(baseUrl);
    if (!address || pathAndQuery.empty() || pathAndQuery.front() != '/' || !isSafeRequestText(pathAndQuery) ||
        !isSafeRequestText(contentType))
        return noResponse;
    if (!address->secure) {
        httplib::Client client(address->host, address->port);
        return post(client, pathAndQuery, body, contentType);
    }
    // With no certificate file given, the library trusts the system's default
    // root store; verification also checks that the certificate names the host.
    httplib::SSLClient client(address->host, address->port);
    client.enable_server_certificate_verification(true);
    return post(client, pathAndQuery, body, contentType);
}

} // namespace Util
