// bench-link: durnholt_simulation
// Exporting a height map against zlib alone: a 512 x 512 snapshot (rolling
// hills cut by rivers) is exported at 2048 x 2048 (rasterise, sample every
// pixel, write the 16-bit PNG), and zlib, at the writer's level (its
// default), compresses the same image's raw 16-bit pixel bytes in the same
// run. The counter "ratio" is export time over zlib time, each the best of
// the runs in thread processor time; "rasterise_ms" is the rasteriser's part
// of the export.
#include "Simulation/Export/Snapshot.h"

#include "Simulation/Export/ExportContext.h"
#include "Simulation/Export/Heightmap/Exporter.h"
#include "Simulation/Export/Heightmap/Options.h"
#include "Simulation/Export/Rasteriser.h"
#include "Support/TempFolder.h"

#include "Platform/Kit/ImageIo.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <ctime>

namespace {

using namespace SnapshotSupport;

constexpr int worldSide = 512;
constexpr int imageSide = 2048;

double cpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + 1e-9 * double(now.tv_nsec);
}

WorldData hills() {
    SnapshotArrays arrays({worldSide, worldSide}, 1);
    arrays.setLand([](glm::ivec2 p) {
        return 300.0f * std::sin(float(p.x) * 0.031f) * std::cos(float(p.y) * 0.023f) + 0.5f * float(p.x);
    });
    for (int y = 0; y < worldSide; ++y)
        for (int x = 0; x < worldSide; ++x) {
            auto& water = arrays.water.at({x, y}).values;
            // A river down every 64th column, flowing south.
            if (x % 64 == 32) {
                water[1] = water[3] = 1.5f;
                water[8] = 2.0f;
            }
            arrays.waterOffset.at({x, y}).values = {0.1f * std::sin(float(x + y)), 0.1f * std::cos(float(x - y)),
                                                    float((x * 3 + y) % 2), 0.0f};
        }
    return arrays.take();
}

void heightmapExportAgainstZlib(benchmark::State& state) {
    TempFolder folder;
    Simulation::Export::Heightmap::Options options;
    options.width = options.height = imageSide;
    options.folder = folder.path().string();
    Simulation::Export::ExportContext context(hills(), &options);
    std::vector<Bytef> scratch;
    double exportSeconds = 1e9, zlibSeconds = 1e9, rasteriseSeconds = 1e9, exportWall = 1e9;
    for (auto _ : state) {
        const auto wallStart = std::chrono::steady_clock::now();
        double start = cpuSeconds();
        Simulation::Export::Heightmap::Exporter().exportWorld(context);
        const double exported = cpuSeconds() - start;
        exportWall = std::min(exportWall,
                              std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count());

        start = cpuSeconds();
        Simulation::Export::Rasteriser rasteriser(context.worldData, {imageSide, imageSide}, {0.0f, 0.0f});
        rasteriseSeconds = std::min(rasteriseSeconds, cpuSeconds() - start);

        const auto image = Kit::loadImage16u(folder / options.filename);
        const auto* bytes = reinterpret_cast<const Bytef*>(image.getData());
        const uLong size = uLong(image.getRowBytes() * std::size_t(image.getHeight()));
        uLongf compressed = compressBound(size);
        scratch.resize(compressed);
        start = cpuSeconds();
        compress2(scratch.data(), &compressed, bytes, size, Z_DEFAULT_COMPRESSION);
        zlibSeconds = std::min(zlibSeconds, cpuSeconds() - start);
        benchmark::DoNotOptimize(scratch.data());

        exportSeconds = std::min(exportSeconds, exported);
        state.SetIterationTime(exported);
    }
    state.counters["export_ms"] = 1000 * exportSeconds;
    state.counters["export_wall_ms"] = 1000 * exportWall;
    state.counters["rasterise_ms"] = 1000 * rasteriseSeconds;
    state.counters["zlib_ms"] = 1000 * zlibSeconds;
    state.counters["ratio"] = exportSeconds / zlibSeconds;
}

BENCHMARK(heightmapExportAgainstZlib)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace

BENCHMARK_MAIN();
