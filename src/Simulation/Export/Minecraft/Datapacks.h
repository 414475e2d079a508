#pragma once

#include <filesystem>

namespace Simulation::Export::Minecraft {

// The "heights" data pack that lets a world be taller than 384 blocks:
// "pack.mcmeta" and the overworld's dimension type of that height. A file that
// cannot be written is ExportFailed naming it, so an export never reports a
// world that would load at the default height.
void writeHeightsDatapack(const std::filesystem::path& worldFolder, int height);
void writePackMeta(const std::filesystem::path& packFolder);
void writeDimensionType(const std::filesystem::path& folder, int height);

} // namespace Simulation::Export::Minecraft
