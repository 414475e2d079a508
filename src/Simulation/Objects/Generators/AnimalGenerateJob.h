#pragma once

#include "Simulation/Objects/Generators/AnimalSpecies.h"
#include "Simulation/Objects/ObjectGenerateJob.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <memory>

namespace Simulation::Data {
class Array2DGeneric;
}

namespace Simulation::Objects::Generators {

// Spawns the animals of one species over a group from its count in the
// "biodiversity" layer, or one animal where asked. Every animal wanders inside its
// group's box with the state table and speeds of its species.
class AnimalGenerateJob : public ObjectGenerateJob {
public:
    AnimalGenerateJob(Generator& generator, Registry& registry, const GroupKey& key, glm::ivec2 groupSize,
                      glm::ivec2 animalsChunkSize, std::int32_t animalsScale, const AnimalSpecies& species);
    AnimalGenerateJob(Generator& generator, Registry& registry, const GroupKey& key, glm::ivec2 groupSize,
                      const glm::vec3& position, glm::ivec2 animalsChunkSize, std::int32_t animalsScale,
                      const AnimalSpecies& species);

    // The generator of a species: groups of 128 x 128 and the number per
    // hectare where the habitat is full, with jobs of class T that read the
    // "biodiversity" store of the given chunk size and scale code.
    template <class T>
    static std::unique_ptr<Generator> createGenerator(Registry& registry, glm::ivec2 worldSize, float perHectare,
                                                      glm::ivec2 animalsChunkSize, std::int32_t animalsScale) {
        return makeGenerator(registry, getJobFactory<T>(animalsChunkSize, animalsScale), T::speciesType, worldSize,
                             perHectare);
    }

    void prepare() override;

    // The layer's count for the species where its habitat is full: its
    // number per hectare at the animals section's defaults, which the
    // biodiversity pass uses.
    static float fullCount(Type type);
    Entity generateAt(const glm::vec3& position) override;
    void generateAll() override;

    // The "biodiversity" store's chunk size in data cells, and its scale code.
    glm::ivec2 animalsChunkSize;
    std::int32_t animalsScale;

private:
    static std::unique_ptr<Generator> makeGenerator(Registry& registry, Generator::JobFactory factory, Type type,
                                                    glm::ivec2 worldSize, float perHectare);

    // The row of the layer chunk that holds the group's origin and the
    // species' count; MissingData without it.
    const Data::Array2DGeneric& layerChunk() const;
    int countRow() const;
    // The share of a full habitat (0 to 1) the layer cell under a world cell
    // gives the species.
    float shareAt(const Data::Array2DGeneric& chunk, glm::ivec2 worldCell) const;
    void scatterOverGroup(const Data::Array2DGeneric& chunk);
    // Crabs gather in scattered 16 x 16 blocks of twenty.
    void scatterInBlocks(const Data::Array2DGeneric& chunk);
    void spawn(glm::vec2 sample, float height);

    const AnimalSpecies& species;
};

} // namespace Simulation::Objects::Generators
