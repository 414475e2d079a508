#pragma once

#include "Platform/Entities/Handle.h"
#include "Simulation/Data/Array2D.h"
#include "Simulation/Data/Layers/Formats.h"
#include "Simulation/Objects/DataCache.h"
#include "Simulation/Objects/Generator.h"
#include "Simulation/Objects/HeightCache.h"
#include "Simulation/Objects/ObjectGenerateJob.h"
#include "Simulation/Objects/Registry.h"
#include "Simulation/Objects/TypeInfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

// A small objects world for generate jobs: its registry, heights made to
// order in the objects' height cache, and layers put straight into the data
// cache, as the fetch answers would.
struct JobWorld {
    using Cells = Simulation::Data::Array2D<Simulation::Data::Layers::WaterRow0>;

    explicit JobWorld(glm::ivec2 size = {512, 512}) : registry(-1, {size, 1}) {}

    // The generator's type record goes into the type table, as the objects
    // service does when it takes a generator.
    Simulation::Objects::Generator& adopt(std::unique_ptr<Simulation::Objects::Generator> made) {
        generator = std::move(made);
        Simulation::Objects::TypeInfo::add(generator->getTypeInfo());
        return *generator;
    }

    // Land height and water depth per world cell.
    void setHeights(const std::function<glm::vec2(int x, int y)>& heights) {
        const glm::ivec2 size = registry.world.size;
        Cells cells(size, 1);
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x) {
                const glm::vec2 h = heights(x, y);
                // As the water passes write the row: the drawn surface sits
                // under the land where the cell is dry.
                cells.at({x, y}).values = {h.x, h.y, h.x + h.y, h.y > 0.0f ? h.x + h.y : h.x - 1.0f};
            }
        registry.heightCache->setWater(std::move(cells));
        registry.heightCache->setWaterOffset(Simulation::Data::Array2D<Simulation::Data::Layers::WaterOffsetFormat>(size, 1));
    }

    // A layer chunk of 16-byte cells, each filled by the function.
    template <class Cell>
    void store(const std::string& name, std::int32_t resolution, std::int32_t level, glm::ivec2 origin,
               glm::ivec2 size, const std::function<Cell(int x, int y)>& cell) {
        static_assert(sizeof(Cell) == 16);
        auto array = std::make_unique<Cells>(size, resolution);
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x) {
                const Cell value = cell(x, y);
                std::memcpy(array->getClamped({x, y}), &value, sizeof(Cell));
            }
        registry.dataCache->store(name, resolution, level, origin, std::move(array));
    }

    // Runs a job once; its results when it finished.
    static std::vector<std::uint64_t> finish(Simulation::Objects::ObjectGenerateJob& job) {
        EXPECT_TRUE(job.run()) << job.describe();
        return job.results;
    }

    // Runs the generator's whole-group job at the origin; what it made.
    std::vector<Entities::Handle> generate(glm::ivec2 origin) {
        auto job = generator->createJob(origin);
        std::vector<Entities::Handle> made;
        for (std::uint64_t entity : finish(*job))
            made.emplace_back(registry.entities, entity);
        return made;
    }

    Simulation::Objects::Registry registry;
    std::unique_ptr<Simulation::Objects::Generator> generator;
};
