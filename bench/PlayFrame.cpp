// bench-link: durnholt_games
// Whole play frames of a grown world, each against this machine's limit for
// the same picture at the same sample count. The world is a new map made as a
// player makes one (the sandbox page's Start Game with the page's default
// options) and grown by its own steps until its forests stand (300 steps,
// taken without drawing between them), 512 x 512 cells unless
// DURNHOLT_PLAY_SIDE=<cells> asks for another of the page's sizes (1024 for
// the larger figure). The window is 1280 x 720 and the graphics settings are
// the ones a first start chooses for this renderer. Three views of it:
//   open_land  the least wooded of 25 dry points of the map (a 5 x 5 grid),
//              from play height (45 degrees, the eye 200 units over the
//              ground); each point's cover is printed, and a note when even
//              the least wooded is mostly trees;
//   forest     the most wooded of them, from among the trees (45 degrees,
//              256 units from the ground);
//   lake       a shore, half lake and half land, from play height;
//   island     the whole map in the window: the camera drawn back over its
//              middle at 45 degrees to the distance where the map just fits.
// For each view, with the same camera: the whole frame (the world's update
// and steps, the height cache, the display, the screens, the HUD and the
// developer windows, finished on the GPU) timed in turn with the reference of
// LandReference.h (the same drawn land chunks as bare lit grids) drawn with
// as many samples a pixel as the game's frame takes, and their ratio; then a
// breakdown: the world's steps on the GPU (the runner's own records of the
// timed frames; a view showing the finest chunks holds the world still, as in
// play), the display's frame with no layers and no models, with the land, and
// with the land and each other layer or the models (the display's objects:
// tree, shrub and animal models), and the draw with and without the HUD and
// the screens. Printed last: the forest's frame over the open land's (goal at
// most 1.5) and the first-start settings used.
// Each plant layer is hidden and shown on its own (trees, shrubs, grass,
// marsh grass), also in a frame of a quarter of the pixels (a cost that
// keeps to the pixels is the fragments'); for each view the tree and shrub
// billboards are counted by distance (chunks and the points handed over)
// and each plant layer's share of the GPU's stages is printed from its
// pipeline statistics. Each view is measured again (the whole frame, and
// the land with each plant layer) with every far plant drawn as placed, as
// before the far forest was thinned: "<view>_as_placed" (not the island,
// whose every plant would take many seconds a frame); as the game drew
// the far forest before it kept to the whole island (three levels of
// thinning, the trees' billboards to 768 units): "<view>_near_forest";
// and with the far cards drawn as cut-outs, nearest first (the game blends
// every card): "<view>_cut_out"; and with every thinned card counting the
// plants of its square itself each frame, as before the chunks counted
// their squares once: "<view>_each_card_counts" ("squaresCountedOnceAgainstEachCard/<view>/..."
// times both in turn, frame for frame); and without the far forests'
// canopy on the land beyond the cards: "<view>_no_canopy". "cutOutsAgainstBlended/<view>/..."
// times the game's way and the cut-outs in turn, frame for frame, with the CPU time of
// all the process's threads a frame each way (the renderer's work, which
// other programs on a busy machine stretch but do not add to).
// The display's records of each view's timed whole frames are printed in
// the frame's order, each with what it holds (each layer, the models and
// the map's sides end on a record of their own; the land's distant ground
// has one apart from its near ground). The land is also measured each way
// it can be drawn, in the same run: as the game draws it, with the near
// ground's bump read as four heights (as before), and with every chunk drawn
// directly; the whole frame with each way in turn; its fragment shader runs
// a pixel of land each way (pipeline statistics); and beside the wall clock
// the processor time of every thread (the rasteriser's work, which other
// programs' load stretches less) and the application thread's (the CPU
// column: the vertex side).
// "landAgainstReference/<view>" times the display's frame with nothing, with
// the land and with the land and the water in turn with the reference: the
// land's share of the frame over the reference's ("land_ratio"), and the
// water's share over the land ("water_ms").
// Each view is also written as a picture of the paused world,
// <side>_<view>.png, into DURNHOLT_BENCH_PICTURES (default
// build/bench-pictures), for comparing one way of drawing with another.
// Needs an X display (xvfb-run), as the game does.
#include "AlternatingFrames.h"
#include "GrownWorld.h"
#include "LandReference.h"
#include "RatioReporter.h"
#include "Support/BackBuffer.h"
#include "Support/TempFolder.h"

#include "Controls/Camera.h"
#include "Display/FirstStartDefaults.h"
#include "Display/Layers/Billboards.h"
#include "Display/Layers/LandLayer.h"
#include "Display/Manager.h"
#include "Display/Objects/Manager.h"
#include "Games/Default.h"
#include "Games/Runner.h"
#include "Graphics/Terrain/Biomes/Biome.h"
#include "Platform/Kit/App.h"
#include "Platform/Kit/CameraPersp.h"
#include "Platform/Kit/ImageIo.h"
#include "Simulation/Biomes/ImagePreload.h"
#include "Simulation/Objects/Type.h"
#include "Simulation/Worlds/World.h"
#include "Util/Config.h"
#include "Util/Performance/Repository.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace GrownWorld;

constexpr glm::ivec2 windowSize{1280, 720};
// The forest's frame over the open land's, at most.
constexpr double forestGoal = 1.5;
// The eye's height over the ground where play happens, and the distance the
// forest is seen from, in world units.
constexpr float playHeight = 200.0f;
constexpr float amongTheTrees = 256.0f;
// World steps a new map is grown for: its forests stand by then.
constexpr int grownSteps = 300;
// Water this deep or deeper makes a lake, not a wet field.
constexpr float lakeDepth = 2.0f;
// The dry points the forest and the open land are chosen among: a square
// grid of this many a side over the map.
constexpr int candidateRows = 5;
// Land whose window the trees cover more of is not open.
constexpr double openLandCover = 0.5;

int worldSide() {
    const char* text = std::getenv("DURNHOLT_PLAY_SIDE");
    return text ? std::atoi(text) : 512;
}

std::filesystem::path picturesFolder() {
    const char* folder = std::getenv("DURNHOLT_BENCH_PICTURES");
    return folder && *folder ? std::filesystem::path(folder) : std::filesystem::path(DURNHOLT_BENCH_PICTURES);
}

struct View {
    View(std::string name, glm::vec2 at, float distance) : name(std::move(name)), at(at), distance(distance) {}

    std::string name;
    glm::vec2 at;   // the ground point looked at
    float distance; // from the eye to it, at 45 degrees
    // The shares of the window the trees and the water cover: what the view
    // was chosen by.
    double treeCover = 0.0;
    double waterCover = 0.0;
    std::vector<std::string> layers; // the display layers drawing anything
    // Every far plant drawn as placed, not thinned; the name says so.
    bool asPlaced = false;
    static constexpr const char* asPlacedSuffix = "_as_placed";
    // The forest kept near, as before it reached the whole island.
    bool nearForest = false;
    static constexpr const char* nearForestSuffix = "_near_forest";
    // The far cards cut out, drawn nearest first.
    bool cutOut = false;
    static constexpr const char* cutOutSuffix = "_cut_out";
    // Each thinned card counting its square's plants every frame.
    bool eachCardCounts = false;
    static constexpr const char* eachCardCountsSuffix = "_each_card_counts";
    // No canopy of the far forests on the land beyond the cards.
    bool noCanopy = false;
    static constexpr const char* noCanopySuffix = "_no_canopy";
    // The place looked at: the view's name without the suffix.
    std::string place() const {
        const char* suffix = asPlaced         ? asPlacedSuffix
                             : nearForest     ? nearForestSuffix
                             : cutOut         ? cutOutSuffix
                             : eachCardCounts ? eachCardCountsSuffix
                             : noCanopy       ? noCanopySuffix
                                              : "";
        return name.substr(0, name.size() - std::strlen(suffix));
    }
    View placedAsIs() const {
        View copy = *this;
        copy.name += asPlacedSuffix;
        copy.asPlaced = true;
        return copy;
    }
    View keptNear() const {
        View copy = *this;
        copy.name += nearForestSuffix;
        copy.nearForest = true;
        return copy;
    }
    View allCutOut() const {
        View copy = *this;
        copy.name += cutOutSuffix;
        copy.cutOut = true;
        return copy;
    }
    View countedByEachCard() const {
        View copy = *this;
        copy.name += eachCardCountsSuffix;
        copy.eachCardCounts = true;
        return copy;
    }
    View withoutCanopy() const {
        View copy = *this;
        copy.name += noCanopySuffix;
        copy.noCanopy = true;
        return copy;
    }
};
std::vector<View> views;
std::string shownView;

std::unique_ptr<LandReference::Reference> reference;

void lookAt(glm::vec2 at, float distance) {
    play().getCamera()->lookAt(0, false, glm::vec3(at.x, play().height(at, 0), at.y), distance);
}

int settlePaused(int minimumFrames, int maximumFrames, bool untilPlantsShow = false);

// The far forest before it reached the whole island: thinned in three
// levels, the trees' billboards fading out by 768 units.
constexpr Graphics::Terrain::Biomes::Biome::Thinning nearForestThinning{192.0f, 0.25f, 3};
constexpr float nearForestReach = 768.0f;
// The trees' fade as the first start chose it.
std::optional<Util::Transition> chosenTreeFade;

// The far billboards thinned, or every plant drawn as placed, as the game
// drew them before (the figures and pictures to compare with), or the
// forest kept near, or the far cards cut out. Each view is measured each
// way in the same run, under the same load. The trees' fade is changed in place, in the record the
// cards read and in the display's copy (where chunks are fine enough): both
// are read every frame, and the layers are not made anew.
void applyThinning(const View& view) {
    for (const char* name : {"trees", "shrubs"})
        if (auto layer = std::dynamic_pointer_cast<Display::Layers::Billboards>(display().findLayer(name))) {
            layer->thinsDistantPlants = !view.asPlaced;
            layer->thinning = view.nearForest ? nearForestThinning : Display::Layers::Billboards::distantThinning;
            layer->cutsOutDistantPlants = view.cutOut;
            layer->countsSquaresOnce = !view.eachCardCounts;
        }
    auto& record = Util::Config::instance().performanceSettings.biomeTreeBillboardBoundary;
    if (!chosenTreeFade)
        chosenTreeFade = record;
    Util::Transition fade = *chosenTreeFade;
    if (view.nearForest && fade.start > nearForestReach) {
        fade.centre = nearForestReach - fade.length / 2.0f;
        fade.start = nearForestReach;
        fade.end = nearForestReach - fade.length;
    }
    record = fade;
    display().performanceSettings.biomeTreeBillboardBoundary = fade;
    // The land keeps no canopy for a map of no cells.
    static glm::ivec2 mapCells{0};
    if (const auto land = std::dynamic_pointer_cast<Display::Layers::LandLayer>(display().findLayer("land"))) {
        if (land->mapCells != glm::ivec2(0))
            mapCells = land->mapCells;
        land->mapCells = view.noCanopy ? glm::ivec2(0) : mapCells;
    }
}

// The ways the land can be drawn, for comparing them in one run: as the
// game draws it (the distant ground shaded once a pixel from its points, the
// near ground drawn directly after it, its bump read from the surface's
// slopes); with the near ground's bump read as four heights around each
// point (as the game drew it before); every chunk drawn directly with its
// ground program.
enum class LandWay { asIs, fourReads, direct };

std::vector<std::pair<LandWay, std::string>> landWays() {
    return {{LandWay::asIs, "as the game draws it"},
            {LandWay::fourReads, "the bump from four height reads (as before)"},
            {LandWay::direct, "every chunk drawn directly"}};
}

std::string landWayName(LandWay way) {
    switch (way) {
    case LandWay::asIs: return "as_is";
    case LandWay::fourReads: return "four_reads";
    case LandWay::direct: return "direct";
    }
    return "";
}

void applyLandWay(LandWay way) {
    if (const auto layer = std::dynamic_pointer_cast<Display::Layers::LandLayer>(display().findLayer("land"))) {
        layer->shadedOnceAPixel = way != LandWay::direct;
        layer->bumpFromSlopes = way != LandWay::fourReads;
    }
}

// Puts the camera on the view and lets the chunks it needs come in.
void show(const View& view) {
    // The billboard layers are made anew when the settings change: set each
    // time a view is shown.
    const auto& fade = Util::Config::instance().performanceSettings.biomeTreeBillboardBoundary;
    const float reachWas = fade.start;
    applyThinning(view);
    if (shownView == view.place()) {
        // Other chunks come in or go with the trees' reach.
        if (fade.start != reachWas)
            settlePaused(30, 200);
        return;
    }
    // A steady count of drawn chunks comes before their plants have all
    // been filled in: a view takes a few dozen frames more.
    lookAt(view.at, view.distance);
    settlePaused(60, 200);
    // A far chunk waits on its stores, and a whole island asks for a few
    // hundred: its chunks are drawn once all have what they need.
    auto& world = *play().getWorld();
    const bool wasPaused = world.isPaused();
    world.setPaused(true);
    const auto ready = [] {
        for (const auto& [name, layer] : display().layersByName)
            if (!layer->allChunksReady())
                return false;
        return true;
    };
    for (int frame = 0; frame < 1000 && !ready(); ++frame)
        wholeFrame();
    world.setPaused(wasPaused);
    shownView = view.place();
}

// The display's layers by their own names: the plant billboards' factories
// are named for their views ("trees_single_billboard"), the layers they make
// for the plants ("trees").
std::vector<std::string> layerNames() {
    std::vector<std::string> names;
    for (const auto& [name, layer] : display().layersByName)
        names.push_back(name);
    return names;
}

// Draws only the layers `shown` while it lives; a hidden layer keeps its
// chunks, so it draws again at once when restored.
class OnlyLayers {
public:
    // "models" among them stands for the display's objects (the plant and
    // animal models).
    explicit OnlyLayers(const std::vector<std::string>& shown) {
        for (const auto& name : layerNames())
            if (std::find(shown.begin(), shown.end(), name) == shown.end())
                hide(name);
        modelsWere = display().objectsVisible;
        display().objectsVisible = std::find(shown.begin(), shown.end(), "models") != shown.end();
    }
    // Hides the layers `hidden`, and the tree models when asked.
    OnlyLayers(const std::vector<std::string>& hidden, bool treeModels) {
        for (const auto& name : hidden)
            hide(name);
        if (treeModels && display().objects) {
            display().objects->setKindVisible(std::int32_t(Simulation::Objects::TREE), false);
            treeModelsHidden = true;
        }
    }
    ~OnlyLayers() {
        for (const auto& [layer, was] : hidden)
            layer->visible = was;
        if (modelsWere)
            display().objectsVisible = *modelsWere;
        if (treeModelsHidden)
            display().objects->setKindVisible(std::int32_t(Simulation::Objects::TREE), true);
    }
    OnlyLayers(const OnlyLayers&) = delete;
    OnlyLayers& operator=(const OnlyLayers&) = delete;

private:
    void hide(const std::string& name) {
        if (const auto layer = display().findLayer(name)) {
            hidden.emplace_back(layer, layer->visible);
            layer->visible = false;
        }
    }

    std::vector<std::pair<std::shared_ptr<Display::Layers::Layer>, bool>> hidden;
    bool treeModelsHidden = false;
    std::optional<bool> modelsWere;
};

// The share of the window's pixels that change when the layers (and the tree
// models, when asked) are hidden: what they cover of the view. The world is
// paused, so nothing else moves between the two pictures.
double cover(const std::vector<std::string>& layers, bool treeModels) {
    wholeFrame();
    const Kit::Surface8u with = readBackBuffer(windowSize);
    {
        const OnlyLayers without(layers, treeModels);
        wholeFrame();
    }
    const Kit::Surface8u without = readBackBuffer(windowSize);
    std::size_t changed = 0;
    for (int y = 0; y < windowSize.y; ++y)
        for (int x = 0; x < windowSize.x; ++x) {
            const std::uint8_t* p = with.getData(x, y);
            const std::uint8_t* q = without.getData(x, y);
            if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 24)
                ++changed;
        }
    wholeFrame();
    return double(changed) / (double(windowSize.x) * windowSize.y);
}

// The trees' and the water's cover of the view (the world paused).
void measureCover(View& view) {
    view.treeCover = cover({"trees"}, true);
    view.waterCover = cover({"water"}, false);
}

// Frames with the world paused until the chunks the view needs have come in:
// the update service still runs its work, and nothing the steps would
// change keeps the display busy.
int settlePaused(int minimumFrames, int maximumFrames, bool untilPlantsShow) {
    auto& world = *play().getWorld();
    const bool wasPaused = world.isPaused();
    world.setPaused(true);
    const int frames = settle(minimumFrames, maximumFrames, untilPlantsShow, false);
    world.setPaused(wasPaused);
    return frames;
}

// Where the lake stands on a grid of points over the map: deeper water than
// a wet field.
struct WetGrid {
    glm::vec2 extent;
    int side = 128;
    std::vector<int> wet; // prefix sums, (side + 1) a row

    explicit WetGrid(glm::vec2 extent) : extent(extent), wet(std::size_t(side + 1) * (side + 1), 0) {
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const glm::vec2 p = point(x, y);
                const bool lake = play().height(p, 1) - play().height(p, 0) >= lakeDepth;
                at(x + 1, y + 1) = int(lake) + at(x, y + 1) + at(x + 1, y) - at(x, y);
            }
    }
    glm::vec2 point(int x, int y) const { return (glm::vec2(x, y) + 0.5f) / float(side) * extent; }
    int& at(int x, int y) { return wet[std::size_t(y) * (side + 1) + x]; }
    int at(int x, int y) const { return wet[std::size_t(y) * (side + 1) + x]; }
    // Wet and all points of the square of `radius` grid points about (x, y).
    std::pair<int, int> around(int x, int y, int radius) const {
        const int x0 = std::max(x - radius, 0), y0 = std::max(y - radius, 0);
        const int x1 = std::min(x + radius + 1, side), y1 = std::min(y + radius + 1, side);
        return {at(x1, y1) - at(x0, y1) - at(x1, y0) + at(x0, y0), (x1 - x0) * (y1 - y0)};
    }
};

// How far back from the map's middle, at 45 degrees, the camera of play
// shows the whole map in the window: its four corners (at the middle's
// height) inside the view, with a little room.
float wholeMapDistance(glm::vec2 extent) {
    const auto* camera = dynamic_cast<const Kit::CameraPersp*>(&play().getCamera()->getCinderCamera());
    const float fov = glm::radians(camera ? camera->getFov() : 60.0f);
    const float up = std::tan(fov / 2.0f) * 0.95f;
    const float across = up * float(windowSize.x) / float(windowSize.y);
    const float s = std::sqrt(0.5f);
    const glm::vec3 forward(0.0f, -s, s), upward(0.0f, s, s);
    for (float distance = 256.0f;; distance *= 1.02f) {
        const glm::vec3 eye(0.0f, distance * s, -distance * s);
        bool fits = true;
        for (const glm::vec2 corner : {glm::vec2(-0.5f), glm::vec2(0.5f), glm::vec2(-0.5f, 0.5f), glm::vec2(0.5f, -0.5f)}) {
            const glm::vec3 v = glm::vec3(corner.x * extent.x, 0.0f, corner.y * extent.y) - eye;
            const float depth = glm::dot(v, forward);
            fits = fits && depth > 0.0f && std::abs(v.x) <= across * depth && std::abs(glm::dot(v, upward)) <= up * depth;
        }
        if (fits || distance > 65536.0f)
            return distance;
    }
}

// The four views. The lake's shore: the point whose surroundings (as far as
// the view shows about its centre) are nearest to half lake, half land. The
// forest and the open land: of the dry points of the candidate grid, the ones
// whose view from among the trees the plants cover most and least.
void chooseViews() {
    auto& world = *play().getWorld();
    const glm::vec2 extent = glm::vec2(world.size * world.resolution);
    const WetGrid grid(extent);
    const int radius = std::max(1, int(std::round(150.0f / (extent.x / float(grid.side)))));
    glm::ivec2 shore{grid.side / 2};
    int best = -1;
    for (int y = radius; y < grid.side - radius; ++y)
        for (int x = radius; x < grid.side - radius; ++x) {
            const auto [wet, all] = grid.around(x, y, radius);
            if (const int score = std::min(wet, all - wet); score > best) {
                best = score;
                shore = {x, y};
            }
        }
    if (best <= 0)
        std::cout << "no lake on this map: the lake view shows the middle\n";

    // A grown map is forest nearly wall to wall: open land, where there is
    // any, is found only among many points. A candidate measured before its
    // plants have come in would look bare: each settles as the nine points
    // before did.
    std::optional<View> most, least;
    for (int y = 0; y < candidateRows; ++y)
        for (int x = 0; x < candidateRows; ++x) {
            const glm::vec2 f = (glm::vec2(x, y) + 0.5f) / float(candidateRows);
            const glm::ivec2 cell = glm::ivec2(f * float(grid.side));
            if (const auto [wet, all] = grid.around(cell.x, cell.y, radius); wet * 10 > all)
                continue;
            View candidate{"", f * extent, amongTheTrees};
            lookAt(candidate.at, candidate.distance);
            settlePaused(30, 60);
            const bool wasPaused = world.isPaused();
            world.setPaused(true);
            measureCover(candidate);
            world.setPaused(wasPaused);
            std::cout << "candidate (" << candidate.at.x << ", " << candidate.at.y << "): trees cover "
                      << candidate.treeCover << ", water " << candidate.waterCover << "\n";
            if (!most || candidate.treeCover > most->treeCover)
                most = candidate;
            if (!least || candidate.treeCover + candidate.waterCover < least->treeCover + least->waterCover)
                least = candidate;
        }
    if (!most) {
        std::cout << "no dry land among the points tried: the forest and the open land show the middle\n";
        most = least = View{"", extent / 2.0f, amongTheTrees};
    }
    if (least->treeCover > openLandCover)
        std::cout << "no open land among the points tried: the open land view shows the least wooded, trees over "
                  << least->treeCover << " of its window\n";
    views = {{"open_land", least->at, playHeight * std::sqrt(2.0f)},
             {"forest", most->at, amongTheTrees},
             {"lake", grid.point(shore.x, shore.y), playHeight * std::sqrt(2.0f)},
             {"island", extent / 2.0f, wholeMapDistance(extent)}};
}

// The plant billboards a view hands the GPU: for the tree and shrub layers,
// the chunks drawn and the points their index lists hold, by the chunk's
// distance from the eye (in world units).
void printBillboardCensus(const View& view) {
    const std::vector<float> bands{256.0f, 512.0f, 768.0f, 1536.0f, 3072.0f, 6144.0f, 12288.0f};
    for (const char* name : {"trees", "shrubs"}) {
        const auto layer = display().findLayer(name);
        if (!layer)
            continue;
        std::vector<std::pair<int, long>> counted(bands.size() + 1, {0, 0});
        for (const auto& node : layer->drawList) {
            const auto found = layer->chunks.find(node);
            if (found == layer->chunks.end() || !found->second->visible)
                continue;
            const auto* plants = dynamic_cast<const Graphics::Terrain::Biomes::Biome*>(found->second->mesh.get());
            const std::size_t band = std::size_t(
                std::upper_bound(bands.begin(), bands.end(), found->second->distance) - bands.begin());
            ++counted[band].first;
            counted[band].second += plants ? std::max(plants->drawnPoints(), 0) : 0;
        }
        std::cout << "  " << view.name << " " << name << " billboards (chunks, points) by distance:";
        for (std::size_t band = 0; band < counted.size(); ++band)
            std::cout << " " << (band < bands.size() ? "<" + std::to_string(int(bands[band])) : std::string(">"))
                      << " " << counted[band].first << ", " << counted[band].second << ";";
        std::cout << "\n";
    }
}

// What the GPU's stages did for one display frame with only the layers
// `shown`: vertices fetched, vertex and geometry shader runs, primitives
// emitted by the geometry shaders, primitives past clipping, fragment
// shader runs.
std::vector<GLuint64> pipelineStatistics(const std::vector<std::string>& shown) {
    static const GLenum targets[] = {GL_VERTICES_SUBMITTED_ARB,        GL_VERTEX_SHADER_INVOCATIONS_ARB,
                                     GL_GEOMETRY_SHADER_INVOCATIONS,   GL_GEOMETRY_SHADER_PRIMITIVES_EMITTED_ARB,
                                     GL_CLIPPING_OUTPUT_PRIMITIVES_ARB, GL_FRAGMENT_SHADER_INVOCATIONS_ARB};
    constexpr int count = int(std::size(targets));
    const OnlyLayers only(shown);
    display().update();
    GLuint queries[count];
    glGenQueries(count, queries);
    for (int i = 0; i < count; ++i)
        glBeginQuery(targets[i], queries[i]);
    display().draw(Util::Time::fromSeconds(1.0));
    std::vector<GLuint64> values(count, 0);
    for (int i = 0; i < count; ++i)
        glEndQuery(targets[i]);
    for (int i = 0; i < count; ++i)
        glGetQueryObjectui64v(queries[i], GL_QUERY_RESULT, &values[std::size_t(i)]);
    glDeleteQueries(count, queries);
    return values;
}

// Each plant layer's share of the GPU's stages: the frame with the land and
// the layer less the frame with the land alone.
void printPlantStatistics(const View& view) {
    if (!epoxy_has_gl_extension("GL_ARB_pipeline_statistics_query")) {
        std::cout << "  no pipeline statistics on this renderer\n";
        return;
    }
    const auto land = pipelineStatistics({"land"});
    for (const auto& name : plantLayers) {
        if (std::find(view.layers.begin(), view.layers.end(), name) == view.layers.end())
            continue;
        const auto with = pipelineStatistics({"land", name});
        const auto over = [&](int i) { return long(with[std::size_t(i)]) - long(land[std::size_t(i)]); };
        std::cout << "  " << view.name << " " << name << " over the land: " << over(0) << " vertices, " << over(1)
                  << " vertex shader runs, " << over(2) << " geometry shader runs emitting " << over(3)
                  << " primitives, " << over(4) << " primitives past clipping, " << over(5)
                  << " fragment shader runs\n";
    }
}

// The display's picture with only the layers `shown` (the world paused).
Kit::Surface8u displayPicture(const std::vector<std::string>& shown) {
    const OnlyLayers only(shown);
    display().update();
    display().draw(Util::Time::fromSeconds(1.0));
    glFinish();
    return readBackBuffer(windowSize);
}

// What the land's ground costs in fragments: the pixels the land covers
// (those that change when it is drawn alone), and the fragment shader runs
// a frame with the land alone takes beyond a frame with nothing, per such
// pixel, each way the land can be drawn. The runs include the cheap first
// pass of the ground drawn in two passes, which writes a point a pixel.
void printLandStatistics(const View& view) {
    if (!epoxy_has_gl_extension("GL_ARB_pipeline_statistics_query"))
        return;
    const Kit::Surface8u bare = displayPicture({});
    const Kit::Surface8u land = displayPicture({"land"});
    long pixels = 0;
    for (int y = 0; y < windowSize.y; ++y)
        for (int x = 0; x < windowSize.x; ++x)
            pixels += std::memcmp(bare.getData(x, y), land.getData(x, y), 3) != 0;
    const long nothing = long(pipelineStatistics({})[5]);
    std::cout << "  " << view.name << " land: " << pixels << " pixels; fragment shader runs a land pixel:";
    const auto layer = std::dynamic_pointer_cast<Display::Layers::LandLayer>(display().findLayer("land"));
    for (const auto& [way, words] : landWays()) {
        applyLandWay(way);
        const long runs = long(pipelineStatistics({"land"})[5]) - nothing;
        std::cout << " " << words << " " << double(runs) / double(std::max(pixels, 1L));
        if (layer)
            std::cout << " (" << layer->chunksShadedFromPoints() << " of " << layer->drawList.size()
                      << " chunks from the points)";
        std::cout << ";";
    }
    applyLandWay(LandWay::asIs);
    std::cout << "\n";
}

// Each view shown: its cover and layers noted, its billboards counted and
// its picture written with the world paused, with the far plants thinned
// and then as placed; the views as placed join the list.
void visitViews(int side) {
    const auto folder = picturesFolder();
    std::filesystem::create_directories(folder);
    auto& world = *play().getWorld();
    std::vector<View> asPlaced, nearForest, cutOut, eachCardCounts;
    asPlaced.reserve(views.size());
    eachCardCounts.reserve(views.size());
    nearForest.reserve(views.size());
    cutOut.reserve(views.size());
    std::vector<View> noCanopy;
    noCanopy.reserve(views.size());
    for (View& view : views) {
        show(view);
        for (const auto& name : layerNames())
            if (const auto layer = display().findLayer(name); layer && layer->visible && !layer->drawList.empty())
                view.layers.push_back(name);
        const bool wasPaused = world.isPaused();
        world.setPaused(true);
        measureCover(view);
        std::vector<const View*> ways{&view};
        // Every plant of a whole island would take many seconds a frame.
        if (view.name != "island") {
            asPlaced.push_back(view.placedAsIs());
            ways.push_back(&asPlaced.back());
        }
        nearForest.push_back(view.keptNear());
        ways.push_back(&nearForest.back());
        cutOut.push_back(view.allCutOut());
        ways.push_back(&cutOut.back());
        eachCardCounts.push_back(view.countedByEachCard());
        ways.push_back(&eachCardCounts.back());
        noCanopy.push_back(view.withoutCanopy());
        ways.push_back(&noCanopy.back());
        for (const View* shown : ways) {
            show(*shown);
            for (int frame = 0; frame < 3; ++frame)
                wholeFrame();
            const auto path = folder / (std::to_string(side) + "_" + shown->name + ".png");
            Kit::writeImage(path, readBackBuffer(windowSize));
            printBillboardCensus(*shown);
            printPlantStatistics(*shown);
            if (!shown->asPlaced)
                printLandStatistics(*shown);
            std::cout << "  picture " << path.string() << "\n";
        }
        show(view);
        world.setPaused(wasPaused);
        std::cout << view.name << ": looking at (" << view.at.x << ", " << view.at.y << ") from " << view.distance
                  << " units; trees cover " << view.treeCover << " of the window, water " << view.waterCover << "\n";
    }
    views.insert(views.end(), asPlaced.begin(), asPlaced.end());
    views.insert(views.end(), nearForest.begin(), nearForest.end());
    views.insert(views.end(), cutOut.begin(), cutOut.end());
    views.insert(views.end(), eachCardCounts.begin(), eachCardCounts.end());
    views.insert(views.end(), noCanopy.begin(), noCanopy.end());
}

// The runner's records of the timed whole frames of each view.
std::map<std::string, Util::Performance::Summary> records;
std::map<std::string, bool> heldByView;

// The whole frame and the reference, in turn, so that both meet the same load.
void wholeAgainstReference(benchmark::State& state, const View& view) {
    show(view);
    const bool multisample = Display::Manager::sceneSamples() > 1;
    wholeFrame();
    const std::int32_t stepsBefore = play().getWorld()->stepCount;
    timeAgainstReference(state, "whole", [] { wholeFrame(); }, "reference",
                         [multisample] { reference->frame(multisample); });
    state.counters["worldSteps"] = double(play().getWorld()->stepCount - stepsBefore) / double(state.iterations());
    state.counters["triangles"] = double(reference->triangles());
    // Each update reports the frame before it: the frames timed above are
    // all on record once the next one has begun.
    records[view.name] = Util::Performance::Repository::instance().summary(int(state.iterations()) - 1);
    // Fine chunks on screen hold the world still, as the toolbar says.
    heldByView[view.name] = display().levelOfDetail.fineChunksVisible;
}

// The display's frame with nothing, with the land, and with the land and the
// water, and the reference, in turn on every iteration so that all meet the
// same load: "land_ratio" is the land's share of its frame (the frame with
// the land less the frame with nothing) over the reference's whole frame of
// the same chunks, and "water_ms" the water's share over the land.
void landAgainstReference(benchmark::State& state, const View& view) {
    show(view);
    const bool multisample = Display::Manager::sceneSamples() > 1;
    const Util::Time time = Util::Time::fromSeconds(1.0);
    const auto displayFrame = [&](const std::vector<std::string>& shown) {
        const OnlyLayers only(shown);
        display().update();
        display().draw(time);
        glFinish();
    };
    const auto seconds = [](auto&& run) {
        const auto start = std::chrono::steady_clock::now();
        run();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    double nothing = 0.0, land = 0.0, water = 0.0, minimal = 0.0;
    for (auto _ : state) {
        nothing += seconds([&] { displayFrame({}); });
        land += seconds([&] { displayFrame({"land"}); });
        water += seconds([&] { displayFrame({"land", "water"}); });
        minimal += seconds([&] { reference->frame(multisample); });
    }
    const double frames = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["nothing_ms"] = nothing / frames;
    state.counters["land_ms"] = land / frames;
    state.counters["reference_ms"] = minimal / frames;
    state.counters["land_ratio"] = (land - nothing) / minimal;
    state.counters["water_ms"] = (water - land) / frames;
}

// Processor time of every thread of the process (the application thread
// and the rasteriser's), in milliseconds: the work a frame takes, which a
// machine loaded by other programs stretches far less than the wall clock.
double processCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1.0e6;
}

// The whole frame with the land drawn one way, the ways in turn within each
// benchmark's run so that both meet the same load.
void wholeFrameEachWay(benchmark::State& state, const View& view) {
    show(view);
    const auto ways = landWays();
    std::vector<double> milliseconds(ways.size(), 0.0);
    for (auto _ : state)
        for (std::size_t i = 0; i < ways.size(); ++i) {
            applyLandWay(ways[i].first);
            const auto start = std::chrono::steady_clock::now();
            wholeFrame();
            milliseconds[i] += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        }
    applyLandWay(LandWay::asIs);
    for (std::size_t i = 0; i < ways.size(); ++i)
        state.counters[landWayName(ways[i].first) + "_ms"] =
            milliseconds[i] / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

// The display's own frame (update, draw, finished) with only some layers,
// into a frame of the window's size or of a quarter of its pixels: a layer
// whose cost keeps to its pixels is bound by its fragments, one whose cost
// stays by its vertices and primitives.
void displayFrameWith(benchmark::State& state, const View& view, const std::vector<std::string>& shown,
                      bool quarter, LandWay way) {
    show(view);
    const OnlyLayers only(shown);
    applyLandWay(way);
    if (quarter)
        display().setSize(windowSize / 2);
    const Util::Time time = Util::Time::fromSeconds(1.0);
    const double cpuBefore = processCpuMs();
    for (auto _ : state) {
        display().update();
        display().draw(time);
        glFinish();
    }
    state.counters["threads_cpu_ms"] = (processCpuMs() - cpuBefore) / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    if (quarter)
        display().setSize(windowSize);
    applyLandWay(LandWay::asIs);
}

// The CPU time of every thread of the process so far, in seconds: the work
// a frame asks of the renderer's threads, which a busy machine stretches
// over more time but does not make more of.
double processSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The far cards cut out against every card blended, in turn on every
// iteration so both meet the same load: the whole frame, or the display's
// frame with the land and the trees. "ratio" is the blended frame's time
// over the cut-out one's; "*_cpu_ms" the CPU time of all the process's
// threads a frame, which the load of other programs does not add to.
void cutOutsAgainstBlended(benchmark::State& state, const View& view, bool whole) {
    show(view);
    std::optional<OnlyLayers> only;
    if (!whole)
        only.emplace(std::vector<std::string>{"land", "trees"});
    const Util::Time time = Util::Time::fromSeconds(1.0);
    const View cutOutView = view.allCutOut();
    const auto frame = [&](bool cutOut) {
        applyThinning(cutOut ? cutOutView : view);
        if (whole) {
            wholeFrame();
            return;
        }
        display().update();
        display().draw(time);
        glFinish();
    };
    double cpu[2] = {0.0, 0.0};
    const auto measured = [&](bool cutOut) {
        const double before = processSeconds();
        frame(cutOut);
        cpu[cutOut] += processSeconds() - before;
    };
    timeAgainstReference(state, "cut_out", [&] { measured(true); }, "blended", [&] { measured(false); });
    state.counters["cut_out_cpu_ms"] = 1000.0 * cpu[1] / double(state.iterations());
    state.counters["blended_cpu_ms"] = 1000.0 * cpu[0] / double(state.iterations());
    applyThinning(view);
}

// The far cards reading their squares' plants from the chunks' counts
// against each card counting its square, in turn on every iteration so both
// meet the same load: the whole frame, or the display's frame with the land
// and the trees. "ratio" is the counting frame's time over the counted-once
// one's; "*_cpu_ms" the CPU time of all the process's threads a frame.
void squaresCountedOnceAgainstEachCard(benchmark::State& state, const View& view, bool whole) {
    show(view);
    std::optional<OnlyLayers> only;
    if (!whole)
        only.emplace(std::vector<std::string>{"land", "trees"});
    const Util::Time time = Util::Time::fromSeconds(1.0);
    const View counting = view.countedByEachCard();
    double cpu[2] = {0.0, 0.0};
    const auto measured = [&](bool eachCard) {
        applyThinning(eachCard ? counting : view);
        const double before = processSeconds();
        if (whole) {
            wholeFrame();
        } else {
            display().update();
            display().draw(time);
            glFinish();
        }
        cpu[eachCard] += processSeconds() - before;
    };
    timeAgainstReference(state, "counted_once", [&] { measured(false); }, "each_card", [&] { measured(true); });
    state.counters["counted_once_cpu_ms"] = 1000.0 * cpu[0] / double(state.iterations());
    state.counters["each_card_cpu_ms"] = 1000.0 * cpu[1] / double(state.iterations());
    applyThinning(view);
}

// The draw half of the frame (the mode's clear, the display's draw, the HUD
// and the screens), or the display's draw alone.
void drawOnly(benchmark::State& state, const View& view, bool displayAlone) {
    show(view);
    const Util::Time time = Util::Time::fromSeconds(1.0);
    for (auto _ : state) {
        if (displayAlone)
            display().draw(time);
        else
            runner->draw();
        glFinish();
    }
}

bool isPlantLayer(const std::string& name) {
    return std::find(plantLayers.begin(), plantLayers.end(), name) != plantLayers.end();
}

void registerViews() {
    for (const View& view : views) {
        const std::string prefix = "/" + view.name + "/";
        benchmark::RegisterBenchmark(("wholeAgainstReference/" + view.name).c_str(), wholeAgainstReference, view)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->MinTime(3.0);
        benchmark::RegisterBenchmark(("landAgainstReference/" + view.name).c_str(), landAgainstReference, view)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->MinTime(3.0);
        const auto with = [&](const std::string& label, const std::vector<std::string>& shown, bool quarter,
                              LandWay way = LandWay::asIs) {
            benchmark::RegisterBenchmark(("displayFrameWith" + prefix + label + (quarter ? "@quarter" : "")).c_str(),
                                         displayFrameWith, view, shown, quarter, way)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->MinTime(2.0);
        };
        // As placed, kept near or cut out, only what the far forest changes.
        const bool compared = view.asPlaced || view.nearForest || view.cutOut || view.eachCardCounts;
        // The land each other way it can be drawn, beside the game's way.
        if (!compared)
            for (const auto& [way, words] : landWays())
                if (way != LandWay::asIs)
                    with("land~" + landWayName(way), {"land"}, false, way);
        if (!compared)
            benchmark::RegisterBenchmark(("wholeFrameEachWay/" + view.name).c_str(), wholeFrameEachWay, view)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->MinTime(3.0);
        if (!compared)
            with("nothing", {}, false);
        for (const bool quarter : {false, true}) {
            with("land", {"land"}, quarter);
            for (const auto& name : view.layers)
                if (name != "land" && ((!quarter && !compared) || isPlantLayer(name)))
                    with("land+" + name, {"land", name}, quarter);
        }
        if (compared)
            continue;
        for (const bool whole : {true, false})
            benchmark::RegisterBenchmark(
                ("cutOutsAgainstBlended" + prefix + (whole ? "whole" : "land+trees")).c_str(), cutOutsAgainstBlended,
                view, whole)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->MinTime(10.0);
        for (const bool whole : {true, false})
            benchmark::RegisterBenchmark(("squaresCountedOnceAgainstEachCard" + prefix +
                                          (whole ? "whole" : "land+trees"))
                                             .c_str(),
                                         squaresCountedOnceAgainstEachCard, view, whole)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->MinTime(10.0);
        with("land+models", {"land", "models"}, false);
        for (const bool alone : {false, true})
            benchmark::RegisterBenchmark(("drawOnly" + prefix + (alone ? "display" : "runner")).c_str(), drawOnly,
                                         view, alone)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->MinTime(2.0);
    }
}

// The display's records in the order a frame makes them, each with what it
// holds. A record is the time from the record before it to its own, read
// when the rasteriser has shaded everything drawn before it (see the
// display's Manager::drawLayer): what that stretch of the frame cost.
const std::vector<std::pair<std::string, std::string>> renderScopeWords{
    {"cell lists", "the land cells' index lists"},
    {"lighting", "the light"},
    {"shadows", "the shadows"},
    {"camera setup", "the frame's clear"},
    {Display::Layers::LandLayer::distantGroundScope, "the distant ground (its points, then one shading draw)"},
    {"land", "the land drawn directly (the near ground; all of it on a multisampled frame)"},
    {"ice", "ice"},
    {"lava", "lava"},
    {"objects", "the models (trees, shrubs and animals drawn as models)"},
    {"extras", "the markers"},
    {"tools", "the axis"},
    {"copy opaque frame", "the copy of the opaque frame the water reads"},
    {"water", "the water"},
    {"shrubs", "the shrub cards"},
    {"trees", "the tree cards"},
    {"grass", "the grass cards"},
    {"marsh_grass", "the marsh grass cards"},
    {"map sides", "the map's sides"},
    {"draw path", "the path"},
    {"Main pass into framebuffer", "the end of the scene"},
    {"finish main framebuffer", "the multisampled frame's resolve"},
    {"average colour framebuffer", "the background's colour"},
    {"blit main framebuffer", "the scene copied to the window"},
};

void printRenderScopes(const Util::Performance::Summary& frames) {
    std::map<std::string, float> perFrame;
    for (const auto& task : frames.renderTaskStatistics)
        perFrame[task.name] = task.perFrame;
    std::cout << "  where the display's frame goes on the GPU (ms a frame, in the frame's order):";
    float sum = 0.0f;
    const auto print = [&](const std::string& words, float ms) {
        if (ms < 0.05f)
            return;
        std::cout << "\n    " << words << " " << ms;
        sum += ms;
    };
    for (const auto& [name, words] : renderScopeWords)
        if (const auto found = perFrame.find(name); found != perFrame.end()) {
            print(words + " [" + name + "]", found->second);
            perFrame.erase(found);
        }
    for (const auto& [name, ms] : perFrame)
        print("[" + name + "]", ms);
    std::cout << "\n    together " << sum << " ms of the frame's " << frames.frameGpu.average
              << " ms on the GPU (render span " << frames.renderGpu.average << " ms)\n";
}

// Milliseconds a whole frame of the view, from the alternating run.
double wholeMs(const RatioReporter& reporter, const View& view) {
    const double fps = reporter.counterOf("wholeAgainstReference/" + view.name + "/", "whole_fps");
    return fps > 0 ? 1000.0 / fps : 0.0;
}

void reportView(const RatioReporter& reporter, const View& view, int side) {
    const std::string prefix = "/" + view.name + "/";
    const auto time = [&](const std::string& name) { return RatioReporter::timeOf(reporter.seconds, name); };
    const double whole = wholeMs(reporter, view);
    const double referenceFps = reporter.counterOf("wholeAgainstReference" + prefix, "reference_fps");
    std::cout << "\n" << view.name << " (" << side << " x " << side << " cells, " << windowSize.x << " x "
              << windowSize.y << ", " << std::max(Display::Manager::sceneSamples(), 1) << " sample(s) a pixel):";
    if (whole > 0 && referenceFps > 0)
        std::cout << " whole frame " << whole << " ms, reference " << 1000.0 / referenceFps << " ms over "
                  << reporter.counterOf("wholeAgainstReference" + prefix, "triangles") << " land triangles: ratio "
                  << whole * referenceFps / 1000.0;
    std::cout << "\n";
    if (const auto found = records.find(view.name); found != records.end() && found->second.frameCount > 0) {
        const auto& frames = found->second;
        std::cout << "  the world's steps: " << frames.worldGpu.average << " ms on the GPU a frame ("
                  << reporter.counterOf("wholeAgainstReference" + prefix, "worldSteps") << " steps a frame"
                  << (heldByView[view.name] ? "; the view's fine chunks hold the world still" : "")
                  << "); the runner's update " << frames.updateCpu.average << " ms, its draw "
                  << frames.renderCpu.average << " ms (averages of " << frames.frameCount << " frames)\n";
        printRenderScopes(frames);
    }
    const double bare = time("displayFrameWith" + prefix + "nothing/");
    const double land = time("displayFrameWith" + prefix + "land/");
    if (land > 0) {
        std::cout << "  display layers: ";
        if (bare > 0)
            std::cout << "the frame without them " << bare << " ms; the land " << land - bare << " ms; ";
        std::cout << "the frame with the land " << land << " ms; over the land:";
        std::vector<std::string> over = view.layers;
        over.push_back("models");
        for (const auto& name : over)
            if (const double with = time("displayFrameWith" + prefix + "land+" + name + "/"); name != "land" && with > 0)
                std::cout << " " << name << " " << with - land;
        std::cout << " ms\n";
    }
    if (reporter.counterOf("wholeFrameEachWay" + prefix, "as_is_ms") > 0) {
        std::cout << "  the whole frame each way the land can be drawn, in turn (ms):";
        for (const auto& [way, words] : landWays())
            std::cout << " " << words << " "
                      << reporter.counterOf("wholeFrameEachWay" + prefix, landWayName(way) + "_ms") << ";";
        std::cout << "\n";
    }
    if (land > 0) {
        std::cout << "  the land alone each way it can be drawn (the frame with the land, ms): as the game draws it "
                  << land;
        for (const auto& [way, words] : landWays())
            if (const double other = time("displayFrameWith" + prefix + "land~" + landWayName(way) + "/"); other > 0)
                std::cout << "; " << words << " " << other;
        std::cout << "\n";
        // The application thread's share (the vertex side: vertex and
        // geometry shaders, clipping, binning) is the CPU column; every
        // thread's is the work, which other programs' load stretches less.
        const auto cpu = [&](const std::string& name) {
            // Kept in the benchmarks' own unit, milliseconds.
            return RatioReporter::timeOf(reporter.cpuSeconds, "displayFrameWith" + prefix + name + "/");
        };
        const auto work = [&](const std::string& name) {
            return reporter.counterOf("displayFrameWith" + prefix + name + "/", "threads_cpu_ms");
        };
        std::cout << "  application thread (ms a frame): nothing " << cpu("nothing") << ", the land " << cpu("land")
                  << ", the land and the water " << cpu("land+water") << "; work on every thread (processor ms a "
                  << "frame): nothing " << work("nothing") << ", the land " << work("land")
                  << " (the bump from four height reads " << work("land~four_reads") << ", every chunk drawn directly "
                  << work("land~direct") << "), at a quarter of the pixels "
                  << work("land@quarter") << ", the land and the water " << work("land+water") << "\n";
    }
    const double landQuarter = time("displayFrameWith" + prefix + "land@quarter/");
    if (landQuarter > 0) {
        std::cout << "  at a quarter of the pixels: the land " << landQuarter << " ms; over the land:";
        for (const auto& name : view.layers)
            if (const double with = time("displayFrameWith" + prefix + "land+" + name + "@quarter/"); with > 0)
                std::cout << " " << name << " " << with - landQuarter;
        std::cout << " ms\n";
    }
    const double runnerDraw = time("drawOnly" + prefix + "runner/");
    const double displayDraw = time("drawOnly" + prefix + "display/");
    if (whole > 0 && runnerDraw > 0 && displayDraw > 0)
        std::cout << "  the screens and the HUD (with the mode's clear) " << runnerDraw - displayDraw
                  << " ms; outside the draw (the update: world, height cache, display, controls; the developer "
                     "windows) "
                  << whole - runnerDraw << " ms\n";
}

void report(const RatioReporter& reporter, int side) {
    for (const View& view : views)
        reportView(reporter, view, side);
    const auto named = [](const std::string& name) {
        return *std::find_if(views.begin(), views.end(), [&](const View& v) { return v.name == name; });
    };
    for (const std::string suffix :
         {"", View::asPlacedSuffix, View::nearForestSuffix, View::cutOutSuffix, View::eachCardCountsSuffix}) {
        const double forest = wholeMs(reporter, named("forest" + suffix));
        const double open = wholeMs(reporter, named("open_land" + suffix));
        if (forest > 0 && open > 0)
            std::cout << "\nforest / open land"
                      << (suffix.empty()                     ? " (far plants thinned)"
                          : suffix == View::asPlacedSuffix   ? " (every plant as placed)"
                          : suffix == View::nearForestSuffix ? " (the forest kept near)"
                          : suffix == View::cutOutSuffix     ? " (far cards cut out)"
                                                             : " (each far card counting its square)")
                      << ": " << forest / open << " (goal <= " << forestGoal << ")";
    }
    std::cout << "\n";
    // The record as the first start chose it, whatever view was shown last.
    applyThinning(views.front());
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const Display::GraphicsDefaults chosen = Display::graphicsDefaultsFor(renderer ? renderer : "");
    const auto& record = Util::Config::instance().performanceSettings;
    std::cout << "first-start defaults for " << (renderer ? renderer : "an unnamed renderer") << ": "
              << std::max(Display::Manager::sceneSamples(), 1) << " sample(s) a pixel (antialiasing "
              << (chosen.antialiasing ? "on" : "off") << "), view distance " << record.singleConfig * 100.0f
              << " (chosen " << chosen.renderDistance * 100.0f << "), tree billboards reach "
              << record.biomeTreeBillboardBoundary.start << " units\n";
}

class BenchRunner : public Games::Runner {
public:
    static inline int* argc = nullptr;
    static inline char** argv = nullptr;

    void setup() override {
        Runner::setup();
        runner = this;
        // The first tutorial's panel would stand over every view.
        Util::Config::instance().setBool("tutorial_visible", false);
        const int side = worldSide();
        const auto started = std::chrono::steady_clock::now();
        if (!startMap(side)) {
            std::cerr << "the sandbox page started no map\n";
            runner = nullptr;
            quit();
            return;
        }
        const int steps = grow(grownSteps);
        const int frames = settlePaused(20, 200, true);
        const std::chrono::duration<double> growing = std::chrono::steady_clock::now() - started;
        std::cout << "a " << side << " x " << side << " map started and grown for " << steps
                  << " world steps, then " << frames << " frames (" << growing.count() << " s)\n";
        chooseViews();
        visitViews(side);
        const std::chrono::duration<double> ready = std::chrono::steady_clock::now() - started;
        std::cout << "views chosen and pictured " << ready.count() << " s after the start\n";
        reference = std::make_unique<LandReference::Reference>(display(), windowSize, Display::Manager::sceneSamples());
        registerViews();
        benchmark::Initialize(argc, argv);
        RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        report(reporter, side);
        benchmark::Shutdown();
        reference.reset();
        runner = nullptr;
        quit();
    }
};

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("DISPLAY")) {
        std::cerr << "no X display: run under xvfb-run\n";
        return 1;
    }
    // Progress shows as it is made: a cold run takes minutes.
    std::cout << std::unitbuf;
    TempFolder home;
    setenv("XDG_DATA_HOME", home.path().c_str(), 1);
    // As the game's start-up: the atlases decode while the menu shows.
    Simulation::Biomes::preloadBiomeImages();
    BenchRunner::argc = &argc;
    BenchRunner::argv = argv;
    Kit::App::launch<BenchRunner>(
        std::make_shared<Kit::RendererGl>(Kit::RendererGl::Options().msaa(4).enableStencil(true)), "play frame",
        [](Kit::App::Settings* settings) {
            settings->setWindowSize(windowSize);
            settings->setResizable(false);
        });
    return 0;
}
