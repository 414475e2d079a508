/*
 * Binds the animal job to one species at compile time. The template passes its Type through
 * AnimalSpecies::of to AnimalGenerateJob, and each named class only inherits the template's
 * constructors. A job is built either for a group key alone or with a position as well.
 */
#pragma once

#include "Simulation/Objects/Generators/AnimalGenerateJob.h"

namespace Simulation::Objects::Generators {

// An animal job bound to its species, with the constructors that
// ObjectGenerateJob::getJobFactory calls.
template <Type Species>
class SpeciesGenerateJob : public AnimalGenerateJob {
public:
    // Readable from the class alone, so code given only a job type can tell its species without
    // building a job.
    static constexpr Type speciesType = Species;

    // The two constructors differ only in the position, which sits between the group size and the
    // animals' own arguments.
    SpeciesGenerateJob(Generator& generator, Registry& registry, const GroupKey& key, glm::ivec2 groupSize,
                       glm::ivec2 animalsChunkSize, std::int32_t animalsScale)
        : AnimalGenerateJob(generator, registry, key, groupSize, animalsChunkSize, animalsScale,
                            AnimalSpecies::of(Species)) {}
    SpeciesGenerateJob(Generator& generator, Registry& registry, const GroupKey& key, glm::ivec2 groupSize,
                       const glm::vec3& position, glm::ivec2 animalsChunkSize, std::int32_t animalsScale)
        : AnimalGenerateJob(generator, registry, key, groupSize, position, animalsChunkSize, animalsScale,
                            AnimalSpecies::of(Species)) {}
};

// The six species; createGenerator<DeerGenerateJob> and so on make their generators.
class DeerGenerateJob : public SpeciesGenerateJob<DEER> {
public:
    using SpeciesGenerateJob::SpeciesGenerateJob;
};
// The using line makes both constructors available here; without it the class could not be built
// from a group key.
class CrabsGenerateJob : public SpeciesGenerateJob<CRAB> {
public:
    using SpeciesGenerateJob::SpeciesGenerateJob;
};
class IbexGenerateJob : public SpeciesGenerateJob<IBEX> {
public:
    using SpeciesGenerateJob::SpeciesGenerateJob;
};
class CrocodileGenerateJob : public SpeciesGenerateJob<CROCODILE> {
public:
    using SpeciesGenerateJob::SpeciesGenerateJob;
};
class RabbitGenerateJob : public SpeciesGenerateJob<RABBIT> {
public:
    using SpeciesGenerateJob::SpeciesGenerateJob;
};
class BearGenerateJob : public SpeciesGenerateJob<BEAR> {
public:
    using SpeciesGenerateJob::SpeciesGenerateJob;
};

} // namespace Simulation::Objects::Generators
