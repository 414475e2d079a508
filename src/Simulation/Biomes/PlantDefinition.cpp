/*
 * Converts plant definitions and their atlas views between NBT tags and structs, in both
 * directions. Reading walks a compound's children in whatever order they come, picks fields by key
 * and passes over unknown keys. Required fields are counted as they are met, and the count is
 * checked after the loop; optional ones keep their defaults when absent. A plant hands each of its
 * views to the view's own reader or writer, so the keys used on both sides must stay the same.
 */
#include "Simulation/Biomes/PlantDefinition.h"

#include "Simulation/Biomes/DefinitionFiles.h"
#include "Simulation/Biomes/RecordTags.h"

#include <glm/vec4.hpp>

namespace Simulation::Biomes {

using namespace RecordTags;

// Needs top_left, size and layer, hence the count of 3 below.
BitmapPosition BitmapPosition::fromTag(const Tag& tag) {
    BitmapPosition position;
    int hits = 0;
    for (const TagPtr& child : cast<TagCompound>(tag).children) {
        const std::string& key = child->name;
        if (key == "top_left") {
            position.topLeft = glm::vec2(toIvec2(listOf(*child)));
            ++hits;
        } else if (key == "size") {
            position.size = glm::vec2(toIvec2(listOf(*child)));
            ++hits;
        } else if (key == "layer") {
            position.layer = intOf(*child);
            ++hits;
        } else if (key == "vertexPositions") {
            // Optional, so it adds no hit, but a list that is present must hold exactly
            // vertexCount entries or ParseError is thrown.
            const TagList& vertices = listOf(*child);
            if (vertices.children.size() != vertexCount)
                throw ParseError(fmt::format("Plant definition bitmap position needs {} vertices but has {}",
                                             vertexCount, vertices.children.size()));
            for (std::size_t i = 0; i < vertexCount; ++i)
                position.vertexPositions[i] = toVec2(listOf(*vertices.children[i]));
        }
    }
    requireHits(hits, 3, "Plant definition bitmap position does not have correct attributes");
    return position;
}

std::unique_ptr<TagCompound> BitmapPosition::toTag(const std::string& name) const {
    auto compound = std::make_unique<TagCompound>(name);
    // Pixel positions are stored as whole numbers: the conversion drops any fraction, so 12.7 is
    // written as 12.
    compound->children.push_back(fromIvec2(glm::ivec2(topLeft), "top_left"));
    compound->children.push_back(fromIvec2(glm::ivec2(size), "size"));
    compound->children.push_back(intTag("layer", layer));
    std::vector<TagPtr> vertices;
    for (const glm::vec2& vertex : vertexPositions)
        vertices.push_back(fromVec2(vertex, "vertex"));
    // The vertices are a list of lists, hence the element type TagListId; reading goes by their
    // order, not by the name "vertex".
    compound->children.push_back(std::make_unique<TagList>(std::move(vertices), "vertexPositions", TagListId));
    return compound;
}

PlantDefinition PlantDefinition::fromTag(const Tag& tag) {
    PlantDefinition plant;
    // Stays in place when the tag has no trunkColour.
    plant.trunkColour = {0.0f, 0.5f, 1.0f};
    int hits = 0;
    for (const TagPtr& child : cast<TagCompound>(tag).children) {
        const std::string& key = child->name;
        if (key == "name") {
            plant.name = stringOf(*child);
            ++hits;
        } else if (key == "model") {
            plant.model = stringOf(*child);
            ++hits;
        } else if (key == "height") {
            plant.height = floatOf(*child);
            ++hits;
        } else if (key == "width") {
            plant.width = floatOf(*child);
            ++hits;
        } else if (key == "bitmap_positions") {
            const TagList& views = listOf(*child);
            // Checked before the loop, which writes by index into the plant's views. A shorter
            // list leaves the remaining views at their defaults.
            requireAtMost(views, "bitmap_positions", viewCount);
            for (std::size_t i = 0; i < views.children.size(); ++i)
                plant.bitmapPositions[i] = BitmapPosition::fromTag(*views.children[i]);
            ++hits;
        } else if (key == "trunkColour") {
            // Four components are read and the last is dropped. This key and those after it are
            // optional and add no hit.
            plant.trunkColour = glm::vec3(toVec4(listOf(*child)));
        } else if (key == "renderBillboards") {
            plant.renderBillboards = floatOf(*child);
        } else if (key == "floatsOnWater") {
            plant.floatsOnWater = floatOf(*child);
        } else if (key == "maxWaterDepth") {
            plant.maxWaterDepth = floatOf(*child);
        }
    }
    // The five are name, model, height, width and bitmap_positions.
    requireHits(hits, 5, "Plant definition does not have correct attributes");
    return plant;
}

std::unique_ptr<TagCompound> PlantDefinition::toTag(const std::string& tagName) const {
    auto compound = std::make_unique<TagCompound>(tagName);
    auto& children = compound->children;
    children.push_back(makeNameTag(name));
    children.push_back(std::make_unique<TagString>("model", model));
    children.push_back(floatTag("height", height));
    children.push_back(floatTag("width", width));
    // The 1.0 fills the fourth component that reading expects.
    children.push_back(fromVec4(glm::vec4(trunkColour, 1.0f), "trunkColour"));
    children.push_back(floatTag("renderBillboards", renderBillboards));
    children.push_back(floatTag("floatsOnWater", floatsOnWater));
    children.push_back(floatTag("maxWaterDepth", maxWaterDepth));
    std::vector<TagPtr> views;
    // Every view is written, including those left at their defaults.
    for (const BitmapPosition& view : bitmapPositions)
        views.push_back(view.toTag("bitmap_position"));
    children.push_back(compoundList(std::move(views), "bitmap_positions"));
    return compound;
}

} // namespace Simulation::Biomes
