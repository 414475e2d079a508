#pragma once

#include <string>

namespace Util {

// Posts one body and returns the response's status, or 500 when no response
// came (a bad address, name resolution, connection, TLS or time-out failure).
// baseUrl is "https://host" with an optional ":port". The server's
// certificate is checked against the system's root certificates and must name
// the host. Plain "http://" is refused except on the loopback address, where
// nothing leaves the machine (the tests' local servers). Nothing is kept
// between calls.
int httpPost(const std::string& baseUrl, const std::string& pathAndQuery, const std::string& body,
             const std::string& contentType);

} // namespace Util
