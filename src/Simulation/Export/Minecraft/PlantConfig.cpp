/*
 * Turns a parsed config tree into lookup tables of plants and biomes, then into templates that can
 * be placed in a region. Reading comes first: it gives every plant an integer id, and biome
 * choices store that id instead of the name. Building the templates comes second, because it walks
 * the plants already read and files each template under the same id. Placing a plant or asking for
 * its reach only looks that id up, so both throw until the templates are built.
 */
#include "Simulation/Export/Minecraft/PlantConfig.h"

#include "Simulation/Export/ExportFailed.h"
#include "Simulation/Export/Minecraft/Region.h"
#include "Util/Serialisation/NBT/Cast.h"

namespace Simulation::Export::Minecraft {

namespace NBT = Util::Serialisation::NBT;

namespace {

const std::string configFailure = "Parsing minecraft export config failed - ";

// Returns the first child with that name, or null. The compound keeps ownership, so the pointer is
// good only while the tree lives.
const NBT::Tag* findChild(const NBT::TagCompound& compound, const std::string& name) {
    for (const auto& child : compound.children)
        if (child->name == name)
            return child.get();
    return nullptr;
}

bool isFile(const std::filesystem::path& path) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    // A missing path is an ordinary answer of false; other errors, such as denied access, throw
    // rather than pass for a missing file.
    if (error && error != std::errc::no_such_file_or_directory)
        throw std::filesystem::filesystem_error("exists", path, error);
    return std::filesystem::exists(status);
}

std::vector<TreeTemplate> readFolderMembers(const std::filesystem::path& folder, BlockRegistry& registry) {
    std::vector<TreeTemplate> members;
    // Looks at the folder itself, not its subfolders. The order of the members is whatever the
    // file system gives, so it can differ between machines.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().extension() == ".schem")
            members.emplace_back(entry.path().stem().string(), readSchematic(registry, entry.path()));
    }
    return members;
}

} // namespace

PlantConfig::PlantConfig(std::filesystem::path schematicsFolder) : schematicsFolder(std::move(schematicsFolder)) {}

// A failure part way leaves the plants and biomes read so far in the maps.
void PlantConfig::read(const NBT::TagCompound& root) {
    try {
        readUnguarded(root);
    } catch (const ::Exception& caught) {
        throw FileNotLoadable("", configFailure + caught.message);
    }
}

void PlantConfig::readUnguarded(const NBT::TagCompound& root) {
    // The count is exact, so an extra tag beside plants and biomes is refused too.
    if (root.children.size() != 2)
        throw ::ParseError("root should have two children");
    const NBT::Tag* plantsTag = findChild(root, "plants");
    if (!plantsTag)
        throw FileNotLoadable("", configFailure + "no plants tag under root");
    const NBT::Tag* biomesTag = findChild(root, "biomes");
    if (!biomesTag)
        throw FileNotLoadable("", configFailure + "no biomes tag under root");
    // Choices name plants, so the plants go first whatever the file's order.
    for (const auto& plant : NBT::cast<NBT::TagCompound>(*plantsTag).children)
        readPlant(NBT::cast<NBT::TagCompound>(*plant));
    for (const auto& biome : NBT::cast<NBT::TagCompound>(*biomesTag).children)
        readBiome(NBT::cast<NBT::TagCompound>(*biome));
}

// Only records where the plant comes from; no file is opened until buildTemplate. A plant without
// keys passes here and fails there, while an unknown key throws at once.
void PlantConfig::readPlant(const NBT::TagCompound& plant) {
    PlantSource source;
    source.name = plant.name;
    for (const auto& key : plant.children) {
        if (key->name == "schematic")
            source.schematic = schematicsFolder / NBT::cast<NBT::TagString>(*key).value;
        else if (key->name == "single_block")
            source.singleBlock = NBT::cast<NBT::TagString>(*key).value;
        else if (key->name == "folder")
            source.folder = schematicsFolder / NBT::cast<NBT::TagString>(*key).value;
        else
            throw ExportFailed("Plant " + plant.name + " does not have a schematic or single block defined");
    }
    source.id = nextPlantId++;
    // emplace keeps the first plant of a given name. Ids follow file order from nextPlantId,
    // whereas the map is walked in name order.
    plants.emplace(plant.name, std::move(source));
}

// Unknown keys are skipped, and trees or shrubs may be absent, which leaves that list empty. The
// Minecraft name is required.
void PlantConfig::readBiome(const NBT::TagCompound& biome) {
    BiomeDefinition definition;
    definition.name = biome.name;
    for (const auto& key : biome.children) {
        if (key->name == "trees")
            definition.trees = readChoices(NBT::cast<NBT::TagCompound>(*key));
        else if (key->name == "shrubs")
            definition.shrubs = readChoices(NBT::cast<NBT::TagCompound>(*key));
        else if (key->name == "minecraft_id")
            definition.minecraftName = NBT::cast<NBT::TagString>(*key).value;
    }
    if (definition.minecraftName.empty())
        throw ::ParseError("Biome " + biome.name + " missing minecraft_id");
    biomes.emplace(biome.name, std::move(definition));
}

// Turns separate chances into running sums: 0.25 then 0.5 are stored as 0.25 and 0.75, so each
// choice owns the range between the sum before it and its own. The total is neither scaled to 1
// nor checked.
std::vector<PlantChoice> PlantConfig::readChoices(const NBT::TagCompound& choices) const {
    std::vector<PlantChoice> result;
    float sum = 0.0f;
    for (const auto& child : choices.children) {
        const auto& choice = NBT::cast<NBT::TagCompound>(*child);
        std::string templateName;
        for (const auto& key : choice.children) {
            // The sum grows as the key is met, but the choice is stored only after all its keys,
            // so template and probability may come in either order. Without a probability the sum
            // stays put and the choice's range is empty.
            if (key->name == "probability")
                sum += NBT::cast<NBT::TagFloat>(*key).value;
            else if (key->name == "template")
                templateName = NBT::cast<NBT::TagString>(*key).value;
        }
        if (templateName.empty())
            throw ::ParseError("Tree " + choice.name + " missing template");
        // Needs every plant to be read already; an unknown name stops the whole read.
        const auto plant = plants.find(templateName);
        if (plant == plants.end())
            throw ::ParseError("Tree template " + templateName + " not found in biome");
        result.push_back({plant->second.id, sum});
    }
    return result;
}

void PlantConfig::buildTemplates(BlockRegistry& registry) {
    for (const auto& [name, plant] : plants) {
        auto built = buildTemplate(plant, registry);
        // The template is complete before it enters the map, so a throwing build leaves no null
        // entry. On a second call the existing templates stay and the new ones are dropped.
        templates.try_emplace(plant.id, std::move(built));
    }
}

// The first source set wins, in the order schematic, single block, folder, when a plant names
// several.
std::unique_ptr<TreeTemplate> PlantConfig::buildTemplate(const PlantSource& plant, BlockRegistry& registry) const {
    if (plant.schematic) {
        if (!isFile(*plant.schematic))
            throw FileNotLoadable(*plant.schematic, "Plant schematic file not found: " + plant.schematic->string());
        return std::make_unique<TreeTemplate>(plant.name, readSchematic(registry, *plant.schematic));
    }
    if (plant.singleBlock) {
        const int32_t id = registry.getOrAdd(BlockState(*plant.singleBlock));
        // One block at offset 0, 0, 0, the plant's origin itself.
        return std::make_unique<TreeTemplate>(plant.name, std::vector<PlacedBlock>{{id, 0, 0, 0}});
    }
    if (plant.folder) {
        if (!std::filesystem::is_directory(*plant.folder))
            throw FileNotLoadable(*plant.folder, "Plant folder not found: " + plant.folder->string());
        auto members = readFolderMembers(*plant.folder, registry);
        // An empty folder is refused here, so a collection always has at least one member.
        if (members.empty())
            throw FileNotLoadable(*plant.folder,
                                  "No .schematic files found in plant folder: " + plant.folder->string());
        return std::make_unique<CollectionTreeTemplate>(plant.name, std::move(members));
    }
    throw ExportFailed("Plant definition " + plant.name + " has no generator");
}

const BiomeDefinition& PlantConfig::biomeDefinition(const std::string& name) const {
    const auto found = biomes.find(name);
    if (found == biomes.end())
        throw ExportFailed("biome definition " + name + " missing");
    return found->second;
}

// The reference stays valid while the map keeps the entry, since the template is held by pointer.
const TreeTemplate& PlantConfig::templateOf(int plantId) const {
    const auto found = templates.find(plantId);
    if (found == templates.end())
        throw ExportFailed("tree generator " + std::to_string(plantId) + " missing");
    return *found->second;
}

// The caller's generator is passed through by reference, so draws made by the template advance the
// caller's sequence.
void PlantConfig::placePlant(Region& region, int plantId, glm::ivec3 origin, std::mt19937& random) const {
    templateOf(plantId).place(region, origin, random);
}

int PlantConfig::plantReach(int plantId) const { return templateOf(plantId).reach; }

} // namespace Simulation::Export::Minecraft
