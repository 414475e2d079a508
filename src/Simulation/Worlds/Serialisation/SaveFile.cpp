#include "Simulation/Worlds/Serialisation/SaveFile.h"

#include "Platform/Files/AtomicFile.h"
#include "Simulation/Worlds/Serialisation/Exception.h"
#include "Util/FileNotWritable.h"
#include "Util/Serialisation/NBT/Cast.h"
#include "Util/Serialisation/NBT/Parser.h"

#include <iostream>
#include <string_view>

namespace Simulation::Worlds::Serialisation {

namespace NBT = Util::Serialisation::NBT;

namespace {

// Both modes read the whole tree, so a duplicated or misplaced tag, or a file
// cut short anywhere, gets the same answer from the list of saves as from the
// load; the header read only passes over the layer arrays' bytes unread.
std::vector<NBT::TagPtr> readTopLevel(Util::Serialisation::FileStream& stream, ReadMode mode) {
    NBT::Parser parser;
    if (mode == ReadMode::HeaderOnly)
        parser.skipArraysInside = "worldData";
    return parser.readTags(stream);
}

const NBT::TagCompound* lastCompound(const NBT::TagCompound& parent, const std::string& name) {
    const NBT::TagCompound* found = nullptr;
    for (const auto& child : parent.children)
        if (child->name == name)
            found = &NBT::cast<NBT::TagCompound>(*child);
    return found;
}

bool hasChild(const NBT::TagCompound& parent, const std::string& name) {
    for (const auto& child : parent.children)
        if (child->name == name)
            return true;
    return false;
}

} // namespace

SaveFile SaveFile::setData(SaveData&& data) {
    SaveFile file;
    file.world = std::move(data);
    return file;
}

namespace {

// A save killed between making its temporary file and renaming it leaves the
// temporary behind; the next save in the folder clears them away. Saves are
// written one at a time (the save manager's lock, on the main thread), so no
// temporary found here belongs to a write still going on. Only files named as
// our own writes name them are taken, and the log says once which went.
void removeStrayTemporaries(const std::filesystem::path& path) {
    const auto folder = path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
    std::string removed;
    for (const auto& stray : Files::strayTemporariesOfKind(folder, path.extension().string())) {
        std::error_code failed;
        if (std::filesystem::remove(stray, failed))
            removed += (removed.empty() ? "" : ", ") + stray.filename().string();
    }
    if (!removed.empty())
        std::cerr << "saves that did not finish left temporary files in " << folder.string() << "; removed: "
                  << removed << std::endl;
}

} // namespace

void writeTagFile(const NBT::Tag& tag, const std::filesystem::path& path) {
    const auto buffer = tag.encoded();
    removeStrayTemporaries(path);
    try {
        Files::writeAtomically(path, std::string_view(reinterpret_cast<const char*>(buffer.data()), buffer.getSize()));
    } catch (const Files::WriteError& error) {
        throw FileNotWritable(path, error.reason());
    }
}

void SaveFile::write() const {
    std::vector<NBT::TagPtr> children;
    children.push_back(writeExtra(extra));
    if (scenario) {
        auto compound = writeScenario(*scenario);
        compound->name = "scenario";
        children.push_back(std::move(compound));
    }
    children.push_back(writeMeta(version));
    children.push_back(writeWorld(world));
    writeTagFile(NBT::TagCompound("root", std::move(children)), path);
}

SaveFile load(const std::filesystem::path& path, ReadMode mode, const Generators::MachineLimits& machine) {
    Util::Serialisation::FileStream stream(path);
    return load(stream, path, mode, machine);
}

SaveFile load(Util::Serialisation::FileStream& stream, const std::filesystem::path& path, ReadMode mode,
              const Generators::MachineLimits& machine) {
    const auto tags = readTopLevel(stream, mode);
    if (tags.size() != 1)
        throw FileNotLoadable(path, "Parsing save file failed: should be one root tag");
    const auto& root = NBT::cast<NBT::TagCompound>(*tags[0]);

    const NBT::TagCompound* world = &root;
    const NBT::TagCompound* extra = &root;
    const NBT::TagCompound* meta = nullptr;
    const NBT::TagCompound* scenario = nullptr;
    if (hasChild(root, "world")) {
        world = lastCompound(root, "world");
        extra = lastCompound(root, "extra");
        meta = lastCompound(root, "meta");
        scenario = lastCompound(root, "scenario");
    }
    Extra readExtras = extra ? readExtra(*extra) : Extra();
    SaveFile file = SaveFile::setData(readWorld(*world, mode, machine));
    file.extra = std::move(readExtras);
    if (meta)
        file.version = readVersion(*meta);
    if (scenario)
        file.scenario = readScenario(*scenario);
    return file;
}

void writeWorldFile(World& world, const std::filesystem::path& path, std::vector<NBT::TagPtr> tags) {
    auto compound = writeWorld(SaveData::fromWorld(world));
    for (auto& tag : tags)
        compound->children.push_back(std::move(tag));
    writeTagFile(*compound, path);
}

SaveData readWorldFile(const std::filesystem::path& path, const Generators::MachineLimits& machine) {
    Util::Serialisation::FileStream stream(path);
    const auto tags = readTopLevel(stream, ReadMode::Full);
    if (tags.size() != 1)
        throw Exception("Parsing savefile failed: should be one root tag");
    return readWorld(*tags[0], ReadMode::Full, machine);
}

} // namespace Simulation::Worlds::Serialisation
