/*
 * Writes the small data pack that raises the overworld's height. Both JSON files are fixed text,
 * apart from the height spliced into the dimension type, and go through one helper that turns a
 * failed write into ExportFailed. The pack's folders are made before either file is written.
 */
#include "Simulation/Export/Minecraft/Datapacks.h"

#include "Platform/Files/Reason.h"
#include "Simulation/Export/Directory.h"
#include "Simulation/Export/ExportFailed.h"

#include <cerrno>
#include <fstream>
#include <string>

namespace Simulation::Export::Minecraft {

namespace {

// A two-number supported_formats is an inclusive range, so 18 to 18 accepts that format alone;
// pack_format has to lie inside it.
const char* const packMeta =
    "\n"
    "\t\t{\n"
    "\t\t\t\"pack\": {\n"
    "\t\t\t\"supported_formats\": [\n"
    "\t\t\t  18,\n"
    "\t\t\t  18\n"
    "\t\t\t],\n"
    "\t\t\t\t\"pack_format\": 18,\n"
    "\t\t\t\t\"description\": [\n"
    "\t\t\t\t\t{\n"
    "\t\t\t\t\t\t\"text\": \"Higher Heights\",\n"
    "\t\t\t\t\t\t\"color\": \"#6000ff\"\n"
    "\t\t\t\t\t},\n"
    "\t\t\t\t\t{\n"
    "\t\t\t\t\t\t\"text\": \"Higher Heights\",\n"
    "\t\t\t\t\t\t\"color\": \"#6000ff\"\n"
    "\t\t\t\t\t}\n"
    "\t\t\t\t]\n"
    "\t\t\t}\n"
    "\t\t}\n"
    "\t";

// The dimension type around its one varying line, "height".
const char* const dimensionTypeStart =
    "\n"
    "\t\t{\n"
    "\t\t  \"ambient_light\": 0,\n"
    "\t\t  \"bed_works\": true,\n"
    "\t\t  \"coordinate_scale\": 1,\n"
    "\t\t  \"effects\": \"minecraft:overworld\",\n"
    "\t\t  \"has_ceiling\": false,\n"
    "\t\t  \"has_raids\": true,\n"
    "\t\t  \"has_skylight\": true,\n"
    "\t";
// The game refuses a logical_height above height, so the fixed 384 relies on callers passing at
// least that much.
const char* const dimensionTypeEnd =
    "\n"
    "\t\t  \"infiniburn\": \"#minecraft:infiniburn_overworld\",\n"
    "\t\t  \"logical_height\": 384,\n"
    "\t\t  \"min_y\": -64,\n"
    "\t\t  \"monster_spawn_block_light_limit\": 0,\n"
    "\t\t  \"monster_spawn_light_level\": 0,\n"
    "\t\t  \"natural\": true,\n"
    "\t\t  \"piglin_safe\": false,\n"
    "\t\t  \"respawn_anchor_works\": false,\n"
    "\t\t  \"ultrawarm\": false\n"
    "\t\t}\n"
    "\t";

void writeText(const std::filesystem::path& path, const std::string& text) {
    // Cleared so that an error left by an earlier call is not given as the reason for this one.
    errno = 0;
    std::ofstream file(path, std::ios::out | std::ios::trunc);
    file << text;
    // Closing flushes the buffered text, so a full disk may show only here; the check has to come
    // after it. A failed open is caught there too.
    file.close();
    if (!file)
        throw ExportFailed("could not write " + path.string() + (errno ? ": " + Files::reasonFor(errno) : ""));
}

} // namespace

void writePackMeta(const std::filesystem::path& packFolder) { writeText(packFolder / "pack.mcmeta", packMeta); }

void writeDimensionType(const std::filesystem::path& folder, int height) {
    // A height of 400 with min_y at -64 puts the highest block at Y 335.
    writeText(folder / "overworld.json", std::string(dimensionTypeStart) + "\n  \"height\": " +
                                             std::to_string(height) + ",\n" + dimensionTypeEnd);
}

void writeHeightsDatapack(const std::filesystem::path& worldFolder, int height) {
    const std::filesystem::path pack = worldFolder / "datapacks" / "heights";
    const std::filesystem::path dimensionTypes = pack / "data" / "minecraft" / "dimension_type";
    ensureDirectory(pack);
    ensureDirectory(dimensionTypes);
    writePackMeta(pack);
    writeDimensionType(dimensionTypes, height);
}

} // namespace Simulation::Export::Minecraft
