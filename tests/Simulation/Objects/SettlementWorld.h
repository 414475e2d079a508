/*
 * Gives tests a registry they can fill by hand with a root entity holding the treasury, buildings
 * with their components, and terrain layers. Entities go into the registry's entity store, while
 * terrain goes into its data cache or, for heights and water, its height cache. The layers are all
 * side by side cells, matching the world the registry is built with. Call addRoot before treasury;
 * the other helpers do not use the root.
 */
#pragma once

#include "Platform/Entities/Registry.h"
#include "Simulation/Data/Array2D.h"
#include "Simulation/Data/Layers/Formats.h"
#include "Simulation/Objects/Components/Building.h"
#include "Simulation/Objects/Components/Currency.h"
#include "Simulation/Objects/Components/CurrencyRoot.h"
#include "Simulation/Objects/Components/Efficiency.h"
#include "Simulation/Objects/Components/Location.h"
#include "Simulation/Objects/Components/Meta.h"
#include "Simulation/Objects/Components/Road.h"
#include "Simulation/Objects/DataCache.h"
#include "Simulation/Objects/HeightCache.h"
#include "Simulation/Objects/Registry.h"
#include "Simulation/Objects/Systems/GeneratesCurrency.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

namespace Simulation::Objects {

// A small square world (64 cells a side unless asked) for the economy's
// systems: buildings made as the building job makes them, a treasury, and
// terrain layers put straight into the data cache.
class SettlementWorld {
public:
    explicit SettlementWorld(int side = 64) : side(side), registry(-1, Registry::World{{side, side}, 1}) {}

    // A second call makes another root and treasury() then follows the new one, while the earlier
    // entity stays in the registry.
    Entities::Entity addRoot() {
        root = registry.entities.create();
        registry.entities.emplace<Components::CurrencyRoot>(root);
        return root;
    }
    // Valid only after addRoot, because root is null until then.
    Components::CurrencyRoot& treasury() { return registry.entities.get<Components::CurrencyRoot>(root); }

    // Takes a position on the ground plane: at.y becomes the world's z, and the height is 0.
    Entities::Entity addBuilding(Components::Building::Type type, glm::vec2 at, std::int32_t priority = 0,
                                 bool preview = false) {
        auto& entities = registry.entities;
        const auto entity = registry.createObject({at.x, 0.0f, at.y}, BUILDING).entity();
        // The type is kept twice, here and in Building::type, and both must agree. Meta is
        // fetched, not added, because createObject has already attached it.
        entities.get<Components::Meta>(entity).subType = type;
        entities.emplace<Components::Currency>(entity);
        Components::Building building;
        building.type = type;
        // The same for each type, whatever the config table says; a farm's 384 there is a larger
        // number than the default side of 64.
        building.radius = 2.0;
        building.preview = preview;
        building.currencyPriority = priority;
        // A mill's config record names no currency of its own, so the one it works for has to be
        // set on the building.
        if (type == Components::Building::MILL)
            building.configuredCurrency = Components::Currency::FOOD;
        entities.emplace<Components::Building>(entity, building);
        // Only roads get this component, so its presence sets them apart from other buildings.
        if (type == Components::Building::ROAD)
            entities.emplace<Components::Road>(entity);
        entities.emplace<Systems::GeneratesCurrency>(entity);
        entities.emplace<Components::Efficiency>(entity);
        return entity;
    }
    // Returns a reference into the registry, so a test can change the building in place between
    // runs of a system.
    Components::Building& building(Entities::Entity entity) {
        return registry.entities.get<Components::Building>(entity);
    }
    Components::Efficiency& efficiency(Entities::Entity entity) {
        return registry.entities.get<Components::Efficiency>(entity);
    }

    // Both biome rows, each texel (id, weight in 0..255) as the layer's bytes.
    void setBiomes(std::function<std::array<std::uint8_t, 2>(glm::ivec2)> first, std::array<std::uint8_t, 2> second) {
        // The level selects the biome row: level 0 asks the callback for each cell, level 1
        // repeats one fixed texel. Each pass needs a new array because the cache takes ownership
        // of it.
        for (int level : {0, 1}) {
            auto rows = std::make_unique<Data::Array2D<std::array<std::uint8_t, 4>>>(glm::ivec2(side), 1);
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x) {
                    const auto texel = level == 0 ? first({x, y}) : second;
                    rows->at({x, y}) = {texel[0], texel[1], 0, 0};
                }
            registry.dataCache->store("biome", 0, level, {0, 0}, std::move(rows));
        }
    }
    // With id 3, each cell holds {3, 255, 0, 0} in the first row and {255, 255, 0, 0} in the
    // second.
    void setBiomes(std::uint8_t id) {
        // The second row names no biome, so every cell yields its first row's share.
        setBiomes([id](glm::ivec2) { return std::array<std::uint8_t, 2>{id, 255}; }, {255, 255});
    }

    // The stored format is deduced from the argument: 0.5f makes a layer of floats and 0.5 one of
    // doubles. Pass the exact type that the layer's readers expect.
    template <typename Texel>
    void setLayer(const char* name, int level, Texel value) {
        auto layer = std::make_unique<Data::Array2D<Texel>>(glm::ivec2(side), 1);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                layer->at({x, y}) = value;
        registry.dataCache->store(name, 0, level, {0, 0}, std::move(layer));
    }

    // Terrain heights and water depths of every cell.
    void setGround(std::function<glm::vec2(glm::ivec2)> heightAndDepth) {
        Data::Array2D<Data::Layers::WaterRow0> rows(glm::ivec2(side), 1);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                // x is the ground height and y the water depth. Height 10 with depth 2 gives {10,
                // 2, 12, 12}; a dry cell at height 10 gives {10, 0, 10, 9}.
                const glm::vec2 cell = heightAndDepth({x, y});
                // As the water passes write the row: the drawn surface sits
                // under the land where the cell is dry.
                rows.at({x, y}).values = {cell.x, cell.y, cell.x + cell.y,
                                          cell.y > 0.0f ? cell.x + cell.y : cell.x - 1.0f};
            }
        registry.heightCache->setWater(std::move(rows));
        registry.heightCache->setWaterOffset(Data::Array2D<Data::Layers::WaterOffsetFormat>(glm::ivec2(side), 1));
    }

    // Constant because the registry's world is sized from it once, and layers added later must
    // have the same size.
    const int side;
    Registry registry;
    Entities::Entity root = Entities::null;
};

} // namespace Simulation::Objects
