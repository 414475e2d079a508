/*
 * Checks the length and alphabet of random strings, and that a hundred of them differ.
 */
#include "Util/Random.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(Random, LettersAndDigitsComeFromTheirTables) {
    const std::string letters = Util::randomLetters(400);
    ASSERT_EQ(letters.size(), 400u);
    EXPECT_EQ(letters.find_first_not_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos);
    // With equally likely letters, 400 draws practically always show more than 20 of the 26.
    EXPECT_GT(std::set<char>(letters.begin(), letters.end()).size(), 20u);
    EXPECT_EQ(Util::randomLetters(0), "");

    const std::string digits = Util::randomDigits();
    ASSERT_EQ(digits.size(), 10u);
    EXPECT_EQ(digits.find_first_not_of("0123456789"), std::string::npos);
}

TEST(Random, SessionsDoNotRepeat) {
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i)
        seen.insert(Util::randomLetters(16));
    // There are about 4e22 strings of 16 letters, so a repeat points to poor seeding.
    EXPECT_EQ(seen.size(), 100u);
}

} // namespace
