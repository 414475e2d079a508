#pragma once

#include "Simulation/Objects/Generators/PlantGenerateJob.h"

namespace Simulation::Objects::Generators {

// Shrubs are drawn opaque whatever the store's alpha.
inline constexpr PlantGenerateJob::Kind shrubKind{"shrubs", SHRUB, false, true};

// The SHRUB objects of a group, from the "shrubs" store.
class ShrubGenerateJob : public PlantKindJob<ShrubGenerateJob, shrubKind> {
public:
    using PlantKindJob::PlantKindJob;
};

} // namespace Simulation::Objects::Generators
