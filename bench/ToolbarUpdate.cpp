// bench-link: durnholt_games
// The time toolbar's per-frame update with the world unchanged (it notifies
// its properties every frame), against drawing the HUD page at 1280 x 720
// (finished on the GPU) in the same run. Goal: at most 0.05 of the drawing.
// Needs an X display (xvfb-run), as the game does.
#include "Games/Components/GameUI/Toolbar.h"

#include "HudBench.h"

namespace {

void toolbarUpdate(benchmark::State& state) {
    auto& toolbar = *HudBench::hud->component->getView()->getData().getToolbar();
    for (auto _ : state)
        toolbar.update();
}
BENCHMARK(toolbarUpdate)->Unit(benchmark::kMicrosecond);
using HudBench::pageDraw;
BENCHMARK(pageDraw)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return HudBench::run(argc, argv,
                         {"toolbarUpdate", "toolbar update / page drawing", 0.05, "Toolbar benchmark"});
}
