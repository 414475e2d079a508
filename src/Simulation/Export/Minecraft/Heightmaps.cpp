#include "Simulation/Export/Minecraft/Heightmaps.h"

#include "Simulation/Export/Minecraft/Packing.h"
#include "Simulation/Export/Minecraft/TagReading.h"

namespace Simulation::Export::Minecraft {

namespace NBT = Util::Serialisation::NBT;

std::unique_ptr<NBT::TagCompound> Heightmaps::toTag() const {
    auto tag = std::make_unique<NBT::TagCompound>("Heightmaps");
    for (size_t i = 0; i < names.size(); ++i)
        if (!maps[i].empty())
            tag->children.push_back(std::make_unique<NBT::TagLongArray>(names[i], packLongs(maps[i], bits)));
    return tag;
}

Heightmaps Heightmaps::fromTag(const NBT::Tag& tag) {
    Heightmaps heightmaps;
    for (const auto& child : compoundOr(tag, "Wrong tag type for height maps").children)
        for (size_t i = 0; i < names.size(); ++i)
            if (child->name == names[i])
                heightmaps.maps[i] = unpackLongs(NBT::cast<NBT::TagLongArray>(*child).value, bits);
    return heightmaps;
}

} // namespace Simulation::Export::Minecraft
