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

// Spawns the animals of one species over a group from the counts of the
// "animals" layer, or one animal where asked. Every animal wanders inside its
// group's box with the state table and speeds of its species.
class AnimalGenerateJob : public ObjectGenerateJob {
public:
    AnimalGenerateJob(Generator& generator, Registry& registry, const GroupKey& key, glm::ivec2 groupSize,
                      glm::ivec2 animalsChunkSize, std::int32_t animalsScale, const AnimalSpecies& species);
    AnimalGenerateJob(Generator& generator, Registry& registry, const GroupKey& key, glm::ivec2 groupSize,
                      const glm::vec3& position, glm::ivec2 animalsChunkSize, std::int32_t animalsScale,
                      const AnimalSpecies& species);

    // The generator of a species: groups of 128 x 128 and the number per
    // hectare where the layer is full, with jobs of class T that read the
    // "animals" store of the given chunk size and scale code.
    template <class T>
    static std::unique_ptr<Generator> createGenerator(Registry& registry, glm::ivec2 worldSize, float perHectare,
                                                      glm::ivec2 animalsChunkSize, std::int32_t animalsScale) {
        return makeGenerator(registry, getJobFactory<T>(animalsChunkSize, animalsScale), T::speciesType, worldSize,
                             perHectare);
    }

    void prepare() override;
    Entity generateAt(const glm::vec3& position) override;
    void generateAll() override;

    // The "animals" store's chunk size in data cells, and its scale code.
    glm::ivec2 animalsChunkSize;
    std::int32_t animalsScale;

private:
    static std::unique_ptr<Generator> makeGenerator(Registry& registry, Generator::JobFactory factory, Type type,
                                                    glm::ivec2 worldSize, float perHectare);

    // The layer chunk that holds the group's origin; MissingData without it.
    const Data::Array2DGeneric& layerChunk() const;
    // The species' count in the layer cell under a world cell, 0 to 255.
    std::uint8_t countAt(const Data::Array2DGeneric& chunk, glm::ivec2 worldCell) const;
    void scatterOverGroup(const Data::Array2DGeneric& chunk);
    // Crabs gather in scattered 16 x 16 blocks of twenty.
    void scatterInBlocks(const Data::Array2DGeneric& chunk);
    void spawn(glm::vec2 sample, float height);

    const AnimalSpecies& species;
};

} // namespace Simulation::Objects::Generators
