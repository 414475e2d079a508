#pragma once

#include "Simulation/Export/Minecraft/BlockRegistry.h"
#include "Simulation/Export/Minecraft/Region.h"
#include "Util/Serialisation/Buffer.h"
#include "Util/Serialisation/NBT/Cast.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <utility>

// The blocks of an exported Minecraft world as its region files hold them,
// read back by the game's own region reader, by block column and level
// (level 0 is the lowest block, Y -64).
namespace ExportedBlocksSupport {

class ExportedBlocks {
public:
    explicit ExportedBlocks(const std::filesystem::path& worldFolder) {
        for (const auto& entry : std::filesystem::directory_iterator(worldFolder / "region")) {
            int x = 0, z = 0;
            if (std::sscanf(entry.path().filename().string().c_str(), "r.%d.%d.mca", &x, &z) != 2)
                continue;
            Util::Serialisation::Buffer file(entry.path());
            regions.emplace(std::pair{x, z}, Simulation::Export::Minecraft::Region::read(registry, file));
        }
        EXPECT_FALSE(regions.empty()) << "no region files in " << worldFolder;
        // A chunk holds a list to post-process per section of the world's height.
        for (const auto& [place, region] : regions)
            for (const auto& [inRegion, tree] : region.chunkTags)
                for (const auto& child : tree->children)
                    if (child->name == "PostProcessing" && highest < 0)
                        highest = int(Util::Serialisation::NBT::cast<Util::Serialisation::NBT::TagList>(*child)
                                          .children.size()) * 16 - 1;
    }

    // "minecraft:air" where no region or chunk level holds the block.
    const std::string& nameAt(glm::ivec2 column, int level) const {
        static const std::string air = "minecraft:air";
        const glm::ivec2 region{floorDiv(column.x), floorDiv(column.y)};
        const auto found = regions.find({region.x, region.y});
        if (found == regions.end() || level < 0)
            return air;
        const glm::ivec2 local = column - region * 512;
        const auto& chunk = found->second.chunkAt(local.x / 16, local.y / 16);
        return registry.getState(chunk.blockAt(local % 16, level)).name;
    }

    // Each region read, by its coordinates, with every stored chunk's tree.
    const std::map<std::pair<int, int>, Simulation::Export::Minecraft::Region>& all() const { return regions; }

    // The highest level of the world.
    int top() const { return highest; }

private:
    static int floorDiv(int value) { return value >= 0 ? value / 512 : -((-value + 511) / 512); }

    Simulation::Export::Minecraft::BlockRegistry registry;
    std::map<std::pair<int, int>, Simulation::Export::Minecraft::Region> regions;
    int highest = -1;
};

} // namespace ExportedBlocksSupport
