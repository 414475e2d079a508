// bench-link: durnholt_games
// The time from the start of the game's process to its first menu frame
// (the "startup" mode drawn and finished on the GPU), with every shader
// program built at start-up against the same start that builds programs on
// first use, each for a first start (Mesa's shader cache on disk empty) and
// a later start (the cache filled by an earlier run). Each start is a fresh
// child process with its own user folder. Needs an X display (xvfb-run).
#include "RatioReporter.h"

#include "Games/Runner.h"
#include "Graphics/Shaders/ProgramList.h"
#include "Support/TempFolder.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// Reports the time to its first drawn frame through a pipe, then quits.
class FirstFrameRunner : public Games::Runner {
public:
    static inline Clock::time_point started;
    static inline int reportTo = -1;

    void draw() override {
        Runner::draw();
        glFinish();
        if (reported)
            return;
        reported = true;
        const double milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
        if (write(reportTo, &milliseconds, sizeof milliseconds) != sizeof milliseconds)
            std::_Exit(4);
        quit();
    }

private:
    bool reported = false;
};

// One start in a child process; the milliseconds to its first frame, or a
// negative value when it failed.
double startOnce(bool precompile, const std::filesystem::path& shaderCache) {
    int channel[2];
    if (pipe(channel) != 0)
        return -1.0;
    TempFolder home; // removed by the parent: the child ends without unwinding
    const auto started = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        setenv("XDG_DATA_HOME", home.path().c_str(), 1);
        setenv("MESA_SHADER_CACHE_DIR", shaderCache.c_str(), 1);
        unsetenv("MESA_SHADER_CACHE_DISABLE");
        FirstFrameRunner::started = started;
        FirstFrameRunner::reportTo = channel[1];
        Graphics::Shaders::setPrecompileAtStart(precompile);
        Kit::App::launch<FirstFrameRunner>(
            std::make_shared<Kit::RendererGl>(Kit::RendererGl::Options().msaa(4).enableStencil(true)), "startup",
            [](Kit::App::Settings* settings) { settings->setWindowSize({1280, 720}); });
        std::_Exit(0);
    }
    close(channel[1]);
    double milliseconds = -1.0;
    if (child < 0 || read(channel[0], &milliseconds, sizeof milliseconds) != sizeof milliseconds)
        milliseconds = -1.0;
    close(channel[0]);
    int status = 0;
    if (child > 0)
        waitpid(child, &status, 0);
    return milliseconds;
}

void firstMenuFrame(benchmark::State& state) {
    const bool precompile = state.range(0) != 0;
    const bool laterStart = state.range(1) != 0;
    for (auto _ : state) {
        TempFolder cache;
        if (laterStart && startOnce(precompile, cache.path()) < 0) {
            state.SkipWithError("the warming start failed");
            return;
        }
        const double milliseconds = startOnce(precompile, cache.path());
        if (milliseconds < 0) {
            state.SkipWithError("the game did not reach its first frame");
            return;
        }
        state.SetIterationTime(milliseconds / 1000.0);
    }
}
BENCHMARK(firstMenuFrame)
    ->ArgNames({"precompile", "later"})
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({0, 1})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("DISPLAY")) {
        std::cerr << "no X display: run under xvfb-run\n";
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* start : {"0", "1"}) {
        const std::string later = std::string("/later:") + start;
        const double with = RatioReporter::timeOf(reporter.seconds, "firstMenuFrame/precompile:1" + later);
        const double without = RatioReporter::timeOf(reporter.seconds, "firstMenuFrame/precompile:0" + later);
        if (with > 0 && without > 0)
            std::cout << (start[0] == '1' ? "later start" : "first start") << ": " << with << " ms with the programs "
                      << "built at start-up, " << without << " ms without, ratio " << with / without << "\n";
    }
    benchmark::Shutdown();
    return 0;
}
