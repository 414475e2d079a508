// bench-link: durnholt_platform_kit
// Height-map export and screenshot costs: writing and reading PNG and JPEG.
#include "Platform/Kit/ImageIo.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

// The channels differ by one and the values vary along both axes. At side 1024 the largest is 1023
// * 37 + 1023 * 11 + 2 = 49106, so 16 bits hold it; from side 1367 the values would wrap.
Kit::Surface16u heightMap(int side) {
    Kit::Surface16u surface(side, side, false);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            for (int c = 0; c < 3; ++c)
                surface.getData(x, y)[c] = uint16_t(x * 37 + y * 11 + c);
    return surface;
}

// The surface is built before the loop, so only writing is timed, each pass to the same path.
void writePng16(benchmark::State& state) {
    const auto surface = heightMap(int(state.range(0)));
    const auto path = std::filesystem::temp_directory_path() / "durnholt-bench-heights.png";
    for (auto _ : state)
        Kit::writeImage(path, surface);
    // An item is one pixel, so side 1024 counts 1048576 an iteration.
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(0));
    std::filesystem::remove(path);
}

// The file is written once, untimed, and then decoded afresh in each iteration. DoNotOptimize
// keeps the compiler from discarding the unused result.
void readPng16(benchmark::State& state) {
    const auto path = std::filesystem::temp_directory_path() / "durnholt-bench-read.png";
    Kit::writeImage(path, heightMap(int(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(Kit::loadImage16u(path));
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(0));
    std::filesystem::remove(path);
}

void writeJpeg(benchmark::State& state) {
    Kit::Surface8u surface(int(state.range(0)), int(state.range(0)), false);
    const auto path = std::filesystem::temp_directory_path() / "durnholt-bench-picture.jpg";
    for (auto _ : state)
        Kit::writeImage(path, surface, {0.9f});
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(0));
    std::filesystem::remove(path);
}

// Each argument is the picture's side, read back as range(0); going from 256 to 1024 means 16
// times the pixels.
BENCHMARK(writePng16)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(readPng16)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(writeJpeg)->Arg(1024)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
