#pragma once

#include "Simulation/Objects/Generators/PlantGenerateJob.h"

namespace Simulation::Objects::Generators {

inline constexpr PlantGenerateJob::Kind treeKind{"trees", TREE, true, false};

// The TREE objects of a group, from the "trees" store.
class TreeGenerateJob : public PlantKindJob<TreeGenerateJob, treeKind> {
public:
    using PlantKindJob::PlantKindJob;

protected:
    void beforeGenerate() override;
};

} // namespace Simulation::Objects::Generators
