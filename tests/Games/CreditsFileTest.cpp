/*
 * Parses small in-memory credits texts with readCredits and compares the returned blocks, in
 * order, with the expected ones. A block is a heading line and the lines up to the next blank
 * line, joined by line feeds without a final one.
 */
#include "Games/Components/Credits/CreditsFile.h"

#include <gtest/gtest.h>

#include <sstream>

using Games::Components::Credits::CreditsBlock;
using Games::Components::Credits::readCredits;

namespace {

// One text and the blocks it must give; an empty list means that no heading was found.
struct CreditsCase {
    const char* name;
    std::string text;
    std::vector<CreditsBlock> expected;
};

class CreditsFile : public ::testing::TestWithParam<CreditsCase> {};

TEST_P(CreditsFile, GivesOneEntryPerHeadedBlockInFileOrder) {
    std::istringstream in(GetParam().text);
    EXPECT_EQ(readCredits(in), GetParam().expected);
}

// GoogleTest takes each case's name as the test's suffix, so names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, CreditsFile,
    ::testing::Values(
        CreditsCase{"RunsOfBlankLines", "\n\nArt\nAnna\nBo\n\n\n\nSound\nCai\n\n", {{"Art", "Anna\nBo"}, {"Sound", "Cai"}}},
        CreditsCase{"NoFinalLineFeed", "Art\nAnna\n\nSound\nCai", {{"Art", "Anna"}, {"Sound", "Cai"}}},
        CreditsCase{"WhiteSpaceOnlyLinesSeparate", "Art\nAnna\n \t \v\f\nSound\n  Cai  \n",
                    {{"Art", "Anna"}, {"Sound", "  Cai  "}}},
        CreditsCase{"WindowsLineEnds", "Art\r\nAnna\r\nBo\r\n\r\nSound\r\nCai\r\n",
                    {{"Art", "Anna\nBo"}, {"Sound", "Cai"}}},
        CreditsCase{"HeadingWithoutNames", "Thanks\n\nArt\nAnna\n", {{"Thanks", ""}, {"Art", "Anna"}}},
        CreditsCase{"NonAsciiByteIsNeverBlank", "Art\n\xC3\xA9\n\xA0\nBo\n", {{"Art", "\xC3\xA9\n\xA0\nBo"}}},
        CreditsCase{"EmptyFile", "", {}},
        CreditsCase{"BlankOnly", "\n \n\t\r\n", {}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
