/*
 * Checks that a persona name, once read from the Steam library, is kept for the client's lifetime,
 * while a failed read is not. The test hook plays the library's part.
 */
#include "Platform/Steam/Client.h"
#include "Util/SteamClient.h"

#include <gtest/gtest.h>

namespace {

class SteamClientTest : public ::testing::Test {
protected:
    // The hook's state is shared by the tests, so each one leaves it without a client for the
    // next.
    ~SteamClientTest() override { Steam::TestHook::pretendNoClient(); }
};

TEST_F(SteamClientTest, WithoutSteamThereIsNoName) {
    Util::SteamClient client;
    EXPECT_EQ(client.personaName(), std::nullopt);
    EXPECT_EQ(client.personaName(), std::nullopt);
}

TEST_F(SteamClientTest, TheFirstNameReadIsKeptEvenWhenThePlayerRenames) {
    for (const char* name : {"Ada", ""}) { // an empty name is still a name
        SCOPED_TRACE(name);
        Steam::TestHook::pretendClientRunning(name);
        Util::SteamClient client;
        EXPECT_EQ(client.personaName(), std::optional<std::string>(name));
        Steam::TestHook::pretendClientRunning("Renamed"); // also resets the query count
        EXPECT_EQ(client.personaName(), std::optional<std::string>(name));
        EXPECT_EQ(Steam::TestHook::personaNameQueries(), 0) << "the library was asked again";
    }
}

TEST_F(SteamClientTest, AFailedLookUpIsTriedAgain) {
    Steam::TestHook::pretendClientRunning(std::nullopt);
    Util::SteamClient client;
    // The running client gives no name here; keeping that result would hide the name that arrives
    // below.
    EXPECT_EQ(client.personaName(), std::nullopt);
    Steam::TestHook::pretendClientRunning("Ada");
    EXPECT_EQ(client.personaName(), std::optional<std::string>("Ada"));
}

} // namespace
