/*
 * Converts one section between its palettes in memory and its NBT compound. Writing and reading
 * are not mirror images: sky light is written anew each time and ignored on reading, while block
 * light is written only when the section holds some.
 */
#include "Simulation/Export/Minecraft/Section.h"

#include "Simulation/Export/Minecraft/TagReading.h"

namespace Simulation::Export::Minecraft {

namespace NBT = Util::Serialisation::NBT;

Section::Section(int8_t y, const BlockRegistry& registry, RegionArena* arena)
    : y(y), blocks(registry, arena), biomes(arena) {}

std::unique_ptr<NBT::TagCompound> Section::toTag() const {
    auto tag = std::make_unique<NBT::TagCompound>("");
    tag->children.push_back(std::make_unique<NBT::TagByte>("Y", y));
    tag->children.push_back(blocks.toTag());
    tag->children.push_back(biomes.toTag());
    if (!blockLight.empty())
        tag->children.push_back(std::make_unique<NBT::TagByteArray>("BlockLight", std::vector<uint8_t>(blockLight)));
    // Half a byte a block: 4096 blocks take 2048 bytes, and each 0xFF holds two levels of 15.
    tag->children.push_back(std::make_unique<NBT::TagStaticByteArray<skyLightBytes>>("SkyLight", 0xFF));
    return tag;
}

Section Section::fromTag(const NBT::Tag& tag, BlockRegistry& registry) {
    const auto& compound = compoundOr(tag, "Wrong tag type for section");
    // Level 0 and empty block light stay when their tags are absent, and the palettes likewise
    // keep their constructed state.
    Section section(0, registry);
    for (const auto& child : compound.children) {
        if (child->name == "Y")
            section.y = NBT::cast<NBT::TagByte>(*child).value;
        else if (child->name == "block_states")
            section.blocks = BlockPalette::fromTag(*child, registry);
        else if (child->name == "biomes")
            section.biomes = BiomePalette::fromTag(*child);
        else if (child->name == "BlockLight")
            section.blockLight = NBT::cast<NBT::TagByteArray>(*child).value;
    }
    return section;
}

} // namespace Simulation::Export::Minecraft
