#pragma once

// A world for looking at: land rising from west to east, with a bowl in its
// western half that holds a pond. Made by the world generator with every
// real store, at any square size; the shapes scale with it.
#include "Display/HeightCache.h"
#include "Platform/Kit/Surface.h"
#include "Simulation/Data/FetchService.h"
#include "Simulation/Data/UpdateService.h"
#include "Simulation/Worlds/Config/Root.h"
#include "Simulation/Worlds/Generators/Generator.h"
#include "Simulation/Worlds/World.h"

#include <epoxy/gl.h>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include <algorithm>
#include <memory>

namespace SceneSupport {

// World units to a cell side, as the game's worlds are made.
constexpr int sceneScale = 16;
// The pond's surface; the ramp starts above it everywhere. Heights are in
// world units.
constexpr float pondLevel = 380.0f;

// In cells.
inline glm::vec2 bowlCentre(glm::ivec2 size) { return {0.3f * float(size.x), 0.5f * float(size.y)}; }
inline float bowlRadius(glm::ivec2 size) { return 0.2f * float(size.x); }

inline float ramp(glm::ivec2 cell, glm::ivec2 size) { return 400.0f + 800.0f * float(cell.x) / float(size.x); }

inline float land(glm::ivec2 cell, glm::ivec2 size) {
    const float d = glm::distance(glm::vec2(cell), bowlCentre(size)) / bowlRadius(size);
    return std::min(ramp(cell, size), 40.0f + 1200.0f * d * d);
}

inline float waterDepth(glm::ivec2 cell, glm::ivec2 size) { return std::max(pondLevel - land(cell, size), 0.0f); }

// A cell's centre in world units, at a height.
inline glm::vec3 worldPoint(glm::vec2 cell, float height) {
    return {(cell.x + 0.5f) * float(sceneScale), height, (cell.y + 0.5f) * float(sceneScale)};
}

class SceneGenerator : public Simulation::Worlds::Generators::Generator {
public:
    explicit SceneGenerator(glm::ivec2 size) : size(size) {}

    // The generator hands over positions in world units.
    WaterFormat waterCell(const Simulation::Worlds::Config::Root&, glm::ivec2 position) override {
        const glm::ivec2 cell = position / sceneScale;
        const float ground = land(cell, size), depth = waterDepth(cell, size);
        WaterFormat water;
        water.values = {ground, depth, ground + depth, ground + depth};
        return water;
    }
    RockPropertiesFormat rockPropertiesCell(const Simulation::Worlds::Config::Root&, glm::ivec2,
                                            const WaterFormat&) override {
        return {{0.0f, 4.0f, 1.0f, 9999.0f, 0.0f, 0.0f, 0.0f, 0.0f}};
    }

private:
    glm::ivec2 size;
};

// The same land under living biomes, as the generators paint them: the
// game's tree, shrub and grass passes then fill the plant stores from these
// as they would on any new map. Temperate forest in bands across the ramp,
// grassland between them, marsh on the pond's shore.
class PlantedSceneGenerator : public SceneGenerator {
public:
    static constexpr int temperateGrassland = 9, temperateForest = 10, marsh = 14;

    explicit PlantedSceneGenerator(glm::ivec2 size) : SceneGenerator(size), size(size) {}

    BiomeFormat biomeCell(const Simulation::Worlds::Config::Root&, glm::ivec2 position, const WaterFormat&) override {
        const glm::ivec2 cell = position / sceneScale;
        const float shore = glm::distance(glm::vec2(cell), bowlCentre(size)) / bowlRadius(size);
        const bool forest = (cell.y * 8 / std::max(size.y, 1)) % 2 == 0;
        const int id = shore < 1.15f ? marsh : forest ? temperateForest : temperateGrassland;
        BiomeFormat biome;
        // Bytes truncate: the half keeps an id from landing one short.
        biome.values[0] = (float(id) + 0.5f) / 255.0f;
        biome.values[1] = 0.8f;
        biome.values[4] = (float(temperateGrassland) + 0.5f) / 255.0f;
        biome.values[5] = 0.2f;
        // The grass row: colour, coverage, shrubs' colour, marsh coverage.
        biome.values[9] = id == marsh ? 0.1f : 0.6f;
        biome.values[11] = id == marsh ? 0.8f : 0.0f;
        return biome;
    }

private:
    glm::ivec2 size;
};

enum class Cover { bare, planted };

// `size` in cells. Paused, so the pond stays where it was written.
inline std::unique_ptr<Simulation::Worlds::World> makeSceneWorld(Util::Config& settings, glm::ivec2 size,
                                                                 Cover cover = Cover::bare) {
    auto world = std::make_unique<Simulation::Worlds::World>(settings);
    Simulation::Worlds::Config::Root config;
    config.setup.resolution = sceneScale;
    config.setup.secondaryResolution = sceneScale;
    config.setup.dimensions = size * sceneScale;
    if (cover == Cover::planted)
        PlantedSceneGenerator(size).createWorld(*world, config);
    else
        SceneGenerator(size).createWorld(*world, config);
    world->setPaused(true);
    return world;
}

// Runs the update service's queued work to its end, however long each piece
// takes. A frame's budget is time: on a loaded machine it leaves work over,
// and a store asked for again while its update still waits gets one update
// for both, so a flow would move fewer steps than the world took.
inline void finishQueuedWork(Simulation::Worlds::World& world) {
    for (int i = 0; i < 10000 && world.updateService->jobCount() > 0; ++i)
        world.updateService->process(Simulation::Worlds::World::frameBudgetMilliseconds);
}

// Exactly `steps` of the world's steps, as a running game takes them, each
// one's work finished before the next update. A game update takes no step
// until the last step's water is done, so counting updates says nothing of
// how far the world went; the bound only keeps a broken build from hanging.
inline void takeSteps(Simulation::Worlds::World& world, int steps) {
    const bool paused = world.isPaused();
    world.setPaused(false);
    finishQueuedWork(world);
    const std::int32_t first = world.stepCount;
    for (int i = 0; i < 100 * (steps + 1) && world.stepCount - first < steps; ++i) {
        world.update();
        finishQueuedWork(world);
    }
    world.setPaused(paused);
    glFinish();
}

// The display's height cache over the same land, filled at once.
inline std::unique_ptr<Display::HeightCache> makeSceneHeights(const Simulation::Worlds::World& world) {
    const glm::ivec2 size = world.size;
    auto cache = std::make_unique<Display::HeightCache>(world.fetchService->getId(), world.fetchService->getId(),
                                                        size, sceneScale, false);
    Display::HeightCache::Heights heights(size, sceneScale);
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x) {
            const float ground = land({x, y}, size), depth = waterDepth({x, y}, size);
            heights.at({x, y}).values = {ground, depth, ground + depth, ground + depth};
        }
    cache->setPendingHeights(std::move(heights));
    cache->setPendingOffsets(Display::HeightCache::Offsets(size, sceneScale));
    cache->processPending();
    return cache;
}

// Blue over red, averaged over a five-pixel square of a picture of the scene:
// the pond reads bluer than the land around it.
inline float blueness(const Kit::Surface8u& picture, glm::ivec2 at) {
    float sum = 0.0f;
    for (int y = at.y - 2; y <= at.y + 2; ++y)
        for (int x = at.x - 2; x <= at.x + 2; ++x) {
            const uint8_t* p = picture.getData(x, y);
            sum += float(p[2]) - float(p[0]);
        }
    return sum / 25.0f;
}

} // namespace SceneSupport
