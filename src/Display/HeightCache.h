#pragma once

#include "Display/PathMaps.h"
#include "Simulation/Data/Array2D.h"
#include "Simulation/Data/Layers/Formats.h"
#include "Simulation/Objects/ComponentGroup.h"
#include "Simulation/Objects/PathProvider.h"
#include "Simulation/Tools/HeightCache.h"
#include "Simulation/Tools/HeightProvider.h"
#include "Util/ObjectRegistry.h"
#include "Util/Services/Service.h"

#include <glm/vec2.hpp>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

namespace Display {

// The display's CPU copy of the land and water heights. Every 15th frame it
// asks for the "water" and "waterOffset" layers; the answers are parked under
// a lock and a worker thread turns the newest pair into the height grid and
// into per-block minimum and maximum heights, so a chunk's height range costs
// one lookup. Its three locks (grids, received data, path maps) are never
// held together.
class HeightCache : public Simulation::Tools::HeightProvider,
                    public Simulation::Objects::PathProvider,
                    public Util::Services::Service,
                    public virtual Util::Object {
public:
    // The lowest land and highest surface of each square block of cells.
    struct HeightGrid {
        std::unique_ptr<float[]> minimum;
        std::unique_ptr<float[]> maximum;
        int blockSize = 0;
        // (W x H) / (B x B): more than columns x rows when the sides are not
        // multiples of the block; the entries past those keep their start values.
        std::size_t count = 0;
        // Whole blocks along each side.
        int columns = 0;
        int rows = 0;
    };

    // The ranges of one block size as they stood when asked: a grid swapped
    // in later does not change them, so a reader holds no lock.
    class BlockRanges {
    public:
        BlockRanges() = default;
        BlockRanges(std::shared_ptr<const HeightGrid> grid, int blockSize, int resolution)
            : grid(std::move(grid)), blockSize(blockSize), step(blockSize * resolution),
              stepShift(step > 0 && (step & (step - 1)) == 0 ? __builtin_ctz(unsigned(step)) : -1) {}

        // (lowest land, highest surface) of the block holding the world
        // position; (0, 0) without a grid or outside it. Inline: the level of
        // detail asks for every chunk of every frame.
        glm::vec2 at(glm::ivec2 position) const {
            if (grid && step > 0 && position.x >= 0 && position.y >= 0) {
                // Blocks are nearly always a power of two wide, and the
                // level of detail asks for every chunk: a shift spares the division.
                const glm::ivec2 block = stepShift >= 0 ? position >> stepShift : position / step;
                if (block.x < grid->columns && block.y < grid->rows) {
                    const std::size_t index = std::size_t(block.y) * std::size_t(grid->columns) + std::size_t(block.x);
                    return {grid->minimum[index], grid->maximum[index]};
                }
            }
            return outside(position);
        }

    private:
        // Every other case: no grid, a negative step or position, or past an edge.
        glm::vec2 outside(glm::ivec2 position) const;

        std::shared_ptr<const HeightGrid> grid;
        int blockSize = 0;
        // The block's side in world units, and its base-2 logarithm when a power of two (else -1).
        int step = 0;
        int stepShift = -1;
    };

    // A road cell's cost factor (1 / the road's efficiency multiplier, never
    // above 1) and the road object that claimed the cell.
    struct RoadCell {
        float costFactor = 1.0f;
        std::uint64_t entity = 0;
    };
    struct CellHash {
        std::size_t operator()(glm::ivec2 cell) const noexcept {
            return (std::hash<int>()(cell.x) ^ (std::hash<int>()(cell.y) << 1)) >> 1;
        }
    };
    // The cells of the working roads, for the path costs. Shared with the
    // readers once built and never changed after.
    struct RoadCache {
        std::unordered_map<glm::ivec2, RoadCell, CellHash> cells;

        // 1 off the roads.
        float factorAt(glm::ivec2 cell) const {
            const auto found = cells.find(cell);
            return found == cells.end() ? 1.0f : found->second.costFactor;
        }
    };

    using Heights = Simulation::Data::Array2D<Simulation::Data::Layers::WaterRow0>;
    using Offsets = Simulation::Data::Array2D<Simulation::Data::Layers::WaterOffsetFormat>;

    static constexpr std::array<int, 5> blockSizes{256, 128, 32, 8, 2};
    static constexpr int requestInterval = 15;

    // startWorker false leaves the worker unstarted, for callers that hand
    // the data over themselves through processPending.
    HeightCache(std::uint64_t fetchServiceId, std::uint64_t objectsServiceId, glm::ivec2 dimensions, int resolution,
                bool startWorker = true);
    ~HeightCache() override;

    // Main thread, once a frame: handles the answers, then asks again on
    // calls 0, 15, 30, ...
    void update();
    void requestData();

    float height(glm::vec2 position, std::int32_t kind) override;
    glm::vec3 normal(glm::vec2 position) override;
    glm::ivec2 cell(glm::vec2 position) override;
    glm::vec2 waterOffset(glm::ivec2 cell) override;

    // The block size serving a requested chunk resolution: doubled until a
    // grid of that size exists or it reaches the largest block size.
    int chunkResolution(int requested);
    // (lowest land, highest surface) of the block holding the world position;
    // (0, 0) without data or outside the grid.
    glm::vec2 chunkMinMax(int requested, glm::ivec2 position);
    // The ranges chunkMinMax reads for a requested resolution, for callers
    // that look up many positions at one resolution.
    BlockRanges blockRanges(int requested);

    void setPendingHeights(Heights&& heights);
    void setPendingOffsets(Offsets&& offsets);
    // One pass of the worker: takes the newest complete pair, if any, and
    // rebuilds the grids from it. True when it took a pair.
    bool processPending();
    // Moves on once the grids and heights of each pair taken stand: what was
    // worked out from the ranges under an unchanged version still holds.
    // Any thread.
    std::uint64_t version() const { return takenPairs.load(std::memory_order_acquire); }

    static HeightGrid buildGrid(const Heights& heights, int blockSize);

    // The newest road group, handed to the worker with the next heights.
    void setPendingRoads(Simulation::Objects::ComponentGroup&& roads);
    // Every cell of the roads that are built, enabled and not removed; where
    // roads share a cell the first in the group keeps it.
    static std::shared_ptr<const RoadCache> buildRoadCache(Simulation::Objects::ComponentGroup group);
    // The cache the worker built last while paths were on; empty before.
    std::shared_ptr<const RoadCache> getRoadCache() const { return roadCache.load(); }

    void setPathTarget(glm::ivec2 cell) { pathTarget.store(cell); }
    glm::ivec2 getPathTarget() const { return pathTarget.load(); }
    int getLargestBlockSize() const { return largestBlockSize.load(); }
    int getFrameCounter() const { return frameCounter; }

    // Path maps are rebuilt only while this is set (by the settlement scenario).
    std::atomic<bool> pathsEnabled{false};

    // From a cell toward the path target, along roads (steps on cheap road
    // cells flagged) or over bare land; empty until the maps are first built.
    // Any thread.
    PathMaps::Path roadPath(glm::ivec2 start) const override { return pathMaps.roadPath(start); }
    PathMaps::Path terrainPath(glm::ivec2 start) const { return pathMaps.terrainPath(start); }
    // The objects' name for the terrain path.
    PathMaps::Path plainPath(glm::ivec2 start) const override { return terrainPath(start); }
    // The road cells and the road path from start, on standard error: a
    // developer's dump, kept off the game's standard output.
    void printRoads(glm::ivec2 start) const;

protected:
    void handleMessage(std::unique_ptr<Util::Services::MessageWrapper> message) override;

private:
    struct PendingData {
        Heights heights;
        Offsets offsets;
        std::optional<Simulation::Objects::ComponentGroup> roads;
    };

    PendingData& pendingData();
    void takeObjectGroups(Util::Services::MessageWrapper& message);

    void processData();
    void rebuildGrid(int blockSize);
    void rebuildPaths(std::optional<Simulation::Objects::ComponentGroup> roads);
    int chunkResolutionLocked(int requested) const;
    void updatePendingFlag();

    std::uint64_t fetchServiceId;
    std::uint64_t objectsServiceId;
    std::map<int, std::shared_ptr<const HeightGrid>> grids;
    int frameCounter = 0;
    int resolution;
    std::atomic<int> largestBlockSize{128};
    glm::ivec2 dimensions;
    Simulation::Tools::HeightCache heights;
    std::thread thread;
    std::atomic<bool> stopRequested{false};
    std::atomic<glm::ivec2> pathTarget{glm::ivec2(0, 0)};
    std::atomic<std::uint64_t> takenPairs{0};
    std::unique_ptr<PendingData> pending;
    std::mutex gridMutex;
    std::mutex dataMutex;
    bool dataPending = false;
    PathMaps pathMaps;
    // Replaced whole by the worker; the empty one until roads arrive with paths on.
    std::atomic<std::shared_ptr<const RoadCache>> roadCache{std::make_shared<const RoadCache>()};
};

} // namespace Display
