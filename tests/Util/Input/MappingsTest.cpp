#include "Util/Input/Mappings.h"

#include "Support/TempFolder.h"
#include "Util/Exception.h"
#include "Util/Serialisation/NBT/Lists.h"
#include "Util/Serialisation/NBT/Tags.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace {

namespace NBT = Util::Serialisation::NBT;
using Util::Input::Action;
using Util::Input::Combination;
using Util::Input::MappingTable;

// Builds an input_mappings.nbt root from (action, codes) pairs; a negative
// action leaves the "action" field out.
NBT::TagCompound fileWith(const std::vector<std::pair<int, std::set<int>>>& entries) {
    std::vector<NBT::TagPtr> list;
    for (const auto& [action, codes] : entries) {
        std::vector<NBT::TagPtr> fields;
        if (action >= 0)
            fields.push_back(std::make_unique<NBT::TagInt>("action", action));
        fields.push_back(NBT::fromIntSet(codes, "combination"));
        list.push_back(std::make_unique<NBT::TagCompound>("", std::move(fields)));
    }
    std::vector<NBT::TagPtr> children;
    children.push_back(std::make_unique<NBT::TagList>(std::move(list), "mappings", NBT::TagCompoundId));
    return NBT::TagCompound("root", std::move(children));
}

TEST(InputMappings, DefaultTableHas37ActionsWithout33) {
    const auto& table = Util::Input::defaultMappings();
    EXPECT_EQ(table.size(), 37u);
    EXPECT_FALSE(table.count(static_cast<Action>(33)));
    EXPECT_EQ(table.at(Action::CameraPitchUp), (Combination{306, 119}));
    EXPECT_EQ(table.at(Action::BrushIncrease), (Combination{304, 120}));
    EXPECT_EQ(table.at(Action::IncreaseErosionSpeed), Combination{46});
}

TEST(InputMappings, FileEntriesOverrideDefaultsAndTheFirstOfAnActionWins) {
    TempFolder folder;
    const auto file = folder / "input_mappings.nbt";
    fileWith({{13, {105}}, {13, {1, 2}}, {-1, {7}}, {99, {8}}}).saveFile(file);

    const auto table = Util::Input::loadMappings(file);
    EXPECT_EQ(table.at(Action::CameraPanUp1), Combination{105});
    EXPECT_EQ(table.at(static_cast<Action>(99)), Combination{8}); // kept and written back
    EXPECT_EQ(table.size(), 38u);
    for (const auto& [action, combination] : Util::Input::defaultMappings())
        if (action != Action::CameraPanUp1)
            EXPECT_EQ(table.at(action), combination);
}

TEST(InputMappings, DamagedFilesFallBackToTheDefaultsAndStayOnDisk) {
    const std::vector<std::pair<const char*, std::function<void(const std::filesystem::path&)>>> damages{
        {"no mappings child", [](const auto& file) { NBT::TagCompound("root").saveFile(file); }},
        {"root not a compound", [](const auto& file) { NBT::TagInt("root", 3).saveFile(file); }},
        {"garbage bytes", [](const auto& file) { std::ofstream(file, std::ios::binary) << "\x0a\x00\x04roo"; }},
    };
    for (const auto& [name, damage] : damages) {
        TempFolder folder;
        const auto file = folder / "input_mappings.nbt";
        damage(file);
        const auto before = std::filesystem::file_size(file);
        EXPECT_EQ(Util::Input::loadMappings(file), Util::Input::defaultMappings()) << name;
        EXPECT_EQ(std::filesystem::file_size(file), before) << name;
    }
}

TEST(InputMappings, SavedTableReadsBackEqual) {
    TempFolder folder;
    const auto file = folder / "input_mappings.nbt";
    MappingTable table = Util::Input::defaultMappings();
    table[Action::CameraRotateLeft] = Combination{113, 306};
    Util::Input::saveMappings(table, file);
    EXPECT_EQ(Util::Input::loadMappings(file), table);
}

TEST(InputMappings, SavingWhereNoFileCanBeWrittenThrows) {
    TempFolder folder;
    EXPECT_THROW(Util::Input::saveMappings(Util::Input::defaultMappings(), folder / "missing" / "x.nbt"),
                 FileNotLoadable);
}

} // namespace
