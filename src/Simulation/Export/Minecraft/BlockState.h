#pragma once

#include "Util/Serialisation/NBT/Tags.h"

#include <cstddef>
#include <map>
#include <memory>
#include <string>

namespace Simulation::Export::Minecraft {

// A namespaced block name with its properties, as a palette entry of the
// exported world stores it.
struct BlockState {
    BlockState() = default;
    // Water is always still water at full height, so the bare name already
    // carries "level" = "0".
    explicit BlockState(std::string name);
    BlockState(std::string name, std::map<std::string, std::string> properties);

    // "Wrong tag type for block" when the tag is not a compound.
    static BlockState fromTag(const Util::Serialisation::NBT::Tag& tag);
    std::unique_ptr<Util::Serialisation::NBT::TagCompound> toTag() const;

    bool operator==(const BlockState& other) const = default;

    std::string name;
    std::map<std::string, std::string> properties;
};

struct BlockStateHash {
    size_t operator()(const BlockState& state) const;
};

} // namespace Simulation::Export::Minecraft
