// Writes the "default" Minecraft export theme: "config.nbt" from its text
// source (tools/minecraft/theme.txt, described at its top) and the tree and
// shrub shapes as version 2 schematic files, drawn here from simple rules.
//
// Usage: generate_minecraft_theme <theme.txt> <theme folder>
#include "Util/Serialisation/Compression.h"
#include "Util/Serialisation/NBT/Tags.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace {

namespace NBT = Util::Serialisation::NBT;
namespace fs = std::filesystem;

using Position = std::tuple<int, int, int>; // x, y, z from the plant's root

// A plant's blocks by position; later blocks replace earlier ones.
class Shape {
public:
    // Overwrites whatever is at the position, so a block placed this way wins over one drawn
    // earlier.
    void set(int x, int y, int z, const std::string& state) { blocks[{x, y, z}] = state; }
    // Keeps a block that is already there. Crowns go through this call, so leaves drawn after the
    // trunk fill in around the logs instead of replacing them.
    void setIfEmpty(int x, int y, int z, const std::string& state) { blocks.try_emplace({x, y, z}, state); }
    // Fills y = 0 to height - 1: a trunk of 5 has its top log at y = 4, and the first free cell
    // above it is y = 5.
    void trunk(int height, const std::string& log, int x = 0, int z = 0) {
        for (int y = 0; y < height; ++y)
            set(x, y, z, log);
    }
    // Leaves in a ball around a centre, the corners trimmed.
    void ball(int cx, int cy, int cz, float radius, const std::string& leaves) {
        // The loops cover a box rounded up to whole blocks, and the distance test trims it. With
        // radius 2.5 the limit is 6.75: offset (2, 1, 1) gives 6 and is kept, (2, 2, 0) gives 8
        // and is dropped.
        const int r = int(std::ceil(radius));
        for (int x = -r; x <= r; ++x)
            for (int y = -r; y <= r; ++y)
                for (int z = -r; z <= r; ++z)
                    if (float(x * x + y * y + z * z) <= radius * radius + 0.5f)
                        setIfEmpty(cx + x, cy + y, cz + z, leaves);
    }
    // One flat layer of leaves that leaves logs in place. Radius 1 has the limit 1.25 and gives a
    // plus; radius 1.5 has the limit 2.5 and gives a full 3 x 3 square, whose corners are at 2.
    void disc(int cx, int cy, int cz, float radius, const std::string& leaves) {
        const int r = int(std::ceil(radius));
        for (int x = -r; x <= r; ++x)
            for (int z = -r; z <= r; ++z)
                if (float(x * x + z * z) <= radius * radius + 0.25f)
                    setIfEmpty(cx + x, cy, cz + z, leaves);
    }
    // Holds at most one state per position. A position without an entry becomes air when
    // writeSchematic fills the bounding box.
    std::map<Position, std::string> blocks;
};

// persistent=true keeps Minecraft from decaying the leaves, so the fixed distance=1 need not match
// how far a leaf really is from a log.
std::string leaves(const std::string& wood) { return "minecraft:" + wood + "_leaves[distance=1,persistent=true,waterlogged=false]"; }
std::string log(const std::string& wood) { return "minecraft:" + wood + "_log[axis=y]"; }

// The crown is centred on the top log, so it wraps the upper trunk and rises above it. Height 5
// with crown 2.5 gives logs at y = 0 to 4 and leaves from y = 2 to 6.
Shape broadleaf(const std::string& wood, int height, float crown) {
    Shape shape;
    shape.trunk(height, log(wood));
    shape.ball(0, height - 1, 0, crown, leaves(wood));
    return shape;
}

Shape spruce() {
    Shape shape;
    shape.trunk(9, log("spruce"));
    // Odd layers are wide and even ones narrow, which makes the tiers. From y = 3 up the radii are
    // 2.8, 1.5, 2.0, 1.0, 1.2, 0.5 and 0.4. At y = 8 the disc covers only the trunk cell and adds
    // nothing; at y = 9, above the last log, it is a single leaf.
    for (int y = 3; y <= 9; ++y)
        shape.disc(0, y, 0, y % 2 == 1 ? float(10 - y) / 2.5f : float(10 - y) / 4.0f, leaves("spruce"));
    shape.set(0, 10, 0, leaves("spruce"));
    return shape;
}

Shape jungle() {
    Shape shape;
    shape.trunk(13, log("jungle"));
    shape.ball(0, 12, 0, 3.0f, leaves("jungle"));
    // A 3 x 3 skirt of leaves directly under the ball, which ends at y = 9.
    shape.disc(0, 8, 0, 1.5f, leaves("jungle"));
    return shape;
}

Shape acacia() {
    Shape shape;
    shape.trunk(4, log("acacia"));
    // The upright trunk ends at y = 3 and these two logs step sideways, so the crown is centred on
    // x = 2 and not on the root. Moving the last log means moving both discs with it.
    shape.set(1, 4, 0, log("acacia"));
    shape.set(2, 5, 0, log("acacia"));
    shape.disc(2, 6, 0, 3.0f, leaves("acacia"));
    shape.disc(2, 7, 0, 1.5f, leaves("acacia"));
    return shape;
}

Shape mangrove() {
    Shape shape;
    // Roots two blocks high on the four sides of the trunk, whose own column stays free for logs.
    for (const auto& [x, z] : std::vector<std::pair<int, int>>{{-1, 0}, {1, 0}, {0, -1}, {0, 1}})
        shape.trunk(2, "minecraft:mangrove_roots[waterlogged=false]", x, z);
    shape.trunk(7, log("mangrove"));
    shape.ball(0, 7, 0, 2.5f, leaves("mangrove"));
    return shape;
}

Shape palm() {
    Shape shape;
    shape.trunk(7, log("jungle"));
    shape.set(0, 7, 0, leaves("jungle"));
    for (int d = 1; d <= 3; ++d) {
        // The first two leaves of each frond lie level with the top and the third sits one block
        // lower, so the tips droop.
        const int y = d == 3 ? 6 : 7;
        for (const auto& [x, z] : std::vector<std::pair<int, int>>{{d, 0}, {-d, 0}, {0, d}, {0, -d}})
            shape.set(x, y, z, leaves("jungle"));
    }
    return shape;
}

Shape cactus() {
    Shape shape;
    shape.trunk(3, "minecraft:cactus[age=0]");
    return shape;
}

// With spread 1 this is six blocks: a log at the root, four leaves around it and one on top. The
// disc skips its centre because the log is already there.
Shape bush(const std::string& wood, int spread) {
    Shape shape;
    shape.set(0, 0, 0, log(wood));
    shape.disc(0, 0, 0, float(spread), leaves(wood));
    shape.set(0, 1, 0, leaves(wood));
    return shape;
}

// Seven bits per byte, lowest first, with the high bit set while more follow. 300 becomes 0xAC
// 0x02; values below 128, zero included, take one byte.
void writeVarint(std::vector<uint8_t>& out, uint32_t value) {
    while (value >= 0x80) {
        out.push_back(uint8_t(value & 0x7F) | 0x80);
        value >>= 7;
    }
    out.push_back(uint8_t(value));
}

// The shape as a Sponge schematic, version 2, its root at the origin through
// the offsets.
void writeSchematic(const Shape& shape, const fs::path& path) {
    // The bounds start inverted so that the first block sets both ends. The shape must therefore
    // hold at least one block, and its coordinates must stay within these limits.
    int lo[3] = {1 << 20, 1 << 20, 1 << 20};
    int hi[3] = {-(1 << 20), -(1 << 20), -(1 << 20)};
    for (const auto& [position, state] : shape.blocks) {
        const int p[3] = {std::get<0>(position), std::get<1>(position), std::get<2>(position)};
        for (int i = 0; i < 3; ++i) {
            lo[i] = std::min(lo[i], p[i]);
            hi[i] = std::max(hi[i], p[i]);
        }
    }
    // Both end cells count, hence the + 1. The oak spans x = -2 to 2 and y = 0 to 6, so it is 5
    // wide and 7 high.
    const int width = hi[0] - lo[0] + 1, height = hi[1] - lo[1] + 1, length = hi[2] - lo[2] + 1;
    // Air is entered first and so has index 0, also for a shape that fills its whole box.
    std::map<std::string, int32_t> palette{{"minecraft:air", 0}};
    std::vector<uint8_t> data;
    // The format fixes this order: x runs fastest, then z, then y, so a cell's place is x + z *
    // width + y * width * length. Swapping the loops would scramble the plant.
    for (int y = 0; y < height; ++y)
        for (int z = 0; z < length; ++z)
            for (int x = 0; x < width; ++x) {
                const auto found = shape.blocks.find({x + lo[0], y + lo[1], z + lo[2]});
                const std::string state = found == shape.blocks.end() ? "minecraft:air" : found->second;
                // A new state gets the palette's size before insertion as its index, so indices
                // run without gaps in order of first use. A known state keeps the index it has.
                const auto entry = palette.try_emplace(state, int32_t(palette.size())).first;
                writeVarint(data, uint32_t(entry->second));
            }
    std::vector<NBT::TagPtr> paletteTags;
    for (const auto& [state, index] : palette)
        paletteTags.push_back(std::make_unique<NBT::TagInt>(state, index));
    std::vector<NBT::TagPtr> metadata;
    // The lowest corner relative to the root. The oak gives (-2, 0, -2), which puts its trunk, not
    // the corner of its box, at the paste position.
    metadata.push_back(std::make_unique<NBT::TagInt>("WEOffsetX", lo[0]));
    metadata.push_back(std::make_unique<NBT::TagInt>("WEOffsetY", lo[1]));
    metadata.push_back(std::make_unique<NBT::TagInt>("WEOffsetZ", lo[2]));
    std::vector<NBT::TagPtr> children;
    children.push_back(std::make_unique<NBT::TagInt>("Version", 2));
    children.push_back(std::make_unique<NBT::TagInt>("DataVersion", 3578));
    children.push_back(std::make_unique<NBT::TagShort>("Width", int16_t(width)));
    children.push_back(std::make_unique<NBT::TagShort>("Height", int16_t(height)));
    children.push_back(std::make_unique<NBT::TagShort>("Length", int16_t(length)));
    // The number of entries, not the highest index, so it must be taken after the loop above has
    // met every state.
    children.push_back(std::make_unique<NBT::TagInt>("PaletteMax", int32_t(palette.size())));
    children.push_back(std::make_unique<NBT::TagCompound>("Palette", std::move(paletteTags)));
    children.push_back(std::make_unique<NBT::TagByteArray>("BlockData", std::move(data)));
    children.push_back(std::make_unique<NBT::TagCompound>("Metadata", std::move(metadata)));
    NBT::TagCompound root("Schematic", std::move(children));
    auto bytes = root.encoded();
    Util::Serialisation::gzip(bytes).save(path);
}

struct Choice {
    std::string kind, name, plant;
    float probability;
};

// Picks the choices of one kind, in their given order, as compounds named after the choice.
// Without a match the result is an empty compound, not null.
NBT::TagPtr choiceList(const std::string& name, const std::vector<Choice>& choices, const std::string& kind) {
    std::vector<NBT::TagPtr> tags;
    for (const Choice& choice : choices) {
        if (choice.kind != kind)
            continue;
        std::vector<NBT::TagPtr> keys;
        keys.push_back(std::make_unique<NBT::TagFloat>("probability", choice.probability));
        keys.push_back(std::make_unique<NBT::TagString>("template", choice.plant));
        tags.push_back(std::make_unique<NBT::TagCompound>(choice.name, std::move(keys)));
    }
    return std::make_unique<NBT::TagCompound>(name, std::move(tags));
}

// "config.nbt" from the text source.
void writeConfig(const fs::path& source, const fs::path& target) {
    std::ifstream file(source);
    if (!file)
        throw std::runtime_error("cannot open " + source.string());
    std::vector<NBT::TagPtr> plants;
    std::vector<std::pair<std::string, std::string>> biomes; // key, Minecraft name
    std::map<std::string, std::vector<Choice>> choices;
    std::string line;
    // Blank lines and comments are counted too, so the number in an error is the line's place in
    // the source.
    for (int number = 1; std::getline(file, line); ++number) {
        std::istringstream words(line);
        std::string word;
        if (!(words >> word) || word[0] == '#')
            continue;
        if (word == "plant") {
            std::string name, kind, value;
            if (!(words >> name >> kind >> value))
                throw std::runtime_error("line " + std::to_string(number) + ": plant <name> <kind> <value>");
            std::vector<NBT::TagPtr> keys;
            // The kind becomes the tag's name and the value its text: "plant a b c" gives a
            // compound a with the string b = c.
            keys.push_back(std::make_unique<NBT::TagString>(kind, value));
            plants.push_back(std::make_unique<NBT::TagCompound>(name, std::move(keys)));
        } else if (word == "biome") {
            std::string key, name;
            if (!(words >> key >> name))
                throw std::runtime_error("line " + std::to_string(number) + ": biome <key> <minecraft name>");
            biomes.emplace_back(key, name);
        } else if ((word == "tree" || word == "shrub") && !biomes.empty()) {
            Choice choice{word, "", "", 0.0f};
            if (!(words >> choice.name >> choice.probability >> choice.plant))
                throw std::runtime_error("line " + std::to_string(number) + ": " + word + " <name> <p> <plant>");
            // A choice belongs to the nearest biome line above it, so the order of lines in the
            // source matters; plant lines in between change nothing.
            choices[biomes.back().first].push_back(choice);
        } else {
            // A tree or shrub line before the first biome also ends up here, as it has no biome to
            // join.
            throw std::runtime_error("line " + std::to_string(number) + ": unknown entry " + word);
        }
    }
    std::vector<NBT::TagPtr> biomeTags;
    // Biomes are built only now because their choices are spread over several lines. Indexing the
    // map gives a biome without choices an empty list, so both compounds are still written.
    for (const auto& [key, name] : biomes) {
        std::vector<NBT::TagPtr> keys;
        keys.push_back(choiceList("trees", choices[key], "tree"));
        keys.push_back(choiceList("shrubs", choices[key], "shrub"));
        keys.push_back(std::make_unique<NBT::TagString>("minecraft_id", name));
        biomeTags.push_back(std::make_unique<NBT::TagCompound>(key, std::move(keys)));
    }
    std::vector<NBT::TagPtr> root;
    root.push_back(std::make_unique<NBT::TagCompound>("plants", std::move(plants)));
    root.push_back(std::make_unique<NBT::TagCompound>("biomes", std::move(biomeTags)));
    NBT::TagCompound("", std::move(root)).saveFile(target);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <theme.txt> <theme folder>\n", argv[0]);
        return 2;
    }
    try {
        const fs::path theme(argv[2]);
        const fs::path schematics = theme / "schematics";
        // Creates the theme and schematics folders as well, and has to come before the first file
        // is saved.
        fs::create_directories(schematics / "bushes");
        writeSchematic(broadleaf("oak", 5, 2.5f), schematics / "oak.schem");
        writeSchematic(broadleaf("birch", 6, 2.0f), schematics / "birch.schem");
        writeSchematic(spruce(), schematics / "spruce.schem");
        writeSchematic(jungle(), schematics / "jungle.schem");
        writeSchematic(acacia(), schematics / "acacia.schem");
        writeSchematic(mangrove(), schematics / "mangrove.schem");
        writeSchematic(palm(), schematics / "palm.schem");
        writeSchematic(cactus(), schematics / "cactus.schem");
        writeSchematic(bush("oak", 1), schematics / "bushes" / "oak_bush.schem");
        writeSchematic(bush("jungle", 1), schematics / "bushes" / "jungle_bush.schem");
        writeSchematic(bush("spruce", 1), schematics / "bushes" / "spruce_bush.schem");
        writeConfig(argv[1], theme / "config.nbt");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "generate_minecraft_theme: %s\n", error.what());
        return 1;
    }
    return 0;
}
