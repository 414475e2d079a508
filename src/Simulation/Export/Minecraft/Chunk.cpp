/*
 * Holds a chunk's blocks as a stack of 16-level sections, edits them by column, and converts the
 * chunk to and from an NBT tag tree. setBlocks and replaceLowest split a column's levels by
 * section and write palette positions at the places blockIndex gives. They take a section by its
 * position, level / 16, so they rely on a stack without gaps from the lowest section up, as the
 * constructor lays it. blockAt goes through sectionOf, which matches the section's Y and so also
 * serves chunks read by fromTag.
 */
#include "Simulation/Export/Minecraft/Chunk.h"

#include "Simulation/Export/Minecraft/BlockRegistry.h"
#include "Simulation/Export/Minecraft/FileNotImportable.h"
#include "Simulation/Export/Minecraft/TagReading.h"
#include "Util/Assert.h"

#include <algorithm>

namespace Simulation::Export::Minecraft {

namespace NBT = Util::Serialisation::NBT;

namespace {

std::unique_ptr<NBT::TagList> emptyList(const std::string& name, uint8_t elementType) {
    return std::make_unique<NBT::TagList>(std::vector<NBT::TagPtr>{}, name, elementType);
}

} // namespace

// A top of 383 gives 383 / 16 + 1 = 24 sections, with Y from −4 to 19. Their Y starts at −4
// whatever yPos is, while sectionOf counts from yPos, so the two agree only for a yPos of −4. The
// chunk keeps the registry's address, so the registry must outlive it.
Chunk::Chunk(const BlockRegistry& registry, int32_t xPos, int32_t yPos, int32_t zPos, int32_t top, RegionArena* arena)
    : registry(&registry), xPos(xPos), yPos(yPos), zPos(zPos), sections(ArenaAllocator<Section>(arena)),
      sectionCount(top / 16 + 1), top(top) {
    sections.reserve(size_t(sectionCount));
    for (int32_t k = 0; k < sectionCount; ++k)
        sections.emplace_back(int8_t(k - 4), registry, arena);
}

// Blocks run along x, then z (column.y), then level: column (3, 2) at level 37 gives 3 + 32 + 256
// × 5 = 1315. The check covers only the sum, so callers must keep x and z in 0 to 15 themselves.
int Chunk::blockIndex(glm::ivec2 column, int32_t level) {
    const int index = column.x + 16 * column.y + 256 * (level % 16);
    DH_REQUIRE(index >= 0 && index < BlockPalette::blockCount, "invalid index");
    return index;
}

// An unset range, −1 to −1, starts at level 0 and ends at −1, so nothing is written.
void Chunk::setBlocks(glm::ivec2 column, int32_t fromLevel, int32_t toLevel, int32_t id) {
    // A chunk read from a file may hold fewer sections than its top says.
    const int32_t last = std::min(toLevel, std::min(top, int32_t(sections.size()) * 16 - 1));
    // A section at a time: its palette is looked up once for the whole run.
    for (int32_t level = std::max(fromLevel, 0); level <= last;) {
        BlockPalette& blocks = sections[size_t(level / 16)].blocks;
        // level | 15 is the section's highest level, so levels 10 to 40 are written as 10 to 15,
        // 16 to 31 and 32 to 40.
        const int32_t end = std::min(last, level | 15);
        blocks.fillIndices();
        const int32_t position = blocks.indexOf(id);
        blocks.setRun(blockIndex(column, level), end - level + 1, position);
        level = end + 1;
    }
}

// Walks up the column with one flag, belowBears, carried across section borders, so a run that
// spans two sections still counts as one. With targets at 70 to 75 on a block outside notOn, only
// 70 changes. On a block in notOn the flag is false at 70 and each target keeps it false, so the
// whole run stays.
void Chunk::replaceLowest(glm::ivec2 column, int32_t targetId, int32_t replacementId, std::span<const int32_t> notOn) {
    const int32_t last = std::min(top, int32_t(sections.size()) * 16 - 1);
    // The column is checked once; the snow pass reads every level of it.
    const int columnIndex = blockIndex(column, 0);
    const auto bears = [&](int32_t id) { return std::find(notOn.begin(), notOn.end(), id) == notOn.end(); };
    // Whether the block below the level is one the replacement may lie on.
    bool belowBears = true;
    // The flag starts as true, so a run that begins at level 0, with nothing under it, is replaced
    // whatever notOn holds.
    for (int32_t bottom = 0; bottom <= last; bottom += 16) {
        BlockPalette& blocks = sections[size_t(bottom / 16)].blocks;
        const int32_t target = blocks.indexOf(targetId);
        const auto cover = [&](int index) {
            blocks.fillIndices();
            blocks.setPosition(index, blocks.indexOf(replacementId));
        };
        // A section that was never written is one block throughout, without
        // an index array: only its lowest level can change. The array is made
        // only where a block changes, since a tall world has over a hundred
        // such sections above every snow column.
        if (blocks.indexBytes() == 0) {
            // Without an index array each block stands at palette position 0, so this one
            // comparison settles the whole section.
            const bool isTarget = target == 0;
            if (belowBears && isTarget)
                cover(columnIndex);
            belowBears = !isTarget && bears(blocks.palette[0]);
            continue;
        }
        for (int32_t level = bottom; level <= std::min(last, bottom + 15); ++level) {
            const int index = columnIndex + BlockPalette::levelStride * (level - bottom);
            const bool isTarget = blocks.positionAt(index) == target;
            if (belowBears && isTarget)
                cover(index);
            // isTarget was read before the block changed, so a replaced block still counts as part
            // of its run and the target above it stays.
            belowBears = !isTarget && (notOn.empty() || bears(blocks.idAt(index)));
        }
    }
}

void Chunk::setBiome(const std::string& name) {
    for (auto& section : sections)
        section.biomes.set(name);
}

// Division rounds towards zero, so level −5 would land in section 0; levels below 0 are turned
// away first. Level 40 with a yPos of −4 gives position 2 and Y −2. That position is tried first,
// and the list is searched only when another section, or none, stands there.
const Section* Chunk::sectionOf(int32_t level) const {
    if (level < 0)
        return nullptr;
    const int y = yPos + level / 16;
    const size_t k = size_t(level / 16);
    if (k < sections.size() && sections[k].y == y)
        return &sections[k];
    for (const auto& section : sections)
        if (section.y == y)
            return &section;
    return nullptr;
}

int32_t Chunk::blockAt(glm::ivec2 column, int32_t level) const {
    // Without this check a level below 0 would read as air, since sectionOf finds no section for
    // it.
    DH_REQUIRE(level >= 0, "invalid level");
    const Section* section = sectionOf(level);
    return section ? section->blocks.idAt(blockIndex(column, level)) : BlockRegistry::airId;
}

// A chunk without sections counts as empty too.
bool Chunk::isEmpty() const {
    return std::all_of(sections.begin(), sections.end(), [](const Section& section) { return section.isEmpty(); });
}

// Sections already held count towards the limit, so it covers several section lists in one tag,
// and it is checked before a section is read.
void Chunk::readSections(const NBT::TagList& list, BlockRegistry& registry) {
    // An empty compound is one byte in the file but a few hundred in memory
    // and two kilobytes of sky light when written again; no world is taller
    // than this many sections.
    if (sections.size() + list.children.size() > maxSections)
        throw FileNotImportable("chunk holds more sections than a world is high");
    for (const auto& element : list.children)
        sections.push_back(Section::fromTag(*element, registry));
}

size_t Chunk::indexBytes() const {
    size_t bytes = 0;
    for (const auto& section : sections)
        bytes += section.blocks.indexBytes();
    return bytes;
}

// ChunkWriter writes these tags in the same order straight to bytes, so a tag added or moved here
// needs the same change there for the two to agree.
std::unique_ptr<NBT::TagCompound> Chunk::toTag() const {
    auto tag = std::make_unique<NBT::TagCompound>("");
    auto& children = tag->children;
    children.push_back(std::make_unique<NBT::TagInt>("xPos", xPos));
    children.push_back(std::make_unique<NBT::TagInt>("yPos", yPos));
    children.push_back(std::make_unique<NBT::TagInt>("zPos", zPos));
    children.push_back(std::make_unique<NBT::TagInt>("DataVersion", dataVersion));
    children.push_back(std::make_unique<NBT::TagLong>("InhabitedTime", inhabitedTime));
    children.push_back(std::make_unique<NBT::TagLong>("LastUpdate", lastUpdate));
    children.push_back(std::make_unique<NBT::TagByte>("isLightOn", lightOn ? 1 : 0));
    children.push_back(std::make_unique<NBT::TagString>("Status", status));
    children.push_back(heightmaps.toTag(Heightmaps::bitsFor(top)));

    auto structures = std::make_unique<NBT::TagCompound>("structures");
    structures->children.push_back(std::make_unique<NBT::TagCompound>("References"));
    structures->children.push_back(std::make_unique<NBT::TagCompound>("starts"));
    children.push_back(std::move(structures));

    std::vector<NBT::TagPtr> postProcessing;
    // Counted by the chunk's height, not by the sections held or written, so leaving out empty
    // sections doesn't shorten this list.
    for (int32_t i = 0; i < sectionCount; ++i)
        postProcessing.push_back(emptyList("", NBT::TagListId));
    children.push_back(std::make_unique<NBT::TagList>(std::move(postProcessing), "PostProcessing", NBT::TagListId));
    children.push_back(emptyList("block_entities", NBT::TagEndId));
    children.push_back(emptyList("fluid_ticks", NBT::TagEndId));
    children.push_back(emptyList("block_ticks", NBT::TagEndId));

    std::vector<NBT::TagPtr> sectionTags;
    sectionTags.reserve(sections.size());
    for (const auto& section : sections)
        if (!section.isEmpty())
            sectionTags.push_back(section.toTag());
    children.push_back(std::make_unique<NBT::TagList>(std::move(sectionTags), "sections", NBT::TagCompoundId));
    return tag;
}

// Tags may come in any order; names not listed here are skipped, and a missing one leaves the
// member's default. top stays 383 and sectionCount 24, whatever the tag holds.
Chunk Chunk::fromTag(const NBT::Tag& tag, BlockRegistry& registry) {
    const auto& compound = compoundOr(tag, "Wrong tag type for chunk");
    Chunk chunk(registry, 0, 0, 0, 383);
    // The constructor has just made 24 sections; left in place, they would count towards
    // maxSections and be found before those read.
    chunk.sections.clear();
    for (const auto& child : compound.children) {
        const std::string& name = child->name;
        if (name == "DataVersion")
            chunk.dataVersion = NBT::cast<NBT::TagInt>(*child).value;
        else if (name == "xPos")
            chunk.xPos = NBT::cast<NBT::TagInt>(*child).value;
        else if (name == "yPos")
            chunk.yPos = NBT::cast<NBT::TagInt>(*child).value;
        else if (name == "zPos")
            chunk.zPos = NBT::cast<NBT::TagInt>(*child).value;
        else if (name == "Status")
            chunk.status = NBT::cast<NBT::TagString>(*child).value;
        else if (name == "LastUpdate")
            chunk.lastUpdate = NBT::cast<NBT::TagLong>(*child).value;
        else if (name == "InhabitedTime")
            chunk.inhabitedTime = NBT::cast<NBT::TagLong>(*child).value;
        else if (name == "sections")
            chunk.readSections(NBT::cast<NBT::TagList>(*child), registry);
        else if (name == "Heightmaps")
            chunk.heightmaps = Heightmaps::fromTag(*child);
        else if (name == "isLightOn")
            chunk.lightOn = NBT::cast<NBT::TagByte>(*child).value != 0;
    }
    return chunk;
}

} // namespace Simulation::Export::Minecraft
