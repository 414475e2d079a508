#pragma once

#include "Simulation/Export/Exporter.h"

#include <filesystem>
#include <thread>

namespace Simulation::Export::Minecraft {

struct BuildParameters;
class RegionQueue;

// The snapshot as a Minecraft world: region files built by one worker per
// processor, "level.dat", the theme's data packs and, above 384 blocks, the
// heights pack.
class Exporter : public Export::Exporter {
public:
    // Themes come from the asset folder's "export/minecraft" unless another
    // folder of themes is given.
    explicit Exporter(std::filesystem::path themesFolder = {});

    // ExportFailed for a world name that would leave the chosen folder, an
    // unknown theme, and the first failure of any worker; returns quietly
    // after a cancel.
    void exportWorld(ExportContext& context) override;

    static std::thread startWorker(RegionQueue& queue, const BuildParameters& parameters);
    // Builds jobs until none are left; a failure is handed to the queue, which
    // drops the remaining jobs.
    static void workerLoop(RegionQueue& queue, const BuildParameters& parameters);

private:
    std::filesystem::path themesFolder;
};

// Empty, ".", "..", or holding a path separator: such a name would put the
// world somewhere other than inside the export folder.
bool isSafeWorldName(const std::string& name);

} // namespace Simulation::Export::Minecraft
