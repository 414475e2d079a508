// The sidebar's button states as the campaign progress keeps them.
#include "Games/Components/CampaignData/SidebarConfig.h"
#include "Util/Serialisation/NBT/Cast.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace Games::Components::CampaignData;
namespace NBT = Util::Serialisation::NBT;

namespace {

// Makes one byte tag for each pair, in the order given. The pairs come in a vector and not a map
// so that a test can repeat an id or use a name that is no number. The name can be changed to
// build a compound the reader should pass over.
std::unique_ptr<NBT::TagCompound> buttons(std::vector<std::pair<std::string, std::int8_t>> entries,
                                          const std::string& name = "buttonStates") {
    auto compound = std::make_unique<NBT::TagCompound>(name);
    for (auto& [id, value] : entries)
        compound->children.push_back(std::make_unique<NBT::TagByte>(id, value));
    return compound;
}

std::unique_ptr<NBT::TagCompound> config(std::vector<NBT::TagPtr> children) {
    return std::make_unique<NBT::TagCompound>("sidebarConfig", std::move(children));
}

// Collects tags of different types into one list. They are unique pointers, which an initializer
// list could not hand over because it only allows copying, so each is moved in; the comma fold
// keeps the order of the arguments.
template <typename... Tags>
std::vector<NBT::TagPtr> tags(Tags... parts) {
    std::vector<NBT::TagPtr> list;
    (list.push_back(std::move(parts)), ...);
    return list;
}

} // namespace

// The ids run from 0 to 50, and the child at each index must carry that index as its name. Sorting
// the names as text would put "10" before "2" and fail at index 2.
TEST(SidebarConfig, AllEnabledIsWrittenAsFiftyOneBytesInNumericOrder) {
    const auto written = writeSidebarConfig(allButtonsEnabled());
    EXPECT_EQ(written->name, "sidebarConfig");
    ASSERT_EQ(written->children.size(), 1u);
    const auto& states = NBT::cast<NBT::TagCompound>(*written->children[0]);
    EXPECT_EQ(states.name, "buttonStates");
    ASSERT_EQ(states.children.size(), 51u);
    for (int id = 0; id < 51; ++id) {
        EXPECT_EQ(states.children[size_t(id)]->name, std::to_string(id)) << "id 2 comes before id 10";
        EXPECT_EQ(NBT::cast<NBT::TagByte>(*states.children[size_t(id)]).value, 1);
    }
}

TEST(SidebarConfig, AnEmptyMapStillWritesItsButtonStates) {
    const auto written = writeSidebarConfig({});
    ASSERT_EQ(written->children.size(), 1u);
    EXPECT_TRUE(NBT::cast<NBT::TagCompound>(*written->children[0]).children.empty());
}

// The ids -3 and 120 lie outside the 0 to 50 of the full set, so neither writing nor reading may
// drop ids it does not know.
TEST(SidebarConfig, WhatIsWrittenReadsBackTheSame) {
    const ButtonStates states{{-3, true}, {0, false}, {7, true}, {50, false}, {120, true}};
    EXPECT_EQ(readSidebarConfig(*writeSidebarConfig(states)), states);
}

TEST(SidebarConfig, ReadsNamesValuesAndRepeatsAsStored) {
    struct Case {
        const char* name;
        // A function and not a finished tree: the vector copies its cases out of the initializer
        // list, and a unique pointer cannot be copied.
        std::function<std::unique_ptr<NBT::TagCompound>()> make;
        ButtonStates expected;
    };
    const std::vector<Case> cases = {
        {"no button states gives no entries", [] { return config({}); }, {}},
        {"other children are skipped whatever their type",
         [] { return config(tags(std::make_unique<NBT::TagInt>("buttons", 3), buttons({{"4", 1}}, "other"))); }, {}},
        {"a later entry of an id wins", [] { return config(tags(buttons({{"5", 1}, {"5", 0}}))); }, {{5, false}}},
        {"any value but 0 is enabled", [] { return config(tags(buttons({{"1", 2}, {"2", -1}, {"3", 0}}))); },
         {{1, true}, {2, true}, {3, false}}},
        {"a negative id is kept", [] { return config(tags(buttons({{"-3", 1}}))); }, {{-3, true}}},
        {"reading stops at the first letter", [] { return config(tags(buttons({{"12ab", 1}, {" 7", 0}}))); },
         {{12, true}, {7, false}}},
        {"every button states child is read into one map",
         [] { return config(tags(buttons({{"1", 1}}), buttons({{"2", 1}, {"1", 0}}))); }, {{1, false}, {2, true}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readSidebarConfig(*c.make()), c.expected) << c.name;
}

// Two kinds of damage give two kinds of error. A tag of the wrong type, either the button states
// themselves or one entry in them, is a ParseError. An entry name that cannot be turned into an
// int gives the standard exceptions that std::stoi uses.
TEST(SidebarConfig, DamagedStatesAreRefused) {
    EXPECT_THROW(readSidebarConfig(*config(tags(std::make_unique<NBT::TagInt>("buttonStates", 1)))), ParseError);
    // Starts with a valid entry, so the refusal can only come from the int tag added after it.
    auto wrongChild = buttons({{"1", 1}});
    wrongChild->children.push_back(std::make_unique<NBT::TagInt>("2", 1));
    EXPECT_THROW(readSidebarConfig(*config(tags(std::move(wrongChild)))), ParseError);
    EXPECT_THROW(readSidebarConfig(*config(tags(buttons({{"abc", 1}})))), std::invalid_argument);
    // 99999999999 consists of digits only but is above 2147483647, the largest 32-bit int.
    EXPECT_THROW(readSidebarConfig(*config(tags(buttons({{"99999999999", 1}})))), std::out_of_range);
}
