/*
 * Holds the biome names of a section and converts them to and from the "biomes" compound.
 * Positions are written and read only for two or more names, so a lone name stands for the whole
 * section.
 */
#include "Simulation/Export/Minecraft/BiomePalette.h"

#include "Simulation/Export/Minecraft/FileNotImportable.h"
#include "Simulation/Export/Minecraft/Packing.h"
#include "Simulation/Export/Minecraft/TagReading.h"
#include "Util/Serialisation/NBT/Lists.h"

namespace Simulation::Export::Minecraft {

namespace NBT = Util::Serialisation::NBT;

BiomePalette::BiomePalette(RegionArena* arena) : names({"jungle"}, ArenaAllocator<std::string>(arena)) {}

void BiomePalette::set(const std::string& name) {
    // In place: every section of a region is renamed, and a fresh list each
    // time would cost a heap block or two per section.
    names.resize(1);
    names[0] = name;
    // Positions left from a longer list would point past the single name.
    indices.clear();
}

std::unique_ptr<NBT::TagCompound> BiomePalette::toTag() const {
    auto tag = std::make_unique<NBT::TagCompound>("biomes");
    tag->children.push_back(NBT::fromStrings(std::vector<std::string>(names.begin(), names.end()), "palette"));
    if (names.size() >= 2)
        tag->children.push_back(std::make_unique<NBT::TagLongArray>("data", packLongs(indices, bitsFor(names.size()))));
    return tag;
}

BiomePalette BiomePalette::fromTag(const NBT::Tag& tag) {
    const auto& compound = compoundOr(tag, "Wrong tag type for biomes");
    BiomePalette biomes;
    for (const auto& child : compound.children)
        if (child->name == "palette") {
            const auto names = NBT::toStrings(NBT::cast<NBT::TagList>(*child));
            biomes.names.assign(names.begin(), names.end());
        }
    // Without a "palette" child the constructor's "jungle" is still here. With one name or none, a
    // "data" child is ignored.
    if (biomes.names.size() < 2)
        return biomes;
    // A second pass, because the width of an entry depends on the number of names, and "data" may
    // come before "palette".
    for (const auto& child : compound.children)
        if (child->name == "data")
            biomes.indices = unpackLongs(NBT::cast<NBT::TagLongArray>(*child).value, bitsFor(biomes.names.size()));
    // Whole bits can hold more than the palette does: two bits, enough for three names, can also
    // say 3.
    for (const int32_t position : biomes.indices)
        if (position < 0 || size_t(position) >= biomes.names.size())
            throw FileNotImportable("Biome palette position " + std::to_string(position) + " outside a palette of " +
                                    std::to_string(biomes.names.size()));
    return biomes;
}

} // namespace Simulation::Export::Minecraft
