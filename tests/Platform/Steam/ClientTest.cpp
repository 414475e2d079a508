/*
 * Checks starting, querying and stopping the Steam client against a pretended one set up through
 * TestHook. The pretended client has to be set before startClient, and friends() gives an
 * interface only between a successful start and stopClient. This state outlives a test object, so
 * the fixture's destructor stops the client and removes the pretence.
 */
#include "Platform/Steam/Client.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class SteamClientStandIn : public ::testing::Test {
protected:
    ~SteamClientStandIn() override {
        Steam::stopClient();
        Steam::TestHook::pretendNoClient();
    }
};

TEST_F(SteamClientStandIn, ReportsThatNoClientIsRunning) {
    EXPECT_FALSE(Steam::startClient());
    EXPECT_EQ(Steam::friends(), nullptr);
    Steam::stopClient(); // after a failed start too
}

TEST_F(SteamClientStandIn, ThePretendedClientTellsItsPersonaNameUntilStopped) {
    Steam::TestHook::pretendClientRunning("Ada");
    EXPECT_EQ(Steam::friends(), nullptr) << "not connected before startClient";
    ASSERT_TRUE(Steam::startClient());
    ASSERT_NE(Steam::friends(), nullptr);
    EXPECT_STREQ(Steam::friends()->personaName(), "Ada");
    EXPECT_EQ(Steam::TestHook::personaNameQueries(), 1);

    // The new name must show through the running connection, without another startClient.
    Steam::TestHook::pretendClientRunning("Grace");
    EXPECT_STREQ(Steam::friends()->personaName(), "Grace");

    Steam::stopClient();
    EXPECT_EQ(Steam::friends(), nullptr);
}

TEST_F(SteamClientStandIn, APretendedClientWithoutANameOffersNoFriendsInterface) {
    Steam::TestHook::pretendClientRunning(std::nullopt);
    EXPECT_TRUE(Steam::startClient());
    EXPECT_EQ(Steam::friends(), nullptr);
}

} // namespace
