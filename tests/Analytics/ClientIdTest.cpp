/*
 * Checks how a client id, a user part and a time joined by a dot, is made, stored under "cid" and
 * found again. The fixture's configuration plays the settings file, closed and reopened to stand
 * for a new run, and a SteamClient supplies the persona name or nothing. Times are passed in as
 * fixed numbers, so the second half of each id is known beforehand.
 */
#include <gtest/gtest.h>

#include "AnalyticsSupport.h"
#include "Analytics/ClientId.h"
#include "Util/SteamClient.h"

#include <fstream>
#include <iterator>

namespace {

using Analytics::settleClientId;
using Analytics::userIdOf;

using ClientIdTest = AnalyticsTest;

TEST(ClientId, TheUserPartHashesThePersonaName) {
    EXPECT_EQ(Analytics::personaHash(""), 2216829733u);
    EXPECT_EQ(Analytics::personaHash("a"), 2248273036u);
    EXPECT_EQ(Analytics::newClientId(std::string("Ada Lovelace"), 1700000000), "754011742.1700000000");
    EXPECT_EQ(userIdOf("754011742.1700000000"), "754011742");
    // The user part ends at the first dot, and a text without one is returned whole.
    EXPECT_EQ(userIdOf("1.2.3"), "1");
    EXPECT_EQ(userIdOf("nodot"), "nodot");
}

TEST_F(ClientIdTest, AStoredIdIsUsedOnlyWhenItLooksLikeOne) {
    struct Case {
        std::optional<std::string> stored;
        bool kept;
    };
    const Case cases[] = {{"1.2", true}, {"987.1600000000", true}, {"12345", false}, {"", false}, {std::nullopt, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.value_or("(none)"));
        // Each case starts from empty settings; otherwise the case that stores nothing would find
        // the id left by the one before.
        deleteConfig();
        if (c.stored)
            config->setString("cid", *c.stored);
        Util::SteamClient steam;
        const std::string id = settleClientId(*config, steam, 1700000000);
        if (c.kept) {
            EXPECT_EQ(id, *c.stored);
        } else {
            // Without a persona name the user part is random, so only the time can be looked for.
            EXPECT_NE(id.find(".1700000000"), std::string::npos) << id;
            EXPECT_EQ(config->getString("cid"), id) << "a new id is stored";
        }
    }
}

TEST_F(ClientIdTest, ANewIdIsSavedAndReusedByTheNextRun) {
    Util::SteamClient steam;
    const std::string first = settleClientId(*config, steam, 1700000000);
    reopenConfig();
    // The later time would show in the id if a new one had been made.
    EXPECT_EQ(settleClientId(*config, steam, 1800000000), first);
}

TEST_F(ClientIdTest, TheSameSteamNameKeepsTheUserIdWhenTheSettingsAreDeleted) {
    // Must come before the SteamClient, whose constructor starts the library once and keeps the
    // result.
    Steam::TestHook::pretendClientRunning("Ada Lovelace");
    Util::SteamClient steam;
    const std::string first = settleClientId(*config, steam, 1700000000);
    deleteConfig();
    const std::string second = settleClientId(*config, steam, 1700000600);
    EXPECT_EQ(userIdOf(first), "754011742");
    EXPECT_EQ(userIdOf(second), userIdOf(first));
    // The user part matches but the time does not, so the whole ids differ.
    EXPECT_NE(second, first);
    EXPECT_EQ(second, "754011742.1700000600");

    reopenConfig(); // config.json is written
    std::ifstream file(home / "Durnholt 2" / "config.json");
    const std::string saved((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(saved.find("754011742.1700000600"), std::string::npos);
    EXPECT_EQ(saved.find("Ada"), std::string::npos) << "the persona name must never be stored";
}

TEST_F(ClientIdTest, WithoutSteamTheUserIdIsTenRandomDigits) {
    Util::SteamClient steam;
    const std::string id = settleClientId(*config, steam, 1700000000);
    const std::string user = userIdOf(id);
    EXPECT_EQ(user.size(), 10u);
    EXPECT_EQ(user.find_first_not_of("0123456789"), std::string::npos) << user;
    EXPECT_EQ(id, user + ".1700000000");
}

} // namespace
