// The objects display's tables: which models it draws, how many of each one
// batch holds, and at what distances each object type changes model.
#include "Display/Objects/Manager.h"

#include "Graphics/Models/InstanceDynamicBatch.h"
#include "Graphics/Models/Manager.h"
#include "Graphics/Shaders/Manager.h"
#include "Graphics/Textures/Manager.h"
#include "Platform/Kit/gl/GlslProg.h"
#include "Simulation/Biomes/Manager.h"
#include "Simulation/Objects/Type.h"

#include <epoxy/gl.h>

#include <limits>
#include <utility>

namespace Display::Objects {

namespace {

using Simulation::Objects::Type;

// Finite itself, but DynamicChunk squares its distances, and this square overflows to infinity.
// inRange then accepts the chunk at once, and computeLevels picks the level at whatever finite
// distance the entity lies.
constexpr float everywhere = std::numeric_limits<float>::max();

struct Animal {
    Type type;
    const char* name;
    // Indexed by level like the distances: the bear's level 1 has capacity 4 and ends at distance
    // 64.
    std::int32_t capacities[3];
    // Must ascend, since computeLevels takes the first level whose distance exceeds the entity's.
    // A bear at 20 is past 16 and gets level 1; from 256 on it has no level and is not drawn.
    float distances[3];
};

const Animal animals[] = {
    {Simulation::Objects::BEAR, "bear", {2, 4, 8}, {16, 64, 256}},
    {Simulation::Objects::CRAB, "crab", {16, 16, 32}, {16, 64, 256}},
    {Simulation::Objects::CROCODILE, "crocodile", {8, 8, 8}, {16, 64, 256}},
    // Deer herds are dense: their fine models give way sooner.
    {Simulation::Objects::DEER, "deer", {4, 4, 16}, {2, 8, 256}},
    {Simulation::Objects::IBEX, "ibex", {4, 8, 16}, {16, 64, 256}},
    {Simulation::Objects::RABBIT, "rabbit", {4, 8, 16}, {16, 64, 256}},
};

// Building types by the building type number; currency stores and road
// buildings are not shown, so they have no row.
struct BuildingRow {
    std::int32_t buildingType;
    const char* name;
    std::int32_t capacity;
};

// The name picks the texture file and is also the name under which buildTypeDetails looks up the
// batch set, so one spelling serves both.
const BuildingRow buildings[] = {
    {0, "settlement", 1}, {1, "farm", 8},   {3, "lumberjack", 8}, {4, "road", 8},   {5, "stable", 8},
    {6, "mine", 8},       {7, "quarry", 8}, {8, "port", 8},       {9, "temple", 8}, {10, "mill", 8},
};

// Row 4 stays in the table for its batch set and texture, which the ROAD type draws with. This
// test keeps it from getting a BUILDING entry as well.
bool shownBuilding(const BuildingRow& row) { return row.buildingType != 4; }

// The name "farm" loads building_farm.png, with mipmaps to go with the mipmapped minifying filter.
Kit::gl::Texture2dRef buildingTexture(const std::string& name) {
    Kit::gl::TextureFormat format;
    format.mipmap(true).minFilter(GL_LINEAR_MIPMAP_LINEAR);
    return Graphics::Textures::Manager::instance().loadTexture("building_" + name + ".png", format, true);
}

// Level 0 of "bear" is "bear_lod_0". The descriptions and the type details both build their names
// here, so the two agree.
std::string lodName(const char* animal, int level) { return std::string(animal) + "_lod_" + std::to_string(level); }

// Trees and shrubs of one plant draw its one model, each from a set of their
// own: a set marks the image of one draw coordinator, and a tree's mark in
// the shrubs' image would hide the shrub card of its cell instead of the
// tree's.
constexpr Type plantKinds[] = {Simulation::Objects::TREE, Simulation::Objects::SHRUB};

// The prefix gives one model two names, one for trees and one for shrubs, and so two batch sets.
std::string plantSetName(Type kind, const std::string& model) {
    return (kind == Simulation::Objects::TREE ? "trees/" : "shrubs/") + model;
}

} // namespace

std::shared_ptr<Kit::gl::GlslProg> Manager::biomesShader() {
    return Graphics::Shaders::Manager::instance().getProgram("models/instanced_biomes.vert",
                                                             "models/instanced_biomes.frag");
}

// Filled on the first call; later calls return the same vector, so a caller's edits to it last.
// The plants are read in that first call, so the biomes must be loaded by then: a plant added
// afterwards gets no row.
std::vector<ModelDescription>& Manager::modelDescriptions() {
    static std::vector<ModelDescription> rows;
    static bool built = false;
    if (built)
        return rows;
    built = true;
    for (const Animal& animal : animals)
        for (int level = 0; level < 3; ++level)
            rows.push_back({lodName(animal.name, level), animal.capacities[level], nullptr, false, nullptr, ""});
    rows.push_back({"cube", 8, nullptr, false, nullptr, ""});
    const auto instanced = Graphics::Shaders::Manager::instance().getProgram("models/instanced.vert",
                                                                             "models/instanced.frag");
    // The buildings share the "location" model and differ by texture, so each row carries the
    // building's name to tell its batch set from the others.
    for (const BuildingRow& building : buildings)
        rows.push_back({"location", building.capacity, instanced, true, buildingTexture(building.name), building.name});
    const auto plants = biomesShader();
    for (const auto& plant : Simulation::Biomes::Manager::instance().plants)
        for (const Type kind : plantKinds)
            rows.push_back({plant.model, 256, plants, false, nullptr, plantSetName(kind, plant.model)});
    return rows;
}

void Manager::createBatches() {
    static bool occlusionRegistered = false;
    // Read before the flag is set below, so that the same call that adds the texture also
    // finalises it at the end. Managers made later in the process do neither.
    const bool firstManager = !occlusionRegistered;
    auto& textures = Graphics::Textures::Manager::instance();
    if (firstManager) {
        Kit::gl::TextureFormat format;
        format.internalFormat(GL_RGBA8).minFilter(GL_LINEAR).magFilter(GL_LINEAR);
        textures.add("ambient_occlusion", format);
        occlusionRegistered = true;
    }
    for (const ModelDescription& row : modelDescriptions()) {
        // A key already present is skipped, so a repeated call leaves the existing batch sets, and
        // the pointers detail levels hold to them, as they are.
        if (batches.contains(row.key()))
            continue;
        auto batch = std::make_unique<BatchSet>(row.model, row.capacity, row.program);
        batch->setBillboard(row.facesCamera);
        if (row.texture)
            batch->setTexture(row.texture);
        batches.emplace(row.key(), std::move(batch));
    }
    // Comes after the loop, once the batch sets have been made.
    if (firstManager)
        textures.finalise("ambient_occlusion");
    // Loads the marsh grass model into the model cache for the grass layers.
    Graphics::Models::Manager::instance().getModel("bush_cattail_generic_single_mature_a");
}

// Keeps the order it is given, so callers must pass the nearest level first.
std::vector<DetailLevel> Manager::buildDetailLevels(const std::vector<std::pair<float, std::string>>& levels) const {
    std::vector<DetailLevel> result;
    for (const auto& [distance, name] : levels)
        result.push_back({distance, name, getBatch(name)});
    return result;
}

// Keys are the type with its sub-type, 0 where a type has none. The settings move the plants'
// distances but not the number of levels, which DynamicChunk::setDetailDistances requires to stay
// the same.
std::map<ObjectType, TypeDetails> Manager::buildTypeDetails(const Util::PerformanceSettings& value) const {
    std::map<ObjectType, TypeDetails> details;
    for (const Animal& animal : animals) {
        std::vector<std::pair<float, std::string>> levels;
        for (int level = 0; level < 3; ++level)
            levels.emplace_back(animal.distances[level], lodName(animal.name, level));
        details[{std::int32_t(animal.type), 0}] = {buildDetailLevels(levels), false};
    }
    details[{std::int32_t(Simulation::Objects::TEST), 0}] = {buildDetailLevels({{16.0f, "cube"}}), false};
    for (const BuildingRow& building : buildings)
        if (shownBuilding(building))
            details[{std::int32_t(Simulation::Objects::BUILDING), building.buildingType}] = {
                buildDetailLevels({{everywhere, building.name}}), false};
    // Uses the batch set made for row 4 of the buildings table.
    details[{std::int32_t(Simulation::Objects::ROAD), 0}] = {buildDetailLevels({{everywhere, "road"}}), false};
    // No levels: a chunk of this type returns from update at once and draws nothing.
    details[{std::int32_t(Simulation::Objects::CURRENCY_ROOT), 0}] = {};
    // A boundary with centre 100 and length 20 gives 110, the distance below which the plant's
    // model is drawn.
    const auto start = [](const Util::Transition& boundary) { return boundary.centre + boundary.length / 2.0f; };
    for (const auto& plant : Simulation::Biomes::Manager::instance().plants)
        for (const Type kind : plantKinds) {
            const Util::Transition& boundary = kind == Simulation::Objects::TREE
                                                   ? value.biomeTreeModelBillboardBoundary
                                                   : value.biomeShrubModelBillboardBoundary;
            // Where two plants share an index the first one keeps the entry; an assignment would
            // let the last one win.
            details.try_emplace({std::int32_t(kind), plant.index},
                                TypeDetails{buildDetailLevels({{start(boundary), plantSetName(kind, plant.model)}}), true});
        }
    return details;
}

} // namespace Display::Objects
