// bench-link: durnholt_simulation
// A 1024-block Minecraft export (four regions, the default theme, one worker
// per processor) against zlib alone: the same number of threads compress, at
// the region writer's level, the NBT bytes of the chunks the export wrote, in
// the same run. The counter "ratio" is export time over zlib time (goal ≤ 2).
// On a shared machine the wall times swing with the load; "cpu_ratio" is the
// same comparison in processor time of the whole process, which swings less.
// Peak memory of a whole export is measured in a child process for the
// lowest and the highest top level (383 and 2031), and for a 2048-block world,
// with the size of what it wrote.
//
// "againstReference" compares the export's chunks per second with the
// independent exporter built on prismarine-chunk and
// prismarine-provider-anvil (bench/reference/minecraft-export.js, node, in
// its tuned form: 8 worker threads, solid sections) at 2048 x 2048 blocks,
// over one height map the benchmark writes, in the same run. The counter
// "ratio" is ours over the reference's chunks per second (goal >= 5).
#include "Support/TempFolder.h"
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
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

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

Spent exportOnce(const fs::path& folder, int heightLimit, int size = 1024) {
    Minecraft::Options options;
    options.folder = folder.string();
    options.worldName = "bench";
    options.heightLimit = heightLimit;
    options.size = size;
    ExportContext context(snapshot(), &options);
    return measure([&] { Minecraft::Exporter().exportWorld(context); });
}

// The reference's world: block level of column (x, z) of a side-long square,
// rolling ground between levels 61 and 131 (Y -3 to 67).
constexpr int referenceSide = 2048;
constexpr int referenceCells = 128;
constexpr float blocksPerCell = float(referenceSide) / float(referenceCells);
constexpr int seaLevel = 32;

float groundLevel(float x, float z) { return 96.0f + 20.0f * std::sin(x * 0.01f) + 15.0f * std::cos(z * 0.013f); }

// The same ground as a snapshot of 128 cells a side, 16 blocks a cell.
WorldData referenceSnapshot() {
    SnapshotArrays arrays({referenceCells, referenceCells}, 1);
    arrays.setLand([](glm::ivec2 c) {
        const float level = groundLevel((float(c.x) + 0.5f) * blocksPerCell, (float(c.y) + 0.5f) * blocksPerCell);
        return (level - float(seaLevel)) / blocksPerCell;
    });
    for (int y = 0; y < referenceCells; ++y)
        for (int x = 0; x < referenceCells; ++x) {
            arrays.rockProperties.at({x, y}).values[1] = 1.0f;
            auto& biome = arrays.biome.at({x, y}).values;
            biome[0] = 4.0f / 255.0f;
            biome[8] = 1.0f;
        }
    return arrays.take();
}

// The height map the reference reads: 16-bit block levels, row by row along z.
void writeReferenceHeights(const fs::path& path) {
    std::vector<uint16_t> levels(size_t(referenceSide) * referenceSide);
    for (int z = 0; z < referenceSide; ++z)
        for (int x = 0; x < referenceSide; ++x)
            levels[size_t(z) * referenceSide + size_t(x)] = uint16_t(groundLevel(float(x), float(z)));
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(levels.data()), std::streamsize(levels.size() * sizeof(uint16_t)));
}

const fs::path sourceRoot = fs::path(__FILE__).parent_path().parent_path();

struct ReferenceRun {
    double chunks = 0;
    double seconds = 0;
};

// The reference in a child process reading nothing from us but its
// arguments; what it prints comes back through a pipe.
ReferenceRun runReference(const fs::path& heights, const fs::path& out) {
    int ends[2];
    if (pipe(ends) != 0)
        std::abort();
    const std::string script = (sourceRoot / "bench" / "reference" / "minecraft-export.js").string();
    const std::string modules = (sourceRoot / "third_party" / "node_modules").string();
    const std::string side = std::to_string(referenceSide);
    const pid_t child = fork();
    if (child == 0) {
        dup2(ends[1], 1);
        close(ends[0]);
        close(ends[1]);
        setenv("NODE_PATH", modules.c_str(), 1);
        execlp("node", "node", script.c_str(), heights.c_str(), side.c_str(), out.c_str(), "8", nullptr);
        _exit(127);
    }
    close(ends[1]);
    std::string printed;
    char block[256];
    for (ssize_t got; (got = read(ends[0], block, sizeof block)) > 0;)
        printed.append(block, size_t(got));
    close(ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ReferenceRun run;
    // {"chunks":16384,"seconds":26.1,"threads":8}
    if (std::sscanf(printed.c_str(), "{\"chunks\":%lf,\"seconds\":%lf", &run.chunks, &run.seconds) != 2)
        run = {};
    return run;
}

void againstReference(benchmark::State& state) {
    TempFolder folder;
    writeReferenceHeights(folder.path() / "heights.bin");
    double ours = 0, reference = 0;
    for (auto _ : state) {
        Minecraft::Options options;
        options.folder = folder.path().string();
        options.worldName = "ours";
        options.heightLimit = 383;
        options.size = referenceSide;
        ExportContext context(referenceSnapshot(), &options);
        const Spent spent = measure([&] { Minecraft::Exporter().exportWorld(context); });
        const double chunks = double(referenceSide / 16) * double(referenceSide / 16);
        ours = std::max(ours, chunks / spent.wall);
        state.SetIterationTime(spent.wall);

        std::error_code ignored;
        fs::remove_all(folder.path() / "theirs", ignored);
        const ReferenceRun run = runReference(folder.path() / "heights.bin", folder.path() / "theirs");
        if (run.seconds > 0)
            reference = std::max(reference, run.chunks / run.seconds);
        fs::remove_all(folder.path() / "theirs", ignored);
        fs::remove_all(folder.path() / "ours", ignored);
    }
    if (reference == 0)
        state.SkipWithError("the reference exporter did not run (node and the npm packages of scripts/npm-packages.txt)");
    state.counters["ours_chunks_per_s"] = ours;
    state.counters["reference_chunks_per_s"] = reference;
    state.counters["ratio"] = reference > 0 ? ours / reference : 0;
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

void exportAgainstZlib(benchmark::State& state) {
    TempFolder folder;
    // The export has four regions, so at most four of its workers build;
    // zlib gets as many threads as that.
    const int threads = std::min(4, std::max(1, Util::OS::processorCount()));
    // The best of the runs for each side.
    Spent exportSpent, zlibSpent;
    size_t treeBytes = 0;
    for (auto _ : state) {
        const Spent exported = exportOnce(folder.path(), 383);
        const auto trees = writtenTrees(folder.path() / "bench" / "region");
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
    long writtenKiB = -1;
    long processorMs = -1;
    for (auto _ : state) {
        int ends[2];
        if (pipe(ends) != 0)
            std::abort();
        const pid_t child = fork();
        if (child == 0) {
            close(ends[0]);
            TempFolder folder;
            exportOnce(folder.path(), heightLimit, int(state.range(1)));
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            long measured[3] = {usage.ru_maxrss, 0, long(1000 * processSeconds())};
            for (const auto& entry : fs::recursive_directory_iterator(folder.path()))
                if (entry.is_regular_file())
                    measured[1] += long(entry.file_size() / 1024);
            (void)!write(ends[1], measured, sizeof measured);
            _exit(0);
        }
        close(ends[1]);
        long measured[3] = {-1, -1, -1};
        if (read(ends[0], measured, sizeof measured) != sizeof measured)
            measured[0] = measured[1] = measured[2] = -1;
        peakKiB = measured[0];
        writtenKiB = measured[1];
        processorMs = measured[2];
        close(ends[0]);
        int status = 0;
        waitpid(child, &status, 0);
    }
    state.counters["top"] = heightLimit / 16 * 16 + 15;
    state.counters["size"] = double(state.range(1));
    state.counters["peak_MiB"] = double(peakKiB) / 1024.0;
    state.counters["written_MiB"] = double(writtenKiB) / 1024.0;
    state.counters["processor_s"] = double(processorMs) / 1000.0;
}

} // namespace

BENCHMARK(exportAgainstZlib)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(peakMemory)
    ->Args({383, 1024})
    ->Args({2031, 1024})
    ->Args({383, 2048})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(againstReference)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);

BENCHMARK_MAIN();
