/*
 * Populates a group with one animal species. Preparation registers the height data and one
 * biodiversity row as prerequisites, and generation then reads both from the caches. The species'
 * count at a cell becomes a share between 0 and 1, which scales how many animals are placed. Crabs
 * are drawn block by block and other species over the whole group, but both paths end in spawn,
 * which builds each animal through generateAt and collects it in the results.
 */
#include "Simulation/Objects/Generators/AnimalGenerateJob.h"

#include "Graphics/Terrain/HaltonPoints.h"
#include "Simulation/Data/Array2DGeneric.h"
#include "Simulation/Objects/Components/Animatable.h"
#include "Simulation/Objects/Components/Location.h"
#include "Simulation/Objects/Components/Meta.h"
#include "Simulation/Objects/Components/State.h"
#include "Simulation/Objects/Components/Velocity.h"
#include "Simulation/Objects/DataCache.h"
#include "Simulation/Objects/HeightCache.h"
#include "Simulation/Objects/MissingData.h"
#include "Simulation/Objects/DataCachePrerequisite.h"
#include "Simulation/Objects/Registry.h"
#include "Simulation/Objects/Systems/Animates.h"
#include "Simulation/Objects/Systems/Avoids.h"
#include "Simulation/Objects/Systems/AvoidsWater.h"
#include "Simulation/Objects/Systems/FollowsGround.h"
#include "Simulation/Objects/Systems/LimitedArea.h"
#include "Simulation/Objects/Systems/Moves.h"
#include "Simulation/Objects/Systems/ProximityTrigger.h"
#include "Simulation/Objects/Systems/Separation.h"
#include "Simulation/Objects/Systems/StateMachine.h"
#include "Simulation/Objects/Systems/StateVelocity.h"
#include "Simulation/Objects/Systems/VelocityUpdate.h"
#include "Util/Random.h"
#include "Util/Scale.h"
#include "Simulation/Worlds/Config/Animals.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cstring>

namespace Simulation::Objects::Generators {

namespace {

constexpr const char* layerName = "biodiversity";
constexpr int blockSide = 16;
// A winning block receives this whole number at once, so the chance of winning is divided by it to
// keep the average right.
constexpr int crabsPerBlock = 20;
// A block of 16 x 16 cells is 0.0256 hectares.
constexpr float blockHectares = 0.0256f;

} // namespace

AnimalGenerateJob::AnimalGenerateJob(Generator& generator, Registry& registry, const GroupKey& key,
                                     glm::ivec2 groupSize, glm::ivec2 animalsChunkSize, std::int32_t animalsScale,
                                     const AnimalSpecies& species)
    : ObjectGenerateJob(generator, registry, key, groupSize), animalsChunkSize(animalsChunkSize),
      animalsScale(animalsScale), species(species) {}

AnimalGenerateJob::AnimalGenerateJob(Generator& generator, Registry& registry, const GroupKey& key,
                                     glm::ivec2 groupSize, const glm::vec3& position, glm::ivec2 animalsChunkSize,
                                     std::int32_t animalsScale, const AnimalSpecies& species)
    : ObjectGenerateJob(generator, registry, key, groupSize, position), animalsChunkSize(animalsChunkSize),
      animalsScale(animalsScale), species(species) {}

// The number per hectare becomes the generator's density factor. With the 128 x 128 group its
// density is 1.6384 times that number.
std::unique_ptr<Generator> AnimalGenerateJob::makeGenerator(Registry& registry, Generator::JobFactory factory,
                                                            Type type, glm::ivec2 worldSize, float perHectare) {
    TypeInfo info;
    info.type = type;
    info.persistence = 0;
    info.updating = true;
    info.chunkSize = {128, 128};
    info.components = {ComponentInfo::get<Components::Location>(), ComponentInfo::get<Components::Meta>(),
                       ComponentInfo::get<Components::Animatable>()};
    // The jobs carry the layer's own scale code; the generator's is 1.
    return std::make_unique<Generator>(registry, std::move(factory), std::move(info), glm::ivec2(128, 128), worldSize,
                                       1, perHectare);
}

// The heights, then the layer row that holds the species' count.
void AnimalGenerateJob::prepare() {
    for (const DataKey& data : heightCache.dataKeys())
        addPrerequisite(std::make_unique<DataCachePrerequisite>(dataCache, data));
    // The layer is cached in chunks, so the group's position is rounded down to its chunk's
    // origin: with an extent of 512, position 640 gives 512. layerChunk repeats this sum and must
    // stay in step, or it would look up a key nobody fetched.
    const glm::ivec2 extent = Util::Scale::multiply(animalsChunkSize, animalsScale);
    const glm::ivec2 origin = key.position - key.position % extent;
    addPrerequisite(
        std::make_unique<DataCachePrerequisite>(dataCache, DataKey{layerName, animalsScale, countRow(), origin}));
}

// A species without a count falls back to row 0, so it still has a valid key to wait for.
int AnimalGenerateJob::countRow() const { return species.count ? species.count->row : 0; }

// Reads a freshly built default configuration, not the settings of a running world. The result is
// the divisor that turns a layer count into a share, and 0 marks a type that has none.
float AnimalGenerateJob::fullCount(Type type) {
    const Worlds::Config::Animals defaults;
    switch (type) {
    case DEER: return defaults.deer;
    case CRAB: return defaults.crabs;
    case IBEX: return defaults.ibex;
    case CROCODILE: return defaults.crocodiles;
    case RABBIT: return defaults.rabbits;
    case BEAR: return defaults.bears;
    default: return 0.0f;
    }
}

// Takes a position relative to the group origin. The behaviours attached depend on the species
// record, while the starting heading is random.
Entity AnimalGenerateJob::generateAt(const glm::vec3& position) {
    Entities::Handle animal = registry.createObject(position, species.type);
    // The group origin goes into the offset, so the position itself stays local to the group.
    animal.get<Components::Location>().position.offset = {key.position.x, 0, key.position.y};

    const float u1 = Util::randomUnitFloat();
    const float u2 = Util::randomUnitFloat();
    // Maps each draw from the range 0 to 1 onto -1 to 1, so the heading can point to any side
    // while staying level.
    const glm::vec3 heading(2.0f * u2 - 1.0f, 0.0f, 2.0f * u1 - 1.0f);
    // Both draws exactly one half would give no heading at all.
    const glm::vec3 direction = glm::dot(heading, heading) > 0.0f ? glm::normalize(heading) : glm::vec3(1, 0, 0);

    Components::Velocity velocity(direction, 0.3f);
    // Set separately because the constructor takes only direction and speed and would leave the
    // default turn rate.
    velocity.maxRadiansRotatePerSecond = species.maxRadiansRotatePerSecond;
    animal.emplace<Components::Velocity>(velocity);
    animal.emplace<Components::State>(species.initialState, true);
    animal.emplace<Components::Animatable>(AnimationId::WALKING, species.playbackSpeed);
    animal.emplace<Systems::VelocityUpdate>();

    Systems::LimitedArea area;
    area.weight = species.areaWeight;
    // The bounds use the same local frame as the position: horizontally they run from 0 to the
    // group's size, so a 128 wide group keeps its animals between 0 and 128.
    area.minimum = {0.0f, -64.0f, 0.0f};
    area.maximum = {float(groupSize.x), 4160.0f, float(groupSize.y)};
    area.margin = species.areaMargin;
    animal.emplace<Systems::LimitedArea>(area);
    Systems::Avoids avoids;
    avoids.weight = 1.0f;
    animal.emplace<Systems::Avoids>(avoids);
    if (species.avoidsWater) {
        Systems::AvoidsWater avoidsWater;
        avoidsWater.weight = 1.0f;
        animal.emplace<Systems::AvoidsWater>(avoidsWater);
    }
    animal.emplace<Systems::FollowsGround>(Systems::FollowsGround{true});
    animal.emplace<Systems::StateMachine>(species.states);
    animal.emplace<Systems::Animates>();
    animal.emplace<Systems::Moves>();
    animal.emplace<Systems::StateVelocity>(Systems::StateVelocity{species.speeds});
    // Separation and the proximity trigger are attached as a pair, so a species that does not keep
    // apart has neither.
    if (species.keepsApart) {
        Systems::Separation separation;
        separation.weight = 0.0006f;
        separation.radius = 1.0f;
        animal.emplace<Systems::Separation>(separation);
        animal.emplace<Systems::ProximityTrigger>();
    }
    applyTypeTags(registry, animal, species.type);
    return animal;
}

void AnimalGenerateJob::generateAll() {
    // Deer read no count, but still wait for the layer like the rest.
    const Data::Array2DGeneric& chunk = layerChunk();
    if (species.type == CRAB)
        scatterInBlocks(chunk);
    else
        scatterOverGroup(chunk);
}

// Throws when the cache has no array for the key, which happens before generateAll has created a
// single animal.
const Data::Array2DGeneric& AnimalGenerateJob::layerChunk() const {
    const glm::ivec2 extent = Util::Scale::multiply(animalsChunkSize, animalsScale);
    const glm::ivec2 origin = key.position - key.position % extent;
    const Data::Array2DGeneric* chunk = dataCache.get(layerName, animalsScale, countRow(), origin);
    if (!chunk)
        throw MissingData();
    return *chunk;
}

// Gives the habitat share of a world cell, capped at 1: with a full count of 8, a count of 2 gives
// 0.25 and a count of 20 gives 1. Anything unreadable gives 0, so no animals are placed there.
float AnimalGenerateJob::shareAt(const Data::Array2DGeneric& chunk, glm::ivec2 worldCell) const {
    // A layer row carries four float counts a cell; a chunk of any other
    // shape holds no counts to read.
    const float full = fullCount(species.type);
    // The test on the full count also protects the division below from a zero divisor.
    if (!species.count || chunk.elementSize != sizeof(glm::vec4) || !chunk.hasData || chunk.size.x <= 0 ||
        chunk.size.y <= 0 || !(full > 0.0f))
        return 0.0f;
    // Converts the world cell to a layer cell, then keeps the remainder within the chunk: layer
    // cell 70 in a chunk 64 wide is column 6.
    const glm::ivec2 cell = Util::Scale::divide(worldCell, animalsScale) % animalsChunkSize;
    float count;
    // The array is untyped bytes, so the float is copied out rather than read through a cast
    // pointer. Channel 2 starts 8 bytes into the cell, and the channel must lie between 0 and 3.
    std::memcpy(&count, chunk.getClamped(cell) + std::size_t(species.count->channel) * sizeof(float), sizeof(float));
    // Not-a-number fails the comparison and counts as no habitat.
    return count > 0.0f ? std::min(count / full, 1.0f) : 0.0f;
}

void AnimalGenerateJob::scatterOverGroup(const Data::Array2DGeneric& chunk) {
    const glm::ivec2 origin = key.position;
    // One layer cell, the one under the group's origin, decides the share for the whole group.
    const float share = species.type == DEER ? 0.0f : shareAt(chunk, origin);
    // Rounds down: a share of 0.5 with a density of 8.192 gives 4 candidates, and a product below
    // 1 gives none.
    const int candidates = int(share * generator.density);
    for (const glm::vec2& point :
         Graphics::Terrain::haltonPoints(species.haltonBases.x, species.haltonBases.y, candidates)) {
        // Both axes scale by the group's width.
        const glm::vec2 sample = float(groupSize.x) * point + glm::vec2(origin);
        const glm::vec2 heights = heightCache.heights(sample.x, sample.y);
        // Rejected candidates are not replaced, so a partly wet group ends up with fewer animals
        // than candidates.
        if (species.dryLandOnly && !(heights.x > 2.0f && heights.y == 0.0f))
            continue;
        spawn(sample, heights.x);
    }
}

void AnimalGenerateJob::scatterInBlocks(const Data::Array2DGeneric& chunk) {
    const glm::ivec2 origin = key.position;
    // Uses the factor per hectare, not the density per group, because the draw is per block. At
    // 100 per hectare the chance is 100 * 0.0256 / 20 = 0.128, and a share of 0.5 then averages
    // 1.28 crabs a block.
    const float chance = generator.densityFactor * blockHectares / float(crabsPerBlock);
    // Computed once and reused, so crabs sit in the same pattern inside each winning block.
    const auto points = Graphics::Terrain::haltonPoints(species.haltonBases.x, species.haltonBases.y, crabsPerBlock);
    // The group's sides should be multiples of the block side, or the last blocks would reach past
    // its edge. A 128 x 128 group has 64 blocks.
    for (int x = origin.x; x < origin.x + groupSize.x; x += blockSide) {
        for (int y = origin.y; y < origin.y + groupSize.y; y += blockSide) {
            const float share = shareAt(chunk, {x, y});
            // A block's crabs depend on nothing but the block, its count and
            // the number per hectare, whatever was drawn before.
            Util::reseedRandomEngine(std::uint32_t(7717) * std::uint32_t(x) + std::uint32_t(y));
            // The strict comparison means a share of 0 never wins, even when the draw is exactly
            // 0.
            if (!(share * chance > Util::randomUnitFloat()))
                continue;
            for (const glm::vec2& point : points) {
                const glm::vec2 sample = float(blockSide) * point + glm::vec2(x, y);
                spawn(sample, heightCache.heights(sample.x, sample.y).x);
            }
        }
    }
}

void AnimalGenerateJob::spawn(glm::vec2 sample, float height) {
    // Samples are in world cells, while generateAt expects a position relative to the group and
    // adds the origin as an offset itself.
    const glm::vec2 local = sample - glm::vec2(key.position);
    results.push_back(generateAt({local.x, height, local.y}));
}

} // namespace Simulation::Objects::Generators
