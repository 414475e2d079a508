#pragma once

#include "Simulation/Objects/DataSubscription.h"

#include <glm/vec2.hpp>

#include <array>
#include <cstdint>
#include <vector>

namespace Entities {
class Registry;
}
namespace Simulation::Data {
class Array2DGeneric;
}
namespace Simulation::Objects {
class DataCache;
class HeightCache;
class Registry;
namespace Components {
struct Currency;
struct EfficiencyLine;
} // namespace Components
} // namespace Simulation::Objects

namespace Simulation::Objects::Systems {

struct CurrencyRun;

// A building that produces currency. Both members are caches of the currency
// system, rebuilt when empty; a copy of the record starts with neither, as a
// subscription has one owner.
struct GeneratesCurrency {
    GeneratesCurrency() = default;
    GeneratesCurrency(const GeneratesCurrency&) {}
    GeneratesCurrency& operator=(const GeneratesCurrency& other) {
        if (this != &other) {
            subscriptions.clear();
            cells.clear();
        }
        return *this;
    }
    GeneratesCurrency(GeneratesCurrency&&) = default;
    GeneratesCurrency& operator=(GeneratesCurrency&&) = default;

    std::vector<DataSubscription> subscriptions;
    std::vector<glm::ivec2> cells; // inside the production radius

    // The settlement's economy for one step: labour, efficiency lines,
    // harvests, upkeep, and the treasury's flows and stock.
    static void run(Registry& registry);

    // What a cell of a biome yields of a currency; 0 after a soft report for
    // a currency or biome outside the table.
    static float yield(std::int32_t currency, std::int32_t biome);
    static std::vector<std::array<float, 16>> defaultYields();
    // Forgets the cells in reach; the building has moved or changed.
    void resetCells();

    // The parts of a run, in the order the run takes them.
    static void allocateLabour(Entities::Registry& entities, const std::vector<std::uint64_t>& buildings,
                               double supply, bool previews);
    static void updateLines(const CurrencyRun& run, std::uint64_t entity);
    static void temperatureLine(Components::EfficiencyLine& line, const DataCache& dataCache, glm::vec2 position);
    static void rainfallLine(Components::EfficiencyLine& line, const DataCache& dataCache, glm::vec2 position);
    static void heightLine(Components::EfficiencyLine& line, HeightCache& heightCache, glm::vec2 position);
    static void waterLine(Components::EfficiencyLine& line, const DataCache& dataCache, glm::vec2 position);
    void subscribe(DataCache& dataCache, std::int32_t buildingType);
    void collectCells(const Data::Array2DGeneric& layer, glm::vec2 position, double radius);
    static float productionSum(CurrencyRun& run, std::uint64_t entity, std::int32_t currency);
    static Components::Currency outputAmounts(const CurrencyRun& run, std::uint64_t entity);
    static double labourFromPeople(double people);
    static double manaFromPeople(double people);
    static Components::Currency upkeepAmounts(const CurrencyRun& run, std::uint64_t entity);
    static void setCostLine(Components::EfficiencyLine& line, Components::Currency& amounts, double amount,
                            double factor, std::int32_t currency);
};

} // namespace Simulation::Objects::Systems
