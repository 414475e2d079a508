/*
 * Builds the contents of level.dat as an NBT tree, writes it to a buffer and compresses that. Each
 * compound takes over its children by move, so nested parts are built from the inside out. Apart
 * from the world's name, the spawn height and the time of writing, the values are fixed.
 */
#include "Simulation/Export/Minecraft/LevelData.h"

#include "Util/Serialisation/Compression.h"
#include "Util/Serialisation/NBT/Lists.h"
#include "Util/Serialisation/NBT/Tags.h"

#include <chrono>

namespace Simulation::Export::Minecraft {

namespace NBT = Util::Serialisation::NBT;

namespace {

using Children = std::vector<NBT::TagPtr>;

// Returns the base pointer whatever the tag type, so differing tags can go into one child list.
template <typename T, typename... Args>
NBT::TagPtr make(Args&&... args) {
    return std::make_unique<T>(std::forward<Args>(args)...);
}

NBT::TagPtr compound(const std::string& name, Children children) {
    return std::make_unique<NBT::TagCompound>(name, std::move(children));
}

// make_unique cannot take a braced list of move-only tags, so lists of
// children are gathered here.
template <typename... Tags>
Children children(Tags&&... tags) {
    Children list;
    (list.push_back(std::forward<Tags>(tags)), ...);
    return list;
}

// A flat generator without layers makes empty chunks, so ground appears only where the region
// files hold it.
NBT::TagPtr worldGenSettings() {
    // An empty list has no element to show its type, so the element id is passed along.
    auto settings = compound("settings", children(make<NBT::TagList>(Children{}, "layers", NBT::TagCompoundId),
                                                  make<NBT::TagList>(Children{}, "structure_overrides", NBT::TagStringId),
                                                  make<NBT::TagString>("biome", "minecraft:plains"),
                                                  make<NBT::TagByte>("features", 0), make<NBT::TagByte>("lakes", 0)));
    auto generator = compound("generator", children(make<NBT::TagString>("type", "minecraft:flat"), std::move(settings)));
    auto overworld = compound("minecraft:overworld",
                              children(make<NBT::TagString>("type", "minecraft:overworld"), std::move(generator)));
    return compound("WorldGenSettings",
                    children(make<NBT::TagByte>("bonus_chest", 0), make<NBT::TagLong>("seed", 13),
                             make<NBT::TagByte>("generate_features", 1),
                             compound("dimensions", children(std::move(overworld)))));
}

// Id is the data version of the release in Name and equals DataVersion in the data compound; the
// three have to change together.
NBT::TagPtr version() {
    return compound("Version", children(make<NBT::TagByte>("Snapshot", 0), make<NBT::TagString>("Series", "main"),
                                        make<NBT::TagString>("Name", "1.20.2"), make<NBT::TagInt>("Id", 3578)));
}

// The heights pack is in neither list; the game enables a pack it finds in the world's folder
// unless Disabled names it.
NBT::TagPtr dataPacks() {
    return compound("DataPacks", children(NBT::fromStrings({"vanilla"}, "Enabled"), NBT::fromStrings({}, "Disabled")));
}

// LastPlayed is kept in this unit. The clock makes two exports of one world differ in their bytes.
int64_t millisecondsSince1970() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// spawnY is a Y coordinate, not a level counted from 0: the exporter passes level 100 as 36. X and
// Z are 0 because the output is centred on that column. With initialized at 1 the game keeps this
// spawn instead of choosing its own.
NBT::TagPtr data(const LevelInfo& info) {
    return compound(
        "Data",
        children(make<NBT::TagInt>("WanderingTraderSpawnChance", 50), make<NBT::TagDouble>("BorderCenterZ", 0.0),
                 make<NBT::TagByte>("Difficulty", 0), make<NBT::TagLong>("BorderSizeLerpTime", 0),
                 make<NBT::TagByte>("raining", 0), make<NBT::TagLong>("Time", 0), make<NBT::TagInt>("GameType", 3),
                 make<NBT::TagDouble>("BorderCenterX", 0.0), make<NBT::TagDouble>("BorderDamagePerBlock", 0.2),
                 make<NBT::TagDouble>("BorderWarningBlocks", 5.0), worldGenSettings(), version(),
                 make<NBT::TagLong>("DayTime", 6000), make<NBT::TagByte>("initialized", 1),
                 make<NBT::TagByte>("allowCommands", 1), make<NBT::TagInt>("WanderingTraderSpawnDelay", 16800),
                 make<NBT::TagInt>("DataVersion", 3578), make<NBT::TagString>("LevelName", info.name),
                 make<NBT::TagByte>("MapFeatures", 0), make<NBT::TagByte>("thundering", 0),
                 make<NBT::TagLong>("RandomSeed", 13), make<NBT::TagInt>("SpawnX", 0),
                 make<NBT::TagInt>("SpawnY", info.spawnY), make<NBT::TagInt>("SpawnZ", 0),
                 make<NBT::TagInt>("version", 19133), make<NBT::TagLong>("LastPlayed", millisecondsSince1970()),
                 make<NBT::TagByte>("WasModded", 0), dataPacks()));
}

} // namespace

Util::Serialisation::Buffer writeLevelData(const LevelInfo& info) {
    NBT::TagCompound root("", children(data(info)));
    Util::Serialisation::Buffer tree(4096);
    root.write(tree);
    // The game reads level.dat as gzip-compressed NBT, so plain tag bytes would not do.
    return Util::Serialisation::gzip(tree);
}

} // namespace Simulation::Export::Minecraft
