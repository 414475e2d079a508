#pragma once

#include "Support/TempFolder.h"
#include "Support/ToolRun.h"
#include "Util/Serialisation/NBT/Tag.h"

#include <filesystem>

// What an independent reader (npm prismarine-nbt) makes of a written tag, as
// JSON.
inline ToolRun::Outcome readIndependently(const Util::Serialisation::NBT::Tag& tag, const TempFolder& folder) {
    const auto file = folder.path() / "written.nbt";
    tag.saveFile(file);
    const std::filesystem::path root = std::filesystem::path(DURNHOLT_SOURCE_ASSETS) / "..";
    return ToolRun::run({"node", (root / "tests/Games/read_nbt.js").string(), file.string()},
                        {"NODE_PATH=" + (root / "third_party/node_modules").string()});
}
