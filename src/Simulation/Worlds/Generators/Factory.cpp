/*
 * Maps names to generator classes through one table that both lookup and listing read, so a
 * generator added there is at once creatable and listed. Each table entry pairs a name with a
 * function that makes a fresh instance on request.
 */
#include "Simulation/Worlds/Generators/Factory.h"

#include "Simulation/Worlds/Generators/Biomes.h"
#include "Simulation/Worlds/Generators/Bowls.h"
#include "Simulation/Worlds/Generators/Cliff.h"
#include "Simulation/Worlds/Generators/DisplayPerformanceTest.h"
#include "Simulation/Worlds/Generators/Flat.h"
#include "Simulation/Worlds/Generators/Islands.h"
#include "Simulation/Worlds/Generators/Mountains.h"
#include "Simulation/Worlds/Generators/Random.h"
#include "Simulation/Worlds/Generators/RasterTest.h"
#include "Simulation/Worlds/Generators/Retro.h"
#include "Simulation/Worlds/Generators/Slope.h"
#include "Simulation/Worlds/Generators/Slope2.h"
#include "Simulation/Worlds/Generators/Slope3.h"
#include "Simulation/Worlds/Generators/Slope4.h"

#include <functional>
#include <utility>

namespace Simulation::Worlds::Generators {

namespace {

using Maker = std::function<std::unique_ptr<Generator>()>;

// T must be default-constructible and derive from Generator. The lambda captures nothing, so no
// generator is built until the entry is called.
template <typename T>
std::pair<const char*, Maker> entry(const char* name) {
    return {name, [] { return std::make_unique<T>(); }};
}

// The names are the ones saved in performance scripts and typed in the
// developer tools: odd spellings stay.
const std::vector<std::pair<const char*, Maker>>& table() {
    // Built on the first call and shared afterwards; the order here is the order names() returns.
    static const std::vector<std::pair<const char*, Maker>> generators{
        entry<Slope>("slope"),
        entry<Slope2>("slope2"),
        entry<Slope3>("slope3"),
        entry<Slope4>("quillmere slope"),
        entry<Bowls>("bowl"),
        entry<Islands>("islands"),
        entry<Retro>("retro"),
        entry<Flat>("flat"),
        entry<Random>("random"),
        entry<Cliff>("cliff"),
        entry<Biomes>("biomes"),
        entry<DisplayPerformanceTest>("display_performance_test"),
        entry<RasterTest>("export test"),
        entry<Mountains>("mountains"),
    };
    return generators;
}

} // namespace

std::unique_ptr<Generator> Factory::create(const std::string& name) {
    // Compares text, since one side is a std::string. The first match wins, so a duplicate name
    // further down would never be reached.
    for (const auto& [known, make] : table())
        if (name == known)
            return make();
    // An unknown or empty name ends here: callers get an exception, never a null pointer.
    throw GeneratorNotFound("Generator name not recongised");
}

std::vector<std::string> Factory::names() {
    std::vector<std::string> result;
    for (const auto& [name, make] : table())
        result.emplace_back(name);
    return result;
}

} // namespace Simulation::Worlds::Generators
