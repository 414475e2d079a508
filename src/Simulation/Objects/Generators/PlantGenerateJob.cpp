#include "Simulation/Objects/Generators/PlantGenerateJob.h"

#include "Simulation/Biomes/Manager.h"
#include "Simulation/Data/Array2DGeneric.h"
#include "Simulation/Data/Layers/Layout.h"
#include "Simulation/Objects/Components/Coloured.h"
#include "Simulation/Objects/Components/DrawCoordinates.h"
#include "Simulation/Objects/Components/Location.h"
#include "Simulation/Objects/Components/Meta.h"
#include "Simulation/Objects/DataCache.h"
#include "Simulation/Objects/DataCachePrerequisite.h"
#include "Simulation/Objects/HeightCache.h"
#include "Simulation/Objects/MissingData.h"
#include "Simulation/Objects/Registry.h"
#include "Util/Exception.h"
#include "Util/Scale.h"

#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>

namespace Simulation::Objects::Generators {

namespace {

namespace Plants = Data::Layers::Layout::Plants;
namespace PlantGround = Data::Layers::Layout::PlantGround;

// The candidates' layer: where in its cell each plant stands and the drawn
// ground under it, the same for the billboards and the models.
constexpr const char* groundStore = "plants";
constexpr std::int32_t groundLevel = PlantGround::groundHeight.row;

// Level 0 of a plant store as the trees and shrubs passes write it.
using PlantCell = std::array<float, 4>;
static_assert(sizeof(PlantCell) == 16 && sizeof(glm::vec4) == 16);

// Both levels of a plant store have 16-byte cells; anything else would be
// read past its cells.
const Data::Array2DGeneric& plantLevel(const Data::Array2DGeneric* level) {
    if (!level)
        throw MissingData();
    if (level->elementSize != 16)
        throw Exception(fmt::format("Casting data of different sizes: {} to {}", level->elementSize, 16));
    return *level;
}

bool hasCells(const Data::Array2DGeneric& level) { return level.hasData && level.size.x > 0 && level.size.y > 0; }

// Clamped into the level's own grid: a group reaching past its store chunk
// repeats the edge cells rather than reading the next chunk.
template <class T>
T cellAt(const Data::Array2DGeneric& level, glm::ivec2 cell) {
    T value;
    std::memcpy(&value, level.getClamped(cell), sizeof(T));
    return value;
}

// The code as a species number; a code no int holds (NaN among them) is 0.
std::int32_t speciesOf(float code) {
    const bool fits = code > float(std::numeric_limits<std::int32_t>::min()) - 1.0f &&
                      code < float(std::numeric_limits<std::int32_t>::max());
    return fits ? std::int32_t(code) : 0;
}

// A plant's model is made at the plant's own height, while the store's height
// (what its billboard stands) is that times the object scale and the plant's
// own size: the model is drawn at their ratio, so that it is as tall as its
// billboard. A plant without a usable record takes the object scale alone.
float modelScale(const std::vector<Biomes::PlantDefinition>& plants, std::int32_t species, float height) {
    if (species < 0 || std::size_t(species) >= plants.size() || !(plants[std::size_t(species)].height > 0.0f) ||
        !(height > 0.0f) || !std::isfinite(height))
        return Plants::objectScale;
    return height / plants[std::size_t(species)].height;
}

// A turn by -angle about the vertical axis.
glm::quat headingRotation(float angle) { return {std::cos(-angle / 2.0f), 0.0f, std::sin(-angle / 2.0f), 0.0f}; }

} // namespace

PlantGenerateJob::PlantGenerateJob(Generator& generator, Registry& registry, const GroupKey& key,
                                   glm::ivec2 groupSize, glm::ivec2 plantChunkSize, Kind kind)
    : ObjectGenerateJob(generator, registry, key, groupSize), plantChunkSize(plantChunkSize), kind(kind) {}

PlantGenerateJob::PlantGenerateJob(Generator& generator, Registry& registry, const GroupKey& key,
                                   glm::ivec2 groupSize, const glm::vec3& position, glm::ivec2 plantChunkSize,
                                   Kind kind)
    : ObjectGenerateJob(generator, registry, key, groupSize, position), plantChunkSize(plantChunkSize), kind(kind) {}

std::unique_ptr<Generator> PlantGenerateJob::createGenerator(Registry& registry, Generator::JobFactory factory,
                                                             Type type, glm::ivec2 worldSize, std::int32_t scale) {
    TypeInfo info;
    info.type = type;
    info.persistence = 0;
    info.chunkSize = {128, 128};
    info.components = {ComponentInfo::get<Components::Location>(), ComponentInfo::get<Components::Meta>(),
                       ComponentInfo::get<Components::Coloured>(), ComponentInfo::get<Components::DrawCoordinates>()};
    info.generateAtFarEdge = 1;
    return std::make_unique<Generator>(registry, std::move(factory), std::move(info), glm::ivec2(128, 128), worldSize,
                                       scale, 1.0f);
}

glm::ivec2 PlantGenerateJob::storeChunkOrigin() const {
    const glm::ivec2 tile = Util::Scale::multiply(plantChunkSize, generator.scale);
    return key.position - key.position % tile;
}

void PlantGenerateJob::prepare() {
    const glm::ivec2 origin = storeChunkOrigin();
    for (std::int32_t level : {0, 1})
        addPrerequisite(std::make_unique<DataCachePrerequisite>(
            dataCache, DataKey{kind.store, generator.scale, level, origin}));
    // The candidates' layer shares the plant stores' chunks.
    addPrerequisite(std::make_unique<DataCachePrerequisite>(
        dataCache, DataKey{groundStore, generator.scale, groundLevel, origin}));
    for (const DataKey& data : heightCache.dataKeys())
        addPrerequisite(std::make_unique<DataCachePrerequisite>(dataCache, data));
}

Entity PlantGenerateJob::generateAt(const glm::vec3& position) {
    Entities::Handle object = registry.createObject(position, kind.type);
    auto& location = object.get<Components::Location>();
    location.position.offset = {key.position.x, 0, key.position.y};
    // Plants are drawn from their groups and never looked up by place.
    location.inObjectCache = false;
    object.emplace<Components::Coloured>(Components::Coloured{{1.0f, 1.0f, 0.0f, 1.0f}});
    object.emplace<Components::DrawCoordinates>();
    applyTypeTags(registry, object, kind.type);
    return object;
}

void PlantGenerateJob::generateAll() {
    beforeGenerate();
    const std::int32_t scale = generator.scale;
    const glm::ivec2 origin = storeChunkOrigin();
    // Both levels before anything is made, so a job that has lost its data
    // leaves no half group behind.
    const auto& shapes = plantLevel(dataCache.get(kind.store, scale, 0, origin));
    const auto& colours = plantLevel(dataCache.get(kind.store, scale, 1, origin));
    const auto& grounds = plantLevel(dataCache.get(groundStore, scale, groundLevel, origin));
    if (!hasCells(shapes) || !hasCells(colours) || !hasCells(grounds))
        return;

    // Jobs run off the main thread and must not load the biomes; until they
    // are loaded, every model takes the object scale alone.
    const auto biomes = Biomes::Manager::loaded();
    static const std::vector<Biomes::PlantDefinition> none;
    const auto& plants = biomes ? biomes->plants : none;
    const glm::ivec2 cells = Util::Scale::divide(groupSize, scale);
    const glm::ivec2 first = Util::Scale::divide(key.position - origin, scale);
    const glm::ivec2 base = Util::Scale::divide(key.position, scale);
    for (int i = 0; i < cells.x; ++i) {
        for (int j = 0; j < cells.y; ++j) {
            const glm::ivec2 cell = first + glm::ivec2(i, j);
            const auto plant = cellAt<PlantCell>(shapes, cell);
            const float code = plant[std::size_t(Plants::plant.channel)];
            if (code == 0.0f)
                continue;
            // Where its billboard stands: at its candidate's place in the
            // cell, on the ground as it is drawn there.
            const auto ground = cellAt<glm::vec4>(grounds, cell);
            const glm::vec2 place = PlantGround::placeInCell(ground, kind.mirrored);
            const glm::vec2 local = Util::Scale::multiplyF(glm::vec2(float(i), float(j)) + place, scale);
            const float height = ground[PlantGround::groundHeight.channel];
            Entities::Handle object(registry.entities, generateAt({local.x, height, local.y}));

            const auto shade = cellAt<glm::vec4>(colours, cell);
            glm::vec4 colour{shade[Plants::red.channel], shade[Plants::green.channel], shade[Plants::blue.channel],
                             kind.keepsAlpha ? shade[Plants::alpha.channel] : 1.0f};
            object.get<Components::Coloured>().colour = colour;
            auto& location = object.get<Components::Location>();
            const std::int32_t species = speciesOf(code);
            location.scale = modelScale(plants, species, plant[std::size_t(Plants::height.channel)]);
            location.rotation = headingRotation(plant[std::size_t(Plants::rotation.channel)]);
            location.inObjectCache = false;
            object.get<Components::DrawCoordinates>() = {base.x + i, base.y + j};
            object.get<Components::Meta>().subType = species;
            results.push_back(object);
        }
    }
}

} // namespace Simulation::Objects::Generators
