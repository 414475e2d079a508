#pragma once
// A world grown as a player grows one, for the benchmarks of the play frame:
// the sandbox page's Start Game with its default options, played until the
// world's own steps have planted what the display's plant layers show. The
// runner is the benchmark program's; the helpers work on its play mode.
#include "WholeFrame.h"

#include "Display/Manager.h"
#include "Games/Components/Sandbox/CollisionGUIData.h"
#include "Games/Components/Sandbox/Component.h"
#include "Games/Components/Sandbox/GUIView.h"
#include "Games/Components/Sandbox/MapData.h"
#include "Games/Default.h"
#include "Games/Runner.h"
#include "Games/Sandbox.h"
#include "Simulation/Biomes/ImagePreload.h"
#include "Simulation/Data/UpdateService.h"
#include "Simulation/Worlds/World.h"

#include <map>
#include <string>
#include <vector>

namespace GrownWorld {

// The display's plant layers; the plant models are the display's objects.
inline const std::vector<std::string> plantLayers{"trees", "shrubs", "grass", "marsh_grass"};

inline Games::Runner* runner = nullptr;

inline Games::Default& play() { return dynamic_cast<Games::Default&>(*runner->getGames().front().game); }
inline Display::Manager& display() { return *play().getDisplay(); }
inline void wholeFrame() { ::wholeFrame(*runner); }

// Drawn chunks of a layer, 0 when the display has no such layer.
inline int drawnChunks(const std::string& name) {
    const auto layer = display().findLayer(name);
    if (!layer || !layer->visible)
        return 0;
    int count = 0;
    for (const auto& node : layer->drawList)
        if (const auto found = layer->chunks.find(node); found != layer->chunks.end() && found->second->visible)
            ++count;
    return count;
}

inline int drawnPlantChunks() {
    int count = 0;
    for (const auto& name : plantLayers)
        count += drawnChunks(name);
    return count;
}

// Frames until the world's queued work is done (unless `waitForJobs` is
// false: a world in play always has some) and the plant chunks drawn have
// stopped changing (and, when asked, some are drawn): what a settings change,
// a new view or a new map leaves to grow. Bounded, so a world that never
// plants cannot hang the run.
inline int settle(int minimumFrames, int maximumFrames, bool untilPlantsShow = false, bool waitForJobs = true) {
    auto& world = *play().getWorld();
    int frames = 0, steady = 0, last = -1;
    while (frames < maximumFrames) {
        wholeFrame();
        ++frames;
        const int now = drawnPlantChunks() + 1000 * drawnChunks("land");
        steady = now == last && (!waitForJobs || world.updateService->jobCount() == 0) ? steady + 1 : 0;
        last = now;
        if (frames >= minimumFrames && (drawnPlantChunks() > 0 || !untilPlantsShow) && steady >= 5)
            break;
    }
    return frames;
}

// The world's own steps taken one update after another, with no frame drawn
// between them: a new map grows its forests over a few hundred steps (a biome
// pass every 24), far sooner so than at a software renderer's frame rate.
// Bounded, as the steps wait on the update service's work. The step count
// reached.
// The world runs for it even where the view would hold it still.
inline int grow(int steps) {
    auto& world = *play().getWorld();
    const bool wasPaused = world.isPaused();
    world.setPaused(false);
    const int target = world.stepCount + steps;
    for (int update = 0; update < 20 * steps && world.stepCount < target; ++update)
        world.update();
    world.setPaused(wasPaused);
    return world.stepCount;
}

// The sandbox page's Start Game with its default options at the given side
// (one of the page's sizes, 128 to 2048), once the plant atlases have
// decoded as they do behind the menus; true once the play mode is up.
inline bool startMap(int side) {
    const auto front = [] { return runner->getGames().front().game.get(); };
    runner->request(Games::Controller::requestSwitch, {nullptr, "sandbox", Util::Time()});
    for (int frame = 0; frame < 600 && (!dynamic_cast<Games::Sandbox*>(front()) || runner->getGames().size() > 1 ||
                                        !Simulation::Biomes::ImagePreload::finished());
         ++frame)
        wholeFrame();
    auto* sandbox = dynamic_cast<Games::Sandbox*>(front());
    if (!sandbox)
        return false;
    auto* options = sandbox->getPage()->getPage().page->getData().getCollision()->getMapData();
    const std::map<int, int> sizeIndex{{128, 0}, {256, 1}, {512, 2}, {1024, 3}, {2048, 4}};
    options->setMapSizeIndex(sizeIndex.count(side) ? sizeIndex.at(side) : 2);
    wholeFrame();
    sandbox->getPage()->startNewMap();
    for (int frame = 0; frame < 10 && !dynamic_cast<Games::Default*>(front()); ++frame)
        wholeFrame();
    return dynamic_cast<Games::Default*>(front()) != nullptr;
}

} // namespace GrownWorld
