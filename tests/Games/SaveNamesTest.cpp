// The names the save panel offers and accepts: the next version of a name,
// and the names refused before anything is written.
#include "Games/Components/Serialisation/Manager.h"

#include <gtest/gtest.h>

namespace {

using Games::Components::Serialisation::Manager;

TEST(SaveNames, TheNextVersionCountsUpTheNumberAfterTheLastUnderscore) {
    const std::pair<const char*, const char*> cases[] = {
        {"world", "world_2"},
        {"world_2", "world_3"},
        {"world_9", "world_10"},
        {"my_world", "my_world_2"},
        {"world_0", "world_0_2"},
        {"world_7b", "world_8"},
        {"world_", "world__2"},
        {"world_-4", "world_-4_2"},
        {"world_ +4", "world_5"},
        {"world_007", "world_8"},
        // The largest number still counts up, past what 32 bits hold.
        {"world_2147483647", "world_2147483648"},
        // Numbers beyond 32 bits count as none.
        {"world_2147483648", "world_2147483648_2"},
        {"world_99999999999999999999", "world_99999999999999999999_2"},
        {"world_-2147483649", "world_-2147483649_2"},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(Manager::nextVersionName(name), expected) << name;
}

TEST(SaveNames, NamesThatCouldLeaveTheSavesFolderAreRefused) {
    const std::pair<std::string, bool> cases[] = {
        {"alpha", true},      {"my world 2", true},  {"a.b", true},     {"world_2", true},
        {"", false},          {".", false},          {"..", false},     {"../x", false},
        {"a/b", false},       {"a\\b", false},       {".hidden", false}, {std::string("a\0b", 3), false},
    };
    for (const auto& [name, accepted] : cases) {
        if (accepted)
            EXPECT_NO_THROW(Manager::checkSaveName(name)) << name;
        else
            EXPECT_THROW(Manager::checkSaveName(name), std::exception) << name;
    }
}

} // namespace
