/*
 * Converts a block's name and properties to and from a palette entry's compound, and hashes both
 * so that the registry can find equal states.
 */
#include "Simulation/Export/Minecraft/BlockState.h"

#include "Simulation/Export/Minecraft/TagReading.h"

#include <cstdint>
#include <functional>

namespace Simulation::Export::Minecraft {

namespace NBT = Util::Serialisation::NBT;

namespace {

// Depends on the order of its inputs, so a key and its value swapped generally hash differently.
void combine(uint64_t& seed, uint64_t hash) { seed ^= hash + 0x9e3779b9 + (seed << 6) + (seed >> 2); }

} // namespace

BlockState::BlockState(std::string name) : name(std::move(name)) {
    // Through this, because the parameter of the same name has already been moved from.
    if (this->name == "minecraft:water")
        properties.emplace("level", "0");
}

// Adds no "level": water given an empty map here differs from the water of the constructor above.
BlockState::BlockState(std::string name, std::map<std::string, std::string> properties)
    : name(std::move(name)), properties(std::move(properties)) {}

BlockState BlockState::fromTag(const NBT::Tag& tag) {
    BlockState state;
    // Other children are ignored, and a missing "Name" leaves the name empty. Of properties with
    // the same key the first is kept.
    for (const auto& child : compoundOr(tag, "Wrong tag type for block").children) {
        if (child->name == "Name")
            state.name = NBT::cast<NBT::TagString>(*child).value;
        else if (child->name == "Properties")
            for (const auto& property : NBT::cast<NBT::TagCompound>(*child).children)
                state.properties.emplace(property->name, NBT::cast<NBT::TagString>(*property).value);
    }
    return state;
}

std::unique_ptr<NBT::TagCompound> BlockState::toTag() const {
    auto tag = std::make_unique<NBT::TagCompound>("");
    tag->children.push_back(std::make_unique<NBT::TagString>("Name", name));
    // A block without properties is written without the "Properties" compound.
    if (!properties.empty()) {
        auto list = std::make_unique<NBT::TagCompound>("Properties");
        for (const auto& [key, value] : properties)
            list->children.push_back(std::make_unique<NBT::TagString>(key, value));
        tag->children.push_back(std::move(list));
    }
    return tag;
}

size_t BlockStateHash::operator()(const BlockState& state) const {
    const std::hash<std::string> hashText;
    uint64_t seed = 0;
    // The map runs in key order, so equal states hash alike however their properties were
    // inserted.
    for (const auto& [key, value] : state.properties) {
        combine(seed, hashText(key));
        combine(seed, hashText(value));
    }
    uint64_t hash = hashText(state.name);
    combine(hash, seed);
    return size_t(hash);
}

} // namespace Simulation::Export::Minecraft
