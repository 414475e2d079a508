/*
 * Pins the exact texts of the exception classes and their common base, so a handler for Exception
 * catches them all with the message unchanged. The path kept by FileNotLoadable is checked
 * separately from its message, including one with a non-ASCII letter.
 */
#include "Util/Exception.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

TEST(Exception, FileNotLoadableFormatsPathAndReasonAndKeepsThePath) {
    const FileNotLoadable error("D:/x/a.nbt", "could not open");
    EXPECT_STREQ(error.what(), "D:/x/a.nbt could not be loaded: could not open");
    EXPECT_EQ(error.path, "D:/x/a.nbt");
}

TEST(Exception, NonAsciiPathIsUtf8InMessageAndPath) {
    const std::filesystem::path path(u8"/home/jörg/weltkarte.dhs");
    const FileNotLoadable error(path, "bad");
    // The letter ö is the two bytes C3 B6 in UTF-8. The second escape ends before the r because r
    // is not a hexadecimal digit.
    EXPECT_EQ(error.path, "/home/j\xc3\xb6rg/weltkarte.dhs");
    EXPECT_EQ(std::string(error.what()), "/home/j\xc3\xb6rg/weltkarte.dhs could not be loaded: bad");
}

TEST(Exception, EveryClassCarriesItsMessageAndIsCaughtAsException) {
    const std::vector<std::pair<std::function<void()>, std::string>> cases{
        {[] { throw Exception("plain"); }, "plain"},
        {[] { throw ParseError("parse"); }, "parse"},
        {[] { throw ObjectNotFound("class Simulation::Worlds::World"); }, "Could not get class Simulation::Worlds::World"},
        {[] { throw Util::Serialisation::Exception("serial"); }, "serial"},
        {[] { throw Util::Serialisation::CompressionException(); }, "could not compress"},
        {[] { throw Util::Serialisation::DecompressionException(); }, "could not decompress"},
        {[] { throw Util::Serialisation::NBT::ParseError("nbt"); }, "nbt"},
    };
    // Catching by reference to the base keeps the thrown object whole, so what() gives the derived
    // class's text. A class that did not derive from Exception would pass this handler by and fail
    // the test.
    for (const auto& [thrower, message] : cases) {
        try {
            thrower();
            ADD_FAILURE() << "nothing thrown for " << message;
        } catch (const Exception& caught) {
            EXPECT_EQ(std::string(caught.what()), message);
        }
    }
}

} // namespace
