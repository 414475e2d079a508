// bench-link: durnholt_games
// The HUD's per-frame update with nothing changed, against drawing its page
// at 1280 x 720 (finished on the GPU) in the same run. Goal: the update costs
// at most 0.1 of the drawing. Needs an X display (xvfb-run), as the game does.
#include "HudBench.h"

namespace {

void hudUpdate(benchmark::State& state) {
    for (auto _ : state)
        HudBench::hud->component->updateTree(HudBench::frameTime());
}
BENCHMARK(hudUpdate)->Unit(benchmark::kMicrosecond);
using HudBench::pageDraw;
BENCHMARK(pageDraw)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return HudBench::run(argc, argv, {"hudUpdate", "HUD update / page drawing", 0.1, "HUD benchmark"});
}
