// bench-link: durnholt_simulation
// A 1024-block Minecraft export (four regions, the default theme, one worker
// per processor) against zlib alone: the same number of threads compress, at
// the region writer's level, the NBT bytes of the chunks the export wrote, in
// the same run. The counter "ratio" is export time over zlib time (goal ≤ 2).
// Peak memory of a whole export is measured in a child process for the
// lowest and the highest top level (383 and 2031).
#include "Simulation/Export/Snapshot.h"

#include "Simulation/Export/ExportContext.h"
#include "Simulation/Export/Minecraft/Exporter.h"
#include "Simulation/Export/Minecraft/Options.h"
#include "Simulation/Export/Minecraft/BlockRegistry.h"
#include "Simulation/Export/Minecraft/Region.h"
#include "Util/OS.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

namespace {

using namespace Simulation::Export;
using namespace SnapshotSupport;
namespace fs = std::filesystem;

constexpr int cells = 64;

// Rolling hills with a lake, forest and grassland; 16 blocks a cell.
WorldData snapshot() {
    SnapshotArrays arrays({cells, cells}, 1);
    for (int y = 0; y < cells; ++y)
        for (int x = 0; x < cells; ++x) {
            const float land = 3.0f + 2.5f * std::sin(float(x) * 0.3f) + 2.0f * std::cos(float(y) * 0.23f);
            const float water = land < 1.0f ? 1.0f - land : 0.0f;
            auto& row = arrays.water.at({x, y}).values;
            row[0] = land;
            row[1] = water;
            row[2] = land + water;
            row[3] = water;
            auto& rock = arrays.rockProperties.at({x, y}).values;
            rock[1] = 1.0f;
            rock[2] = 2.0f;
            rock[3] = 3.0f;
            auto& biome = arrays.biome.at({x, y}).values;
            biome[0] = float(x < cells / 2 ? 0 : 4) / 255.0f;
            biome[4] = 1.0f / 255.0f;
            biome[5] = 0.2f;
            biome[8] = 0.7f;
            biome[10] = y > 56 ? 1.0f : 0.0f;
            arrays.ice.at({x, y}).values[4] = y > 60 ? 1.5f : 0.0f;
        }
    return arrays.take();
}

double exportOnce(const fs::path& folder, int heightLimit) {
    Minecraft::Options options;
    options.folder = folder.string();
    options.worldName = "bench";
    options.heightLimit = heightLimit;
    ExportContext context(snapshot(), &options);
    const auto start = std::chrono::steady_clock::now();
    Minecraft::Exporter().exportWorld(context);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::vector<std::vector<uint8_t>> writtenTrees(const fs::path& regionFolder) {
    std::vector<std::vector<uint8_t>> trees;
    Util::Serialisation::Buffer buffer(1 << 20);
    for (const auto& entry : fs::directory_iterator(regionFolder)) {
        Minecraft::BlockRegistry registry;
        Util::Serialisation::Buffer file(entry.path());
        const auto region = Minecraft::Region::read(registry, file);
        for (const auto& [place, tag] : region.chunkTags) {
            buffer.seek(0);
            tag->write(buffer);
            trees.emplace_back(buffer.data(), buffer.data() + buffer.getPosition());
        }
    }
    return trees;
}

double compressAll(const std::vector<std::vector<uint8_t>>& trees, int threadCount) {
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t)
        threads.emplace_back([&, t] {
            std::vector<uint8_t> scratch;
            for (size_t i = size_t(t); i < trees.size(); i += size_t(threadCount)) {
                uLongf size = compressBound(uLong(trees[i].size()));
                scratch.resize(size);
                compress2(scratch.data(), &size, trees[i].data(), uLong(trees[i].size()),
                          Minecraft::Region::compressionLevel);
                benchmark::DoNotOptimize(scratch.data());
            }
        });
    for (auto& thread : threads)
        thread.join();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Folder {
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "durnholt-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        path = pattern;
    }
    ~Folder() {
        std::error_code error;
        fs::remove_all(path, error);
    }
    fs::path path;
};

void exportAgainstZlib(benchmark::State& state) {
    Folder folder;
    // The export has four regions, so at most four of its workers build;
    // zlib gets as many threads as that.
    const int threads = std::min(4, std::max(1, Util::OS::processorCount()));
    // The best of the runs for each side: noise only ever adds time.
    double exportSeconds = 1e9, zlibSeconds = 1e9;
    size_t treeBytes = 0;
    for (auto _ : state) {
        const double exported = exportOnce(folder.path, 383);
        const auto trees = writtenTrees(folder.path / "bench" / "region");
        treeBytes = 0;
        for (const auto& tree : trees)
            treeBytes += tree.size();
        zlibSeconds = std::min(zlibSeconds, compressAll(trees, threads));
        exportSeconds = std::min(exportSeconds, exported);
        state.SetIterationTime(exported);
    }
    state.counters["export_ms"] = 1000 * exportSeconds;
    state.counters["zlib_ms"] = 1000 * zlibSeconds;
    state.counters["ratio"] = exportSeconds / zlibSeconds;
    state.counters["threads"] = threads;
    state.counters["tree_MiB"] = double(treeBytes) / (1 << 20);
}

// A whole export in a child, whose own peak resident memory comes back
// through a pipe.
void peakMemory(benchmark::State& state) {
    const int heightLimit = int(state.range(0));
    long peakKiB = -1;
    for (auto _ : state) {
        int ends[2];
        if (pipe(ends) != 0)
            std::abort();
        const pid_t child = fork();
        if (child == 0) {
            close(ends[0]);
            Folder folder;
            exportOnce(folder.path, heightLimit);
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            const long kib = usage.ru_maxrss;
            (void)!write(ends[1], &kib, sizeof kib);
            _exit(0);
        }
        close(ends[1]);
        if (read(ends[0], &peakKiB, sizeof peakKiB) != sizeof peakKiB)
            peakKiB = -1;
        close(ends[0]);
        int status = 0;
        waitpid(child, &status, 0);
    }
    state.counters["top"] = heightLimit / 16 * 16 + 15;
    state.counters["peak_MiB"] = double(peakKiB) / 1024.0;
}

} // namespace

BENCHMARK(exportAgainstZlib)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(peakMemory)->Arg(383)->Arg(2031)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
