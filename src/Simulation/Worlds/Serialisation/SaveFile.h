#pragma once

#include "Simulation/Worlds/Serialisation/Extra.h"
#include "Simulation/Worlds/Serialisation/SaveData.h"
#include "Simulation/Worlds/Serialisation/ScenarioDescription.h"
#include "Simulation/Worlds/Serialisation/WorldRecord.h"
#include "Util/Serialisation/FileStream.h"

#include <filesystem>
#include <optional>

namespace Simulation::Worlds::Serialisation {

// One ".dhs" file: thumbnail and camera flight, an optional scenario, the
// format version and the world.
class SaveFile {
public:
    static constexpr std::int32_t currentVersion = 1;

    // A file of the world alone, version 1, nothing else.
    static SaveFile setData(SaveData&& data);

    // Replaces the file at `path` whole or not at all: a failed or short
    // write leaves the old save as it was. FileNotLoadable with the reason.
    void write() const;

    std::filesystem::path path;
    std::int32_t version = currentVersion;
    Extra extra;
    std::optional<ScenarioDescription> scenario;
    SaveData world;
};

// The file at `path`; HeaderOnly reads the same tree but passes over the
// layer arrays' bytes, so lists of saves decode only what they show and
// refuse what the load would refuse for its structure. A full read refuses
// a world this machine cannot make before it decodes a layer (see
// readWorld); the game passes MachineLimits::ofThisMachine().
SaveFile load(const std::filesystem::path& path, ReadMode mode = ReadMode::Full,
              const Generators::MachineLimits& machine = {});
// The same from bytes already open; `path` names them in errors.
SaveFile load(Util::Serialisation::FileStream& stream, const std::filesystem::path& path, ReadMode mode,
              const Generators::MachineLimits& machine = {});

// A file of a world compound alone (the developer world page), with the tags
// given appended to it; replaced whole or not at all like a save.
void writeWorldFile(World& world, const std::filesystem::path& path,
                    std::vector<Util::Serialisation::NBT::TagPtr> tags = {});
SaveData readWorldFile(const std::filesystem::path& path, const Generators::MachineLimits& machine = {});

// The file's bytes are the named tag's; shared by both writers.
void writeTagFile(const Util::Serialisation::NBT::Tag& tag, const std::filesystem::path& path);

} // namespace Simulation::Worlds::Serialisation
