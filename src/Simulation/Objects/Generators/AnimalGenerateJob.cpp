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

#include <glm/geometric.hpp>

namespace Simulation::Objects::Generators {

namespace {

constexpr const char* layerName = "animals";
constexpr int blockSide = 16;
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

void AnimalGenerateJob::prepare() { addDataPrerequisites(animalsChunkSize, animalsScale); }

Entity AnimalGenerateJob::generateAt(const glm::vec3& position) {
    Entities::Handle animal = registry.createObject(position, species.type);
    animal.get<Components::Location>().position.offset = {key.position.x, 0, key.position.y};

    const float u1 = Util::randomUnitFloat();
    const float u2 = Util::randomUnitFloat();
    const glm::vec3 heading(2.0f * u2 - 1.0f, 0.0f, 2.0f * u1 - 1.0f);
    // Both draws exactly one half would give no heading at all.
    const glm::vec3 direction = glm::dot(heading, heading) > 0.0f ? glm::normalize(heading) : glm::vec3(1, 0, 0);

    Components::Velocity velocity(direction, 0.3f);
    velocity.maxRadiansRotatePerSecond = species.maxRadiansRotatePerSecond;
    animal.emplace<Components::Velocity>(velocity);
    animal.emplace<Components::State>(species.initialState, true);
    animal.emplace<Components::Animatable>(AnimationId::WALKING, species.playbackSpeed);
    animal.emplace<Systems::VelocityUpdate>();

    Systems::LimitedArea area;
    area.weight = species.areaWeight;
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

const Data::Array2DGeneric& AnimalGenerateJob::layerChunk() const {
    const glm::ivec2 extent = Util::Scale::multiply(animalsChunkSize, animalsScale);
    const glm::ivec2 origin = key.position - key.position % extent;
    const Data::Array2DGeneric* chunk = dataCache.get(layerName, animalsScale, 0, origin);
    if (!chunk)
        throw MissingData();
    return *chunk;
}

std::uint8_t AnimalGenerateJob::countAt(const Data::Array2DGeneric& chunk, glm::ivec2 worldCell) const {
    // A layer cell carries 16 one-byte counts; a chunk of any other shape
    // holds no counts to read.
    if (species.layerByte < 0 || chunk.elementSize != 16 || !chunk.hasData || chunk.size.x <= 0 || chunk.size.y <= 0)
        return 0;
    const glm::ivec2 cell = Util::Scale::divide(worldCell, animalsScale) % animalsChunkSize;
    return std::uint8_t(chunk.getClamped(cell)[species.layerByte]);
}

void AnimalGenerateJob::scatterOverGroup(const Data::Array2DGeneric& chunk) {
    const glm::ivec2 origin = key.position;
    const std::uint8_t count = species.type == DEER ? 0 : countAt(chunk, origin);
    const int candidates = int(float(count) / 255.0f * generator.density);
    for (const glm::vec2& point :
         Graphics::Terrain::haltonPoints(species.haltonBases.x, species.haltonBases.y, candidates)) {
        // Both axes scale by the group's width.
        const glm::vec2 sample = float(groupSize.x) * point + glm::vec2(origin);
        const glm::vec2 heights = heightCache.heights(sample.x, sample.y);
        if (species.dryLandOnly && !(heights.x > 2.0f && heights.y < 0.01f))
            continue;
        spawn(sample, heights.x);
    }
}

void AnimalGenerateJob::scatterInBlocks(const Data::Array2DGeneric& chunk) {
    const glm::ivec2 origin = key.position;
    const float chance = generator.densityFactor * blockHectares / float(crabsPerBlock);
    const auto points = Graphics::Terrain::haltonPoints(species.haltonBases.x, species.haltonBases.y, crabsPerBlock);
    for (int x = origin.x; x < origin.x + groupSize.x; x += blockSide) {
        for (int y = origin.y; y < origin.y + groupSize.y; y += blockSide) {
            const std::uint8_t count = countAt(chunk, {x, y});
            // A block's crabs depend on nothing but the block, its count and
            // the number per hectare, whatever was drawn before.
            Util::reseedRandomEngine(std::uint32_t(7717) * std::uint32_t(x) + std::uint32_t(y));
            if (!(float(count) / 255.0f * chance > Util::randomUnitFloat()))
                continue;
            for (const glm::vec2& point : points) {
                const glm::vec2 sample = float(blockSide) * point + glm::vec2(x, y);
                spawn(sample, heightCache.heights(sample.x, sample.y).x);
            }
        }
    }
}

void AnimalGenerateJob::spawn(glm::vec2 sample, float height) {
    const glm::vec2 local = sample - glm::vec2(key.position);
    results.push_back(generateAt({local.x, height, local.y}));
}

} // namespace Simulation::Objects::Generators
