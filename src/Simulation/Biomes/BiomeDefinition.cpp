/*
 * Turns NBT compounds into biome records and back. Each fromTag walks a compound's children, picks
 * fields by name, counts the ones it knows and has requireHits check the count; the matching toTag
 * writes the same fields under the same names. A BiomeDefinition nests the other records: plant
 * instances in its two lists, and fourteen lighting hours of four directions each. Fields are
 * found by name, so their order in a compound is free, but order inside a list carries meaning: it
 * decides the hour, the direction and a plant's place in the cumulative slots.
 */
#include "Simulation/Biomes/BiomeDefinition.h"

#include "Simulation/Biomes/DefinitionFiles.h"
#include "Simulation/Biomes/RecordTags.h"

namespace Simulation::Biomes {

using namespace RecordTags;

BiomePlantInstance BiomePlantInstance::fromTag(const Tag& tag) {
    BiomePlantInstance instance;
    // Children with other names are passed over and add nothing to the count, so a record may
    // carry extra fields.
    int hits = 0;
    for (const TagPtr& child : cast<TagCompound>(tag).children) {
        if (child->name == "name") {
            instance.name = stringOf(*child);
            ++hits;
        } else if (child->name == "probability") {
            instance.probability = floatOf(*child);
            ++hits;
        }
    }
    requireHits(hits, 2, "Biome Plant Instance does not have correct attributes");
    return instance;
}

// The parameter names the compound itself; the plant's own name goes into a child tag.
std::unique_ptr<TagCompound> BiomePlantInstance::toTag(const std::string& tagName) const {
    auto compound = std::make_unique<TagCompound>(tagName);
    compound->children.push_back(makeNameTag(name));
    compound->children.push_back(floatTag("probability", probability));
    return compound;
}

LightingInfo LightingInfo::fromTag(const Tag& tag) {
    LightingInfo info;
    int hits = 0;
    for (const TagPtr& child : cast<TagCompound>(tag).children) {
        if (child->name == "treeLitPercent") {
            info.treeLitPercent = floatOf(*child);
            ++hits;
        } else if (child->name == "diffuseForLit") {
            info.diffuseForLit = floatOf(*child);
            ++hits;
        } else if (child->name == "underlayLitPercent") {
            info.underlayLitPercent = floatOf(*child);
            ++hits;
        }
    }
    requireHits(hits, 3, "Lighting info does not have correct attributes");
    return info;
}

std::unique_ptr<TagCompound> LightingInfo::toTag(const std::string& tagName) const {
    auto compound = std::make_unique<TagCompound>(tagName);
    compound->children.push_back(floatTag("treeLitPercent", treeLitPercent));
    compound->children.push_back(floatTag("diffuseForLit", diffuseForLit));
    compound->children.push_back(floatTag("underlayLitPercent", underlayLitPercent));
    return compound;
}

LightingHour LightingHour::fromTag(const Tag& tag) {
    LightingHour hour;
    int hits = 0;
    for (const TagPtr& child : cast<TagCompound>(tag).children) {
        if (child->name != "lightingDirections")
            continue;
        const TagList& directions = listOf(*child);
        // The loop indexes the list directly, so its length is checked first. Elements past the
        // fourth are not read.
        requireAtLeast(directions, "lightingDirections", directionCount);
        for (std::size_t i = 0; i < directionCount; ++i)
            hour.lightingDirections[i] = LightingInfo::fromTag(*directions.children[i]);
        ++hits;
    }
    requireHits(hits, 1, "Lighting hour does not have correct attributes");
    return hour;
}

std::unique_ptr<TagCompound> LightingHour::toTag(const std::string& tagName) const {
    auto compound = std::make_unique<TagCompound>(tagName);
    std::vector<TagPtr> directions;
    for (const LightingInfo& info : lightingDirections)
        directions.push_back(info.toTag("lightingInfo"));
    compound->children.push_back(compoundList(std::move(directions), "lightingDirections"));
    return compound;
}

namespace {

// Keeps the file's order. An empty list gives an empty vector and still counts as a found field
// for the caller.
std::vector<BiomePlantInstance> instancesOf(const Tag& tag) {
    std::vector<BiomePlantInstance> instances;
    for (const TagPtr& element : listOf(tag).children)
        instances.push_back(BiomePlantInstance::fromTag(*element));
    return instances;
}

// The elements are all tagged `instance`; instancesOf goes by position and does not look at that
// name.
std::unique_ptr<TagList> instancesTag(const std::vector<BiomePlantInstance>& instances, const char* name) {
    std::vector<TagPtr> elements;
    for (const BiomePlantInstance& instance : instances)
        elements.push_back(instance.toTag("instance"));
    return compoundList(std::move(elements), name);
}

} // namespace

BiomeDefinition BiomeDefinition::fromTag(const Tag& tag) {
    BiomeDefinition biome;
    int hits = 0;
    for (const TagPtr& child : cast<TagCompound>(tag).children) {
        const std::string& key = child->name;
        if (key == "name")
            biome.name = stringOf(*child);
        else if (key == "id")
            biome.id = intOf(*child);
        else if (key == "normalTreeCoverage")
            biome.normalTreeCoverage = floatOf(*child);
        else if (key == "winterTreeCoverage")
            biome.winterTreeCoverage = floatOf(*child);
        else if (key == "treeUnderlayNoiseDivisor")
            biome.treeUnderlayNoiseDivisor = floatOf(*child);
        else if (key == "treeLitNoiseDivisor")
            biome.treeLitNoiseDivisor = floatOf(*child);
        else if (key == "trees")
            biome.trees = instancesOf(*child);
        else if (key == "shrubs")
            biome.shrubs = instancesOf(*child);
        else if (key == "lightingHours") {
            const TagList& hours = listOf(*child);
            // Same rule as for the directions: the first fourteen hours are read and later ones
            // ignored. Each hour then checks its own four directions, so one biome reads 14 * 4 =
            // 56 lighting records.
            requireAtLeast(hours, "lightingHours", hourCount);
            for (std::size_t i = 0; i < hourCount; ++i)
                biome.lightingHours[i] = LightingHour::fromTag(*hours.children[i]);
        } else if (key == "underlayIndex")
            biome.underlayIndex = intOf(*child);
        else
            continue;
        // Reached only from the branches that matched, since the last else continues past it.
        ++hits;
    }
    // One hit for each of the ten names above. A new field needs its branch, its line in toTag and
    // a higher count here.
    requireHits(hits, 10, "Biome definition does not have correct attributes");
    return biome;
}

// The order of the children decides the bytes of the file. Manager::writeBackBiomes compares a
// kept user file with these bytes, so another order here makes an otherwise equal file look
// different.
std::unique_ptr<TagCompound> BiomeDefinition::toTag(const std::string& tagName) const {
    auto compound = std::make_unique<TagCompound>(tagName);
    auto& children = compound->children;
    children.push_back(makeNameTag(name));
    children.push_back(intTag("id", id));
    children.push_back(floatTag("normalTreeCoverage", normalTreeCoverage));
    children.push_back(floatTag("winterTreeCoverage", winterTreeCoverage));
    children.push_back(floatTag("treeUnderlayNoiseDivisor", treeUnderlayNoiseDivisor));
    children.push_back(floatTag("treeLitNoiseDivisor", treeLitNoiseDivisor));
    children.push_back(instancesTag(trees, "trees"));
    children.push_back(instancesTag(shrubs, "shrubs"));
    std::vector<TagPtr> hours;
    for (const LightingHour& hour : lightingHours)
        hours.push_back(hour.toTag("lighting"));
    children.push_back(compoundList(std::move(hours), "lightingHours"));
    children.push_back(intTag("underlayIndex", underlayIndex));
    return compound;
}

} // namespace Simulation::Biomes
