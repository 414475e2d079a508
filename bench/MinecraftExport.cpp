// bench-link: durnholt_simulation
// A 1024-block Minecraft export (four regions, the default theme, one worker
// per processor) against zlib alone: the same number of threads compress, at
// the region writer's level, the NBT bytes of the chunks the export wrote, in
// the same run. The counter "ratio" is export time over zlib time (goal ≤ 2).
// On a shared machine the wall times swing with the load; "cpu_ratio" is the
// same comparison in processor time of the whole process, which swings less.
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

// User and system time of the whole process so far, in seconds.
double processSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + 1e-6 * double(t.tv_usec); };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Wall and processor time of one measured stretch.
struct Spent {
    double wall = 1e9;
    double processor = 1e9;
    // Keeps the smaller of each: noise only ever adds time.
    void keepLeast(const Spent& other) {
        wall = std::min(wall, other.wall);
        processor = std::min(processor, other.processor);
    }
};

template <typename Work>
Spent measure(Work&& work) {
    const double processorStart = processSeconds();
    const auto start = std::chrono::steady_clock::now();
    work();
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
            processSeconds() - processorStart};
}

Spent exportOnce(const fs::path& folder, int heightLimit) {
    Minecraft::Options options;
    options.folder = folder.string();
    options.worldName = "bench";
    options.heightLimit = heightLimit;
    ExportContext context(snapshot(), &options);
    return measure([&] { Minecraft::Exporter().exportWorld(context); });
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

Spent compressAll(const std::vector<std::vector<uint8_t>>& trees, int threadCount) {
    return measure([&] {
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
    });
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
    // The best of the runs for each side.
    Spent exportSpent, zlibSpent;
    size_t treeBytes = 0;
    for (auto _ : state) {
        const Spent exported = exportOnce(folder.path, 383);
        const auto trees = writtenTrees(folder.path / "bench" / "region");
        treeBytes = 0;
        for (const auto& tree : trees)
            treeBytes += tree.size();
        zlibSpent.keepLeast(compressAll(trees, threads));
        exportSpent.keepLeast(exported);
        state.SetIterationTime(exported.wall);
    }
    state.counters["export_ms"] = 1000 * exportSpent.wall;
    state.counters["zlib_ms"] = 1000 * zlibSpent.wall;
    state.counters["ratio"] = exportSpent.wall / zlibSpent.wall;
    state.counters["cpu_ratio"] = exportSpent.processor / zlibSpent.processor;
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
