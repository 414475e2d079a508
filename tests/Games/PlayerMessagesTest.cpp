// What the player reads when one of their files cannot be written or read:
// the cause in plain words (a full disk said as such), no C++ class names,
// the file named once, and a save name too long for the disk refused before
// anything is written.
#include "Games/Components/Serialisation/Manager.h"
#include "Platform/Kit/ImageIo.h"
#include "Platform/Kit/Surface.h"
#include "Simulation/Worlds/Serialisation/Extra.h"
#include "Simulation/Worlds/Serialisation/SaveFile.h"
#include "Simulation/Worlds/Serialisation/SaveSupport.h"
#include "Simulation/Worlds/Serialisation/WorldRecord.h"
#include "Support/SmallDisk.h"
#include "Support/TempFolder.h"
#include "Util/Config.h"
#include "Util/Serialisation/NBT/Cast.h"
#include "Util/Serialisation/NBT/Tags.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace NBT = Util::Serialisation::NBT;
namespace Saves = Simulation::Worlds::Serialisation;
using Games::Components::Serialisation::Manager;

size_t countOf(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); !part.empty() && at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// Takes every byte the disk has left.
void fill(const fs::path& folder) {
    std::ofstream filler(folder / "filler", std::ios::binary);
    const std::vector<char> block(4096, 'f');
    while (filler.write(block.data(), std::streamsize(block.size())) && filler.flush()) {
    }
}

// The message of whatever the action throws; empty when it throws nothing.
std::string messageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& failure) {
        return failure.what();
    }
    return "";
}

std::string saveOnFullDisk(const fs::path& disk) {
    fill(disk);
    std::vector<uint8_t> bytes(256 * 1024, 'w');
    std::vector<NBT::TagPtr> children;
    children.push_back(std::make_unique<NBT::TagByteArray>("land", std::move(bytes)));
    return messageOf([&] { Saves::writeTagFile(NBT::TagCompound("root", std::move(children)), disk / "Vale.dhs"); });
}

std::string heightMapOnFullDisk(const fs::path& disk) {
    fill(disk);
    // Noise, so the encoder cannot squeeze it below the disk's size.
    Kit::Surface16u surface(256, 256, false);
    std::mt19937 noise(7);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            for (int c = 0; c < 3; ++c)
                surface.getData(x, y)[c] = uint16_t(noise());
    return messageOf([&] { Kit::writeImage(disk / "heights.png", surface); });
}

std::string settingsOnFullDisk(const fs::path& disk) {
    const char* before = std::getenv("XDG_DATA_HOME");
    const std::string previous = before ? before : "";
    setenv("XDG_DATA_HOME", disk.c_str(), 1);
    std::string said;
    {
        auto config = std::make_unique<Util::Config>();
        config->saveNow();
        fill(disk);
        testing::internal::CaptureStderr();
        config->setInt("fullscreen", 0);
        config->saveNow();
        config.reset();
        said = testing::internal::GetCapturedStderr();
    }
    if (before)
        setenv("XDG_DATA_HOME", previous.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    return said;
}

// A save whose format version is text where a number belongs.
std::string versionAsText(const fs::path& folder) {
    auto meta = Saves::writeMeta(1);
    for (auto& child : meta->children)
        if (child->name == "version")
            child = std::make_unique<NBT::TagString>("version", "1");
    std::vector<NBT::TagPtr> children;
    children.push_back(Saves::writeExtra({}));
    children.push_back(std::move(meta));
    children.push_back(Saves::writeWorld(SaveSupport::sampleRecord({2, 2})));
    const fs::path path = folder / "Vale.dhs";
    Saves::writeTagFile(NBT::TagCompound("root", std::move(children)), path);
    return messageOf([&] { Saves::load(path, Saves::ReadMode::HeaderOnly); });
}

struct MessageCase {
    const char* name;
    bool needsSmallDisk;
    std::function<std::string(const fs::path&)> message;
    std::vector<std::string> says;
    // The file's own name, which the text gives once.
    std::string file;
};

TEST(PlayerMessages, SayTheCauseInPlainWordsAndNameTheFileOnce) {
    const std::string tooLong(240, 'a');
    const MessageCase cases[] = {
        {"a save on a full disk", true, saveOnFullDisk, {"could not be written", "the disk is full"}, "Vale.dhs"},
        {"a height map on a full disk", true, heightMapOnFullDisk, {"could not write", "the disk is full"},
         "heights.png"},
        {"the settings on a full disk", true, settingsOnFullDisk, {"could not save the settings", "the disk is full"},
         "config.json"},
        {"a save whose version is text", false, versionAsText, {"Expected version to be a whole number, not text"}, ""},
        {"a save name longer than the disk holds", false,
         [&](const fs::path&) { return messageOf([&] { Manager::checkSaveName(tooLong); }); },
         {"The save name is too long", "240 bytes", "up to 239"}, ""},
        // Three bytes a character: 82 of them are fewer than the box's 120
        // characters, but more bytes than the disk holds.
        {"a save name of Chinese characters", false,
         [](const fs::path&) {
             std::string name;
             for (int i = 0; i < 82; ++i)
                 name += "界";
             return messageOf([&] { Manager::checkSaveName(name); });
         },
         {"The save name is too long", "246 bytes"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<SmallDisk> disk;
        TempFolder folder;
        if (c.needsSmallDisk) {
            disk.emplace(64 * 1024);
            if (!disk->mounted()) {
                std::fprintf(stderr, "%s: skipped, %s\n", c.name, disk->reason.c_str());
                continue;
            }
        }
        const std::string text = c.message(disk ? disk->path() : folder.path());
        std::fprintf(stderr, "%s: %s\n", c.name, text.c_str());
        for (const auto& part : c.says)
            EXPECT_NE(text.find(part), std::string::npos) << text;
        for (const char* systemText : {"::", "No space left", "Write Error", "File name too long"})
            EXPECT_EQ(text.find(systemText), std::string::npos) << systemText << " in " << text;
        if (!c.file.empty())
            EXPECT_EQ(countOf(text, c.file), 1u) << text;
    }
}

// The limit the name box applies is the file system's own: the longest name
// it lets through is written, one byte more would fail at the write.
TEST(PlayerMessages, TheSaveNameLimitIsWhereTheDiskRefuses) {
    TempFolder folder;
    const std::string longest(239, 'a');
    EXPECT_NO_THROW(Manager::checkSaveName(longest));
    EXPECT_EQ(Manager::saveNameProblem(longest), "");
    EXPECT_NO_THROW(Saves::writeTagFile(NBT::TagCompound("root"), folder / (longest + ".dhs")));
    EXPECT_TRUE(fs::exists(folder / (longest + ".dhs")));

    const std::string oneMore(240, 'a');
    EXPECT_NE(Manager::saveNameProblem(oneMore), "");
    const std::string refused = messageOf([&] { Saves::writeTagFile(NBT::TagCompound("root"), folder / (oneMore + ".dhs")); });
    EXPECT_NE(refused.find("the name is too long for the file system"), std::string::npos) << refused;
    // Typing has not begun: the empty box says nothing yet.
    EXPECT_EQ(Manager::saveNameProblem(""), "");
}

} // namespace
