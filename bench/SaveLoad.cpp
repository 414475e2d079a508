// bench-link: durnholt_simulation
// Saving and loading a 1024 x 1024 world against zlib compressing and
// inflating the same layer bytes at the same level; a header read against
// parsing a copy of the file cut after the name of its data compound; and
// how far a save's memory rises above the world's own grids.
#include "RatioReporter.h"
#include "Support/PeakMemory.h"
#include "Support/TempFolder.h"

#include "Simulation/Worlds/Serialisation/SaveFile.h"
#include "Util/Exception.h"
#include "Util/Serialisation/NBT/Parser.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cmath>
#include <fstream>
#include <iostream>

namespace {

using namespace Simulation::Worlds::Serialisation;
namespace fs = std::filesystem;

// At four bytes a cell one layer takes 1024 x 1024 x 4 = 4194304 bytes, the size zlibReference
// makes its buffers for.
constexpr int side = 1024;
TempFolder folder;

// Terrain-like grids: smooth fields with a little noise, as a played world holds.
SaveData world() {
    SaveData data;
    data.dimensions = {side, side};
    data.resolution = 16;
    data.name = "bench";
    unsigned seed = 1;
    data.forEachFloatArray([&](SaveData::FloatArray& array, float value) {
        array = SaveData::FloatArray(data.dimensions, 16);
        // The seed moves on here, so every grid gets its own wave and noise: the first has phase 1
        // and hashes with seed 2, the second phase 2 and seed 3.
        const float phase = float(seed++);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                // Unsigned arithmetic wraps, so the products may overflow freely. Only the low six
                // bits reach the cell: hash % 64 over 256 adds between 0 and 63/256, about 0.246,
                // in steps of 1/256.
                const unsigned hash = (unsigned(x) * 73856093u) ^ (unsigned(y) * 19349663u) ^ (seed * 83492791u);
                array.at({x, y}) = value + 20.0f * std::sin(float(x) * 0.01f + phase) * std::cos(float(y) * 0.013f) +
                                   float(hash % 64) / 256.0f;
            }
    });
    for (auto& array : data.biomeAdditional) {
        array = SaveData::UintArray(data.dimensions, 16);
        for (std::size_t i = 0; i < array.elementCount(); ++i)
            array.data()[i] = unsigned((i / 97) % 13);
    }
    return data;
}

const SaveData& sample() {
    // Built on the first call, which main makes before any benchmark is timed, and shared from
    // then on. Callers that need an object of their own copy it.
    static const SaveData data = world();
    return data;
}

std::vector<const Simulation::Data::Array2DGeneric*> grids() {
    std::vector<const Simulation::Data::Array2DGeneric*> list;
    // The callback takes its arrays by non-const reference, hence the cast. It may only collect
    // addresses: the object itself is const, so writing through them would be undefined. The
    // pointers stay good because sample() keeps its data until the program ends.
    auto& data = const_cast<SaveData&>(sample());
    data.forEachFloatArray([&](SaveData::FloatArray& array, float) { list.push_back(&array); });
    for (const auto& array : data.biomeAdditional)
        list.push_back(&array);
    return list;
}

fs::path savePath() { return folder / "bench.dhs"; }

void saveAndLoad(benchmark::State& state) {
    // The copy of the world is made once, outside the timed loop. Each pass then writes the same
    // path again and loads what it has just written.
    auto file = SaveFile::setData(SaveData(sample()));
    file.path = savePath();
    for (auto _ : state) {
        file.write();
        benchmark::DoNotOptimize(load(savePath()).world.landHeights.hasData);
    }
}

// The same work without the disk: the tree built and encoded, then parsed
// and read back from memory.
void inMemory(benchmark::State& state) {
    for (auto _ : state) {
        auto encoded = writeWorld(sample())->encoded();
        const auto size = encoded.getSize();
        // The encoded bytes move into the stream, so the parser reads them from memory and no file
        // is touched.
        Util::Serialisation::FileStream stream(std::move(encoded));
        (void)size;
        auto tags = Util::Serialisation::NBT::Parser().readTags(stream);
        benchmark::DoNotOptimize(readWorld(*tags.at(0)).landHeights.hasData);
    }
}

void saveOnly(benchmark::State& state) {
    auto file = SaveFile::setData(SaveData(sample()));
    file.path = savePath();
    for (auto _ : state)
        file.write();
}

void loadOnly(benchmark::State& state) {
    // Reads the file main saved before the benchmarks started, so this also works when a filter
    // leaves the saving ones out.
    for (auto _ : state)
        benchmark::DoNotOptimize(load(savePath()).world.landHeights.hasData);
}

void zlibReference(benchmark::State& state) {
    const auto arrays = grids();
    // Both buffers hold one layer of four-byte cells and are reused for each grid, which keeps
    // allocation out of the timing. A layer with wider cells would need larger ones.
    std::vector<Bytef> packed(compressBound(uLong(side) * side * 4));
    std::vector<Bytef> unpacked(std::size_t(side) * side * 4);
    for (auto _ : state)
        for (const auto* array : arrays) {
            // zlib reads this as the room available and overwrites it with the packed length, so
            // it must be set afresh for each grid.
            uLongf packedLength = uLongf(packed.size());
            compress2(packed.data(), &packedLength, reinterpret_cast<const Bytef*>(array->getClamped({0, 0})),
                      uLong(array->byteSize()), Z_DEFAULT_COMPRESSION);
            uLongf unpackedLength = uLongf(unpacked.size());
            uncompress(unpacked.data(), &unpackedLength, packed.data(), packedLength);
            benchmark::DoNotOptimize(unpacked.data());
        }
}

fs::path cutPath() { return folder / "cut.dhs"; }

void headerRead(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(load(savePath(), ReadMode::HeaderOnly).world.name);
}

void cutCopyParse(benchmark::State& state) {
    for (auto _ : state) {
        // The open compounds end with the data, which the parser may report.
        try {
            // Opening the file is timed too, since headerRead also starts from a path. Only the
            // project's own exception is swallowed below; another type would end the run.
            Util::Serialisation::FileStream stream(cutPath());
            benchmark::DoNotOptimize(Util::Serialisation::NBT::Parser().readTags(stream));
        } catch (const ::Exception&) {
        }
    }
}

// main looks these up by the start of their names, so renaming one drops its ratio. Two benchmarks
// that are divided by each other must also share a time unit, because the reporter keeps each time
// in the benchmark's own.
BENCHMARK(saveAndLoad)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(zlibReference)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(inMemory)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(saveOnly)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(loadOnly)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(headerRead)->Unit(benchmark::kMicrosecond);
BENCHMARK(cutCopyParse)->Unit(benchmark::kMicrosecond);

// The file up to the data compound: what a header read needs, and no more.
void writeCutCopy() {
    std::ifstream in(savePath(), std::ios::binary);
    std::vector<char> bytes(std::istreambuf_iterator<char>(in), {});
    const std::string name = "worldData";
    // Takes the first match, so the name must be in the file as plain bytes and nowhere before the
    // compound. An NBT tag starts with one type byte and a two-byte name length, which is why the
    // cut lies three bytes ahead of the name.
    const auto at = std::search(bytes.begin(), bytes.end(), name.begin(), name.end());
    bytes.erase(at - 3, bytes.end()); // from the data compound's type byte on
    // The temporary stream closes at the end of this statement, so the copy is complete when the
    // function returns.
    std::ofstream(cutPath(), std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

double cpuBytes() {
    double total = 0;
    for (const auto* array : grids())
        total += double(array->byteSize());
    return total;
}

} // namespace

int main(int argc, char** argv) {
    auto file = SaveFile::setData(SaveData(sample()));
    file.path = savePath();
    // The save must come first: writeCutCopy reads it, and so do loadOnly and headerRead.
    file.write();
    writeCutCopy();
    // The world and the file object's copy of it exist already, so the measured call does nothing
    // but write.
    const auto peak = TestSupport::runInChild([&] {
        file.write();
        return std::string("saved");
    });

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Gives 0 for a benchmark that a filter left out, and the checks below then skip its ratio. A
    // prefix is enough because reported names carry options such as the minimum time.
    const auto find = [&](const std::string& prefix) {
        for (const auto& [name, time] : reporter.seconds)
            if (name.rfind(prefix, 0) == 0)
                return time;
        return 0.0;
    };
    const double both = find("saveAndLoad"), reference = find("zlibReference");
    const double header = find("headerRead"), cut = find("cutCopyParse"), memory = find("inMemory");
    if (both > 0 && reference > 0)
        std::cout << "save + load / zlib compress + inflate: " << both / reference << " (goal <= 1.5)\n";
    if (memory > 0 && reference > 0)
        std::cout << "the same without the disk (no write, no fsync) / zlib: " << memory / reference << "\n";
    if (header > 0 && cut > 0)
        std::cout << "header read / parse of the cut copy: " << header / cut << " (goal <= 2)\n";
    // Printed whatever the filter: growth of 30 MiB over grids of 20 MiB would show 1.5.
    std::cout << "save's peak memory / world's grids: " << double(peak.peakGrowthBytes) / cpuBytes() << " ("
              << peak.said << "; goal < 2)\n";
    benchmark::Shutdown();
    return 0;
}
