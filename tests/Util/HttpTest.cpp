/*
 * Posts to a small server on this machine and checks both ends: the status returned and the
 * requests the server recorded. Failures come back as status 500, not as an exception. As 500
 * alone does not tell a refused call from a failed one, the refusal tests also check that the
 * server recorded nothing.
 */
#include "Support/LocalHttpServer.h"
#include "Util/Http.h"

#include <gtest/gtest.h>

namespace {

TEST(HttpPost, PostsTheBodyAndReturnsTheStatus) {
    LocalHttpServer server(418);
    // An unusual status shows that the server's own answer is handed back. The path and the query
    // go in as one string and must arrive as separate parts.
    EXPECT_EQ(Util::httpPost(server.baseUrl(), "/collect?a=1&b=two", "{\"x\": 1}", "application/json"), 418);
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/collect");
    EXPECT_EQ(requests[0].query, (std::multimap<std::string, std::string>{{"a", "1"}, {"b", "two"}}));
    EXPECT_EQ(requests[0].contentType, "application/json");
    EXPECT_EQ(requests[0].body, "{\"x\": 1}");
}

TEST(HttpPost, GivesFiveHundredWhenNothingAnswers) {
    std::string closedPort;
    {
        // The inner scope destroys the server before the post, so the address was valid a moment
        // ago but no longer has this server behind it.
        LocalHttpServer gone;
        closedPort = gone.baseUrl();
    }
    EXPECT_EQ(Util::httpPost(closedPort, "/", "", "text/plain"), 500);
}

TEST(HttpPost, RefusesWhatWouldLeakOrInjectWithoutConnecting) {
    LocalHttpServer server;
    // Takes the text from the last colon on, such as ":5000", so the rows below can join the live
    // port to other schemes and hosts.
    const std::string port = server.baseUrl().substr(server.baseUrl().rfind(':'));
    struct Case {
        std::string baseUrl;
        std::string path;
        std::string contentType;
    };
    // Most rows point at the running server and spoil just one part of the call, so a request that
    // got through would show up in its record.
    const Case cases[] = {
        {"http://example.invalid", "/", "text/plain"},     // plain text across the network
        {"ftp://127.0.0.1" + port, "/", "text/plain"},     // not HTTP
        {"127.0.0.1" + port, "/", "text/plain"},           // no scheme
        {"http://127.0.0.1:0", "/", "text/plain"},         // no such port
        {"http://127.0.0.1:70000", "/", "text/plain"},     // no such port
        {"http://127.0.0.1" + port + "/x", "/", "text/plain"}, // a path in the base
        {server.baseUrl(), "no-slash", "text/plain"},
        {server.baseUrl(), "/\r\nX-Injected: 1", "text/plain"},
        {server.baseUrl(), "/", "text/plain\r\nX-Injected: 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.baseUrl + " " + c.path);
        EXPECT_EQ(Util::httpPost(c.baseUrl, c.path, "body", c.contentType), 500);
    }
    EXPECT_TRUE(server.requests().empty());
}

TEST(HttpPost, HttpsInsistsOnATlsPeer) {
    LocalHttpServer plain;
    const std::string port = plain.baseUrl().substr(plain.baseUrl().rfind(':'));
    // The server speaks only plain HTTP, so the TLS handshake cannot succeed. The call must then
    // fail and not fall back to sending the body unencrypted.
    EXPECT_EQ(Util::httpPost("https://127.0.0.1" + port, "/", "body", "text/plain"), 500);
    EXPECT_TRUE(plain.requests().empty());
}

} // namespace
