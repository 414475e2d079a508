// bench-link: durnholt_simulation
// The objects thread asks the spatial index for the neighbours of every
// animal each step, and walks the registry's views in every system. Each is
// read against the plain way: a scan over every object, and a loop over a
// vector of the same records.
#include "Platform/Entities/Registry.h"
#include "Simulation/Objects/Components/Location.h"
#include "Simulation/Objects/Components/Velocity.h"
#include "Simulation/Objects/HashObjectCache.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "AlternatingFrames.h"

namespace {

using Simulation::Objects::HashObjectCache;
using Simulation::Objects::Components::Location;
using Simulation::Objects::Components::Velocity;

// Animals of a few herds on a 2048-cell map.
struct Herds {
    // The fixed seed gives the same layout on every run. Herds come in whole fifties, so 4000
    // makes 80 herds and a remainder is dropped: 4020 would still give 4000 animals.
    explicit Herds(int count) {
        std::mt19937 random(7);
        std::uniform_real_distribution<float> centre(0.0f, 2048.0f), spread(-40.0f, 40.0f);
        for (int herd = 0; herd < count / 50; ++herd) {
            const glm::vec3 at(centre(random), 0.0f, centre(random));
            for (int i = 0; i < 50; ++i) {
                const auto entity = registry.create();
                // Animals stand up to 40 cells from their herd's centre on either axis, so a herd
                // near the border reaches past the map: a centre at 2040 can put one at 2070.
                registry.emplace<Location>(entity, at + glm::vec3(spread(random), 0.0f, spread(random)));
                handles.emplace_back(registry, entity);
                index.add(handles.back());
            }
        }
    }
    // Declared first so that it is destroyed last, after the index and the handles made from it.
    Entities::Registry registry;
    HashObjectCache index{16};
    std::vector<Entities::Handle> handles;
};

void NeighbourQueries(benchmark::State& state) {
    Herds herds(4000);
    std::vector<Entities::Handle> found;
    std::size_t total = 0;
    const auto indexed = [&] {
        for (const auto& handle : herds.handles) {
            // Emptying the vector keeps its capacity, so later queries seldom have to allocate.
            found.clear();
            herds.index.queryRadius(found, handle.get<Location>(), 2.0f, true);
            total += found.size();
        }
    };
    // Compares every animal with every animal, 16 million pairs for 4000, and calls no index.
    const auto scanned = [&] {
        for (const auto& handle : herds.handles) {
            const glm::vec3 c = handle.get<Location>().position.world();
            for (const auto& other : herds.handles) {
                const glm::vec3 d = other.get<Location>().position.world() - c;
                // Squares are compared to save the root, 4 being the radius 2 squared, and the
                // comparison adds 0 or 1. An offset of (1.2, 1.5) gives 3.69 and counts, while
                // (1.5, 1.5) gives 4.5 and does not. Height is ignored, and each animal also
                // counts itself.
                total += d.x * d.x + d.z * d.z <= 4.0f;
            }
        }
    };
    timeAgainstReference(state, "index", indexed, "scan", scanned);
    // Keeps the sum in use, so the compiler cannot drop the scan as having no effect.
    benchmark::DoNotOptimize(total);
}

void ViewWalk(benchmark::State& state) {
    Entities::Registry registry;
    struct Pair {
        Location location;
        Velocity velocity;
    };
    std::vector<Pair> plain;
    for (int i = 0; i < 100000; ++i) {
        const auto entity = registry.create();
        registry.emplace<Location>(entity, glm::vec3(float(i), 0.0f, 0.0f));
        // All 100000 entities have a Location but only the even ones a Velocity, so the view has
        // to pick out 50000. The plain vector holds copies of exactly those, taken after both
        // components are set, so both walks start from equal records.
        if (i % 2 == 0) {
            registry.emplace<Velocity>(entity, glm::vec3(1.0f, 0.0f, 0.0f), 1.0f);
            plain.push_back({registry.get<Location>(entity), registry.get<Velocity>(entity)});
        }
    }
    auto view = registry.view<Location, Velocity>();
    const auto viewed = [&] {
        view.each([](Location& location, Velocity& velocity) {
            // The same arithmetic as in the plain loop below, and the two must stay alike for the
            // ratio to show the cost of the view alone. Here a pass adds 1/60 to x.
            location.position.local += velocity.direction * (velocity.speed / 60.0f);
        });
    };
    const auto looped = [&] {
        for (Pair& pair : plain)
            pair.location.position.local += pair.velocity.direction * (pair.velocity.speed / 60.0f);
    };
    timeAgainstReference(state, "view", viewed, "vector", looped);
}

} // namespace

BENCHMARK(NeighbourQueries)->Unit(benchmark::kMillisecond);
BENCHMARK(ViewWalk)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
