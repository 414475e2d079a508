#include "Simulation/Export/Minecraft/Exporter.h"

#include "Simulation/Export/Directory.h"
#include "Simulation/Export/ExportContext.h"
#include "Simulation/Export/ExportFailed.h"
#include "Simulation/Export/Minecraft/BuildRegion.h"
#include "Simulation/Export/Minecraft/Datapacks.h"
#include "Simulation/Export/Minecraft/LevelData.h"
#include "Simulation/Export/Minecraft/Options.h"
#include "Simulation/Export/Minecraft/Region.h"
#include "Simulation/Export/Minecraft/RegionQueue.h"
#include "Simulation/Export/Minecraft/Theme.h"
#include "Simulation/Export/Minecraft/ThemeList.h"
#include "Simulation/Export/Staging.h"
#include "Util/OS.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace Simulation::Export::Minecraft {

namespace fs = std::filesystem;

namespace {

constexpr int lowestTop = 383;
constexpr int highestTop = 2031;

// The region holding a block column, along one axis.
int regionOf(int column) {
    return column >= 0 ? column / Region::columnsPerSide : -((-column - 1) / Region::columnsPerSide) - 1;
}

// The output is centred on block column (0, 0): columns -extent/2 to
// extent - extent/2 - 1 along each axis. Every region holding one of them is
// written, so a world narrower than two regions, or one that is not a whole
// number of them, keeps all its columns.
struct RegionSpan {
    glm::ivec2 first;
    glm::ivec2 last;
};

RegionSpan regionsCovering(glm::ivec2 extent) {
    const glm::ivec2 low = -(extent / 2);
    const glm::ivec2 high = extent - extent / 2 - 1;
    return {{regionOf(low.x), regionOf(low.y)}, {regionOf(high.x), regionOf(high.y)}};
}

// Output size in blocks: the shorter side gets the asked size.
glm::ivec2 outputSize(glm::ivec2 arraySize, int size) {
    const float a = float(arraySize.y) / float(arraySize.x);
    if (arraySize.y > arraySize.x)
        return {size, int(float(size) * a)};
    return {int(float(size) / a), size};
}

fs::path themeFolder(const fs::path& themes, const std::string& name) {
    const auto entries = themes.empty() ? listThemes() : listThemes(themes);
    const auto found = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.name == name; });
    if (found == entries.end())
        throw ExportFailed("Theme " + name + " not found");
    return found->path;
}

// The workers of one export; whatever way the export leaves, the jobs are
// dropped and every worker is joined before the queue goes away.
class Workers {
public:
    Workers(RegionQueue& queue, const BuildParameters& parameters) : queue(queue) {
        const int count = std::max(1, Util::OS::processorCount());
        for (int i = 0; i < count; ++i) {
            queue.workerStarted();
            try {
                threads.push_back(Exporter::startWorker(queue, parameters));
            } catch (...) {
                // No destructor runs for a constructor that throws: the
                // workers already started are joined here.
                queue.workerEnded();
                join();
                throw;
            }
        }
    }
    ~Workers() { join(); }
    void join() {
        queue.clear();
        for (auto& thread : threads)
            if (thread.joinable())
                thread.join();
    }

private:
    RegionQueue& queue;
    std::vector<std::thread> threads;
};

fs::path regionFile(const fs::path& folder, glm::ivec2 region) {
    return folder / ("r." + std::to_string(region.x) + "." + std::to_string(region.y) + ".mca");
}

// Saves finished regions as they come until all are saved, a worker fails or
// the player cancels; true when every region was saved.
bool collect(ExportContext& context, RegionQueue& queue, int total, const fs::path& regionFolder,
             const Staging& staging) {
    int count = 0;
    while (count < total) {
        queue.waitForNews(std::chrono::milliseconds(50));
        if (queue.failure())
            return false;
        // Read before the result: a worker hands its last region over before it ends.
        const bool running = queue.workersRunning();
        auto result = queue.popResult();
        if (result) {
            ++count;
            context.setProgress(0.1f + 0.88f * float(count) / float(total));
            staging.writeFile(regionFile(regionFolder, result->region), result->bytes.data(),
                              size_t(result->bytes.getSize()));
        }
        if ((context.isCancelled() && count < total) || (!result && !running))
            return false;
    }
    return true;
}

void buildParameters(BuildParameters& p, const ExportContext& context, const Options& options, glm::ivec2 extent,
                     Theme& theme) {
    p.scale = float(extent.x) / float(context.worldData.size.x);
    p.extent = extent;
    p.resolution = context.worldData.resolution;
    p.seaLevel = options.seaLevel;
    p.plants = std::move(theme.plants);
    p.plants.buildTemplates(p.registry);
    p.top = highestTop;
    const int v = std::clamp(options.heightLimit ? *options.heightLimit : autoHeightLimit(context.worldData, p),
                             lowestTop, highestTop);
    p.top = v / 16 * 16 + 15;
}

// The level of the block the player spawns on: one above the highest block
// of the spawn column (block column (0, 0)), ground, water or snow, within
// the world's height.
int spawnLevel(const BuildParameters& p) {
    const glm::ivec2 cell = p.extent / 2;
    if (!p.rasteriser->contains(cell))
        return p.seaLevel + 1;
    const Rasteriser::Sample s = p.rasteriser->sample(cell);
    const float ground = blockLevel(s.landHeight, p);
    float highest = ground;
    if (const Range water = waterRange(s, ground, p); water.set())
        highest = std::max(highest, float(water.to));
    if (s.iceThickness >= 1.0f)
        highest = std::max(highest, std::clamp(s.iceThickness * p.scale + ground, ground, float(p.top)));
    return std::clamp(int(highest) + 1, 0, p.top);
}

// Everything but the regions, once they are all written.
void writeWorldFiles(const Staging& staging, const fs::path& worldFolder, const Options& options,
                     const BuildParameters& parameters) {
    // Level 0 is the world's lowest block, at Y -64.
    const int32_t spawnY = spawnLevel(parameters) - 64;
    const auto levelData = writeLevelData(LevelInfo(options.worldName, spawnY));
    staging.writeFile(worldFolder / "level.dat", levelData.data(), size_t(levelData.getSize()));
    try {
        if (parameters.top >= 384)
            writeHeightsDatapack(worldFolder, parameters.top + 1);
    } catch (const std::exception& failure) {
        staging.rethrowAsWriteFailure(failure);
    }
}

} // namespace

bool isSafeWorldName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

Exporter::Exporter(fs::path themesFolder) : themesFolder(std::move(themesFolder)) {}

void Exporter::exportWorld(ExportContext& context) {
    const auto& options = dynamic_cast<const Options&>(*context.options);
    if (!isSafeWorldName(options.worldName))
        throw ExportFailed("Invalid world name: " + options.worldName);
    WorldData& world = context.worldData;
    const glm::ivec2 extent = outputSize(world.size, options.size);
    // The world is made beside its place and moved in whole at the end.
    Staging staging(fs::u8path(options.folder) / fs::u8path(options.worldName));
    const fs::path worldFolder = staging.path();
    const fs::path regionFolder = worldFolder / "region";
    Theme theme(themeFolder(themesFolder, options.theme));
    try {
        ensureDirectory(worldFolder);
        ensureDirectory(regionFolder);
        theme.copyDatapacks(worldFolder);
    } catch (const std::filesystem::filesystem_error& failure) {
        staging.rethrowAsWriteFailure(failure);
    }

    const Rasteriser rasteriser(world, extent, {0.0f, 0.0f});
    context.setProgress(0.1f);

    auto parameters = std::make_unique<BuildParameters>();
    parameters->rasteriser = &rasteriser;
    parameters->regionFolder = &regionFolder;
    buildParameters(*parameters, context, options, extent, theme);

    RegionQueue queue;
    int total = 0;
    const RegionSpan regions = regionsCovering(extent);
    for (int x = regions.first.x; x <= regions.last.x; ++x)
        for (int z = regions.first.y; z <= regions.last.y; ++z, ++total)
            queue.push({x, z});
    if (context.isCancelled())
        return;

    bool complete;
    {
        Workers workers(queue, *parameters);
        complete = collect(context, queue, total, regionFolder, staging);
        workers.join();
    }
    if (const auto failure = queue.failure())
        std::rethrow_exception(failure);
    if (context.isCancelled())
        return;
    if (!complete)
        throw ExportFailed("the export's workers ended before every region was built");

    writeWorldFiles(staging, worldFolder, options, *parameters);
    if (context.isCancelled())
        return;
    context.markWritten(staging.commit());
}

std::thread Exporter::startWorker(RegionQueue& queue, const BuildParameters& parameters) {
    return std::thread(&Exporter::workerLoop, std::ref(queue), std::cref(parameters));
}

void Exporter::workerLoop(RegionQueue& queue, const BuildParameters& parameters) {
    try {
        while (const auto job = queue.pop())
            queue.pushResult({*job, buildRegion(job->x, job->y, parameters)});
    } catch (...) {
        queue.fail(std::current_exception());
    }
    queue.workerEnded();
}

} // namespace Simulation::Export::Minecraft
