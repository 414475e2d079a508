#pragma once

namespace Simulation::Tools {
class HeightProvider;
}

namespace Simulation::Worlds {
struct WorldEdit;
}

namespace Games::Components::SettleScenario {

// The mana a terrain edit costs in a settlement scenario: the volume the
// brush moves, weighted by what it moves. Sampling brushes pay only for the
// height difference they would close, so they read the land through the sampler.
double worldEditCost(Simulation::Tools::HeightProvider& sampler, const Simulation::Worlds::WorldEdit& edit);

} // namespace Games::Components::SettleScenario
