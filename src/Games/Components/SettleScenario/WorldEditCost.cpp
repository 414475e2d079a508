/*
 * Prices a terrain edit by estimating the volume it adds and removes, then weighting that by
 * material. Equalise and Fill probe the land's height at eight points, while the other known
 * brushes use a fixed factor on strength and brush area. Both routes fill the same pair of
 * volumes, which the final step scales down to the price. Nothing is stored between calls, so the
 * price depends only on the edit and the land as the sampler reports it.
 */
#include "Games/Components/SettleScenario/WorldEditCost.h"

#include "Simulation/Tools/HeightProvider.h"
#include "Simulation/Worlds/WorldEdit.h"
#include "Util/Assert.h"

#include <glm/gtc/constants.hpp>

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>

namespace Games::Components::SettleScenario {

namespace {

using Simulation::Worlds::EditMethod;
using Simulation::Worlds::EditObject;

// Both amounts are kept at 0 or above. They stay apart because Equalise and Average charge removal
// at a rate of its own.
struct Volumes {
    double added = 0.0;
    double removed = 0.0;
};

// How much volume each plain brush moves per unit of strength and brush area.
std::optional<double> areaFactor(std::int32_t method) {
    switch (EditMethod(method)) {
    case EditMethod::Smooth: return 1.81;
    case EditMethod::Linear: return 1.3;
    case EditMethod::Flat: return 3.9;
    case EditMethod::Random: return 0.88;
    case EditMethod::Change: return 3.9;
    case EditMethod::Average: return 0.2;
    default: return std::nullopt;
    }
}

bool samples(std::int32_t method) {
    return method == std::int32_t(EditMethod::Equalise) || method == std::int32_t(EditMethod::Fill);
}

// Where a sampling brush looks at the land, in brush radii from its centre.
constexpr std::array<std::array<float, 2>, 8> sampleOffsets{{
    {0.35f, 0.35f}, {0.35f, -0.35f}, {-0.35f, 0.35f}, {-0.35f, -0.35f},
    {0.0f, -0.85f}, {0.0f, 0.85f}, {-0.85f, 0.0f}, {0.85f, 0.0f},
}};

Volumes sampledVolumes(Simulation::Tools::HeightProvider& sampler, const Simulation::Worlds::WorldEdit& edit,
                       double area) {
    Volumes volumes;
    for (const auto& [ox, oz] : sampleOffsets) {
        const glm::vec2 at{edit.position.x + edit.size * ox, edit.position.z + edit.size * oz};
        const float height = sampler.height(at, 0);
        // The sign tells filling from digging: with magnitude 512, a target height of 100 over
        // land at 90 gives 10 added, and over land at 110 gives 10 removed.
        const float difference = edit.magnitude * (1.0f / 512.0f) * (edit.position.y - height);
        if (difference >= 0.0f)
            volumes.added += difference;
        else
            volumes.removed += std::fabs(difference);
    }
    // The eight differences are summed, not averaged: eight probes of 10 each give 80 * 0.37, or
    // 29.6 times the area.
    volumes.added *= area * 0.37;
    volumes.removed *= area * 0.37;
    return volumes;
}

// What moving a unit of each material is worth.
double materialFactor(const Simulation::Worlds::WorldEdit& edit) {
    switch (EditObject(edit.object)) {
    case EditObject::Igneous: return 2.5;
    case EditObject::Sandstone:
    case EditObject::ExistingMaterial: return 5.0;
    case EditObject::Water: return 1.0 / 64.0;
    case EditObject::Lava: return 0.4;
    case EditObject::Rainfall: return edit.magnitude < 0.0f ? 0.66 : 2.0;
    case EditObject::Ice: return 0.125;
    default: return 0.75;
    }
}

} // namespace

double worldEditCost(Simulation::Tools::HeightProvider& sampler, const Simulation::Worlds::WorldEdit& edit) {
    const double area = glm::pi<double>() * double(edit.size) * double(edit.size);
    Volumes volumes;
    if (samples(edit.method)) {
        volumes = sampledVolumes(sampler, edit, area);
    } else if (const auto factor = areaFactor(edit.method)) {
        // The sign of the magnitude picks the side: Linear at -2 with size 10 removes 2 * 314.16 *
        // 1.3, about 817.
        const double volume = std::fabs(double(edit.magnitude)) * area * *factor;
        (edit.magnitude >= 0.0f ? volumes.added : volumes.removed) = volume;
    } else {
        DH_ASSERT(false, "unknown world edit method");
        return 0.0;
    }
    const double material = materialFactor(edit);
    // Equalising and averaging move material about the land: what they
    // remove is charged at the dearest rate whatever the material.
    if (edit.method == std::int32_t(EditMethod::Equalise) || edit.method == std::int32_t(EditMethod::Average))
        return (volumes.added * material + volumes.removed * 5.0) * 0.000001;
    // Here direction does not matter: 817 of Igneous costs 817 * 2.5 * 0.000001, about 0.002,
    // whether added or removed.
    return (volumes.added + volumes.removed) * material * 0.000001;
}

} // namespace Games::Components::SettleScenario
