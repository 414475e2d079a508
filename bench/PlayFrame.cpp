// bench-link: durnholt_games
// Whole play frames of a grown world, each against this machine's limit for
// the same picture at the same sample count. The world is a new map made as a
// player makes one (the sandbox page's Start Game with the page's default
// options) and grown by its own steps until its forests stand (300 steps,
// taken without drawing between them), 512 x 512 cells unless
// DURNHOLT_PLAY_SIDE=<cells> asks for another of the page's sizes (1024 for
// the larger figure). The window is 1280 x 720 and the graphics settings are
// the ones a first start chooses for this renderer. Four views of it:
//   open_land  the least wooded of 25 dry points of the map (a 5 x 5 grid),
//              from play height (45 degrees, the eye 200 units over the
//              ground); the woods and the lake each point's window shows
//              are counted from the world's data (PlayFrameWoods.h), not
//              from a picture, so that every run of the same map picks the
//              same points; each point's cover and the points chosen are
//              printed, and a note when even the least wooded view is
//              mostly trees;
//   forest     the most wooded of them, from among the trees (45 degrees,
//              256 units from the ground);
//   lake       a shore, half lake and half land, from play height;
//   island     the whole map in the window: the camera drawn back over its
//              middle at 45 degrees to the distance where the map just fits.
// For each view, with the same camera: "wholeAgainstReference/<view>" times
// the whole frame (the world's update and steps, the height cache, the
// display, the screens, the HUD and the developer windows, finished on the
// GPU) in turn with referenceFrame, the reference of LandReference.h (the
// same drawn land chunks as bare lit grids) drawn with as many samples a
// pixel as the game's frame takes, and their ratio; then the frame by layer:
// the display's records of the timed frames in the frame's order (each
// layer, the models and the map's sides end on a record of their own; the
// land's canopy, its first pass and the shading of its near and its distant
// ground have one each); "wholeAgainstMinimal/<view>" the whole frame in
// turn with a minimal renderer of the same work (MinimalFrame.h: the same
// land chunks, exactly the tree cards the game emits and the water's
// triangles, caught from the game's frame, drawn with minimal programs into
// the reference's target), its ratio (goal: at most 2) and the counts that
// show the two draw the same; "wholeWithoutCanopy/<view>" the same without the
// land's forests' canopy, with its records; and
// "displayFrameWith/<view>/..." the display's frame with no layers, with the
// land, and with the land and each other layer or the models (tree, shrub
// and animal models). "landAgainstReference/<view>" times the display's
// frame with nothing, with the land and with the land and the water in turn
// with the reference: the land's share over the reference's ("land_ratio"),
// and the water's share over the land ("water_ms"). "waterAgainstPlane/lake"
// and "waterAgainstPlane/island" time the water against a blended rectangle
// over the share of the window it covers (goal: ratio at most 3) and count
// what each runs.
// "treeCards/<view>" (not the island) splits the tree cards' share of the
// display's frame into the application thread's work (the vertex and
// geometry stages, clipping and binning), the rasteriser threads' and, with
// the rasteriser discarding every primitive, the vertex and geometry stages
// alone, with the pipeline's counts of what they ran. Printed last: the
// forest's frame over the open land's (goal at most 1.5) and the first-start
// settings used.
// Each view also prints the plant cards' fragment shader runs a window pixel
// (the pipeline statistics of a whole frame with and without the tree and
// shrub cards) and is written as a picture of the paused world,
// <side>_<view>.png, into DURNHOLT_BENCH_PICTURES (default
// build/bench-pictures).
// Needs an X display (xvfb-run), as the game does.
#include "AlternatingFrames.h"
#include "BlendedPlane.h"
#include "GrownWorld.h"
#include "LandReference.h"
#include "MinimalFrame.h"
#include "PipelineCounts.h"
#include "PlayFrameWoods.h"
#include "ProcessorTime.h"
#include "RatioReporter.h"
#include "Support/BackBuffer.h"
#include "Support/TempFolder.h"

#include "Controls/Camera.h"
#include "Display/FirstStartDefaults.h"
#include "Display/Layers/LandLayer.h"
#include "Display/Manager.h"
#include "Display/Objects/Manager.h"
#include "Games/Default.h"
#include "Games/Runner.h"
#include "Graphics/Models/InstancedDrawing.h"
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

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <random>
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
};
std::vector<View> views;
std::string shownView;

std::unique_ptr<LandReference::Reference> reference;

// The reference's frame, at the game's frame's sample count.
void referenceFrame() { reference->frame(Display::Manager::sceneSamples() > 1); }

void lookAt(glm::vec2 at, float distance) {
    play().getCamera()->lookAt(0, false, glm::vec3(at.x, play().height(at, 0), at.y), distance);
}

int settlePaused(int minimumFrames, int maximumFrames, bool untilPlantsShow = false);

// Puts the camera on the view and lets the chunks it needs come in.
void show(const View& view) {
    if (shownView == view.name)
        return;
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
    shownView = view.name;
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

// Fragment shader runs of one whole frame, from the pipeline statistics.
double fragmentRuns() { return PipelineCounts::countOf([] { wholeFrame(); }).fragments; }

// The plant cards' fragment shader runs a window pixel: the frame's runs
// less those of the same frame without the tree and shrub cards (the world
// paused, so nothing else changes between them).
double cardFragmentRunsAPixel() {
    wholeFrame();
    const double with = fragmentRuns();
    double without = 0.0;
    {
        const OnlyLayers only({"trees", "shrubs"}, false);
        wholeFrame();
        without = fragmentRuns();
    }
    wholeFrame();
    return (with - without) / (double(windowSize.x) * windowSize.y);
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
// whose view from among the trees shows the most woods, and the fewest woods
// and lake.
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
    // any, is found only among many points. Each candidate's woods are
    // counted from the trees store over the ground its window shows, so the
    // choice is the same however far the canopy and the cards have filled.
    struct Candidate {
        glm::vec2 at;
        std::vector<glm::vec2> ground;
        PlayFrameWoods::Cover cover;
    };
    std::vector<Candidate> candidates;
    for (int y = 0; y < candidateRows; ++y)
        for (int x = 0; x < candidateRows; ++x) {
            const glm::vec2 f = (glm::vec2(x, y) + 0.5f) / float(candidateRows);
            const glm::ivec2 cell = glm::ivec2(f * float(grid.side));
            if (const auto [wet, all] = grid.around(cell.x, cell.y, radius); wet * 10 > all)
                continue;
            lookAt(f * extent, amongTheTrees);
            // The camera takes its place in the frame's update.
            settlePaused(1, 1);
            candidates.push_back({f * extent, PlayFrameWoods::groundInWindow(), {}});
        }
    const bool wasPaused = world.isPaused();
    world.setPaused(true);
    PlayFrameWoods::StoreWoods woods;
    for (const Candidate& candidate : candidates)
        for (const glm::vec2 p : candidate.ground)
            if (glm::all(glm::greaterThanEqual(p, glm::vec2(0.0f))) && glm::all(glm::lessThan(p, extent)))
                woods.read(PlayFrameWoods::StoreWoods::chunkOf(p));
    world.setPaused(wasPaused);
    const Candidate* most = nullptr;
    const Candidate* least = nullptr;
    for (Candidate& candidate : candidates) {
        candidate.cover = PlayFrameWoods::coverOf(woods, candidate.ground, extent, lakeDepth);
        std::cout << "candidate (" << candidate.at.x << ", " << candidate.at.y << "): trees stand on "
                  << candidate.cover.trees << " of the cells its window shows, lake under " << candidate.cover.lake
                  << " of them\n";
        if (!most || candidate.cover.trees > most->cover.trees)
            most = &candidate;
        if (!least || candidate.cover.trees + candidate.cover.lake < least->cover.trees + least->cover.lake)
            least = &candidate;
    }
    const glm::vec2 middle = extent / 2.0f;
    if (!most)
        std::cout << "no dry land among the points tried: the forest and the open land show the middle\n";
    const glm::vec2 open = least ? least->at : middle, wooded = most ? most->at : middle;
    std::cout << "chosen: open land (" << open.x << ", " << open.y << "), forest (" << wooded.x << ", " << wooded.y
              << "), lake (" << grid.point(shore.x, shore.y).x << ", " << grid.point(shore.x, shore.y).y << ")\n";
    views = {{"open_land", open, playHeight * std::sqrt(2.0f)},
             {"forest", wooded, amongTheTrees},
             {"lake", grid.point(shore.x, shore.y), playHeight * std::sqrt(2.0f)},
             {"island", extent / 2.0f, wholeMapDistance(extent)}};
}

// The frame's pieces are measured with the world paused: each view shown,
// its cover and layers noted and its picture written.
void visitViews(int side) {
    const auto folder = picturesFolder();
    std::filesystem::create_directories(folder);
    auto& world = *play().getWorld();
    for (View& view : views) {
        show(view);
        for (const auto& name : layerNames())
            if (const auto layer = display().findLayer(name); layer && layer->visible && !layer->drawList.empty())
                view.layers.push_back(name);
        const bool wasPaused = world.isPaused();
        world.setPaused(true);
        measureCover(view);
        const double cardRuns = cardFragmentRunsAPixel();
        for (int frame = 0; frame < 3; ++frame)
            wholeFrame();
        const auto path = folder / (std::to_string(side) + "_" + view.name + ".png");
        Kit::writeImage(path, readBackBuffer(windowSize));
        world.setPaused(wasPaused);
        std::cout << view.name << ": looking at (" << view.at.x << ", " << view.at.y << ") from " << view.distance
                  << " units; trees cover " << view.treeCover << " of the window, water " << view.waterCover
                  << "; card fragment runs a window pixel " << cardRuns << "; picture " << path.string() << "\n";
        if (view.name == "open_land" && view.treeCover > openLandCover)
            std::cout << "no open land among the points tried: the open land view shows the least wooded, trees over "
                      << view.treeCover << " of its window\n";
    }
}

// The runner's records of the timed whole frames of each view, of those
// without the canopy under "<view><withoutCanopy>" and of those while the
// camera pans under "<view><whilePanning>".
std::map<std::string, Util::Performance::Summary> records;
const std::string withoutCanopy = " without the canopy";
const std::string whilePanning = " while panning";
std::map<std::string, bool> heldByView;

// Draws the land without the forests' canopy while it lives, the tree cards
// as before.
class WithoutCanopy {
public:
    WithoutCanopy() : land(std::dynamic_pointer_cast<Display::Layers::LandLayer>(display().findLayer("land"))) {
        if (land) {
            was = land->treesShown;
            land->treesShown = [] { return false; };
        }
    }
    ~WithoutCanopy() {
        if (land)
            land->treesShown = was;
    }
    WithoutCanopy(const WithoutCanopy&) = delete;
    WithoutCanopy& operator=(const WithoutCanopy&) = delete;

private:
    std::shared_ptr<Display::Layers::LandLayer> land;
    std::function<bool()> was;
};

// The display's own frame (update, draw, finished) with only the layers
// `shown`, at a fixed time.
void displayFrame(const std::vector<std::string>& shown) {
    const OnlyLayers only(shown);
    display().update();
    display().draw(Util::Time::fromSeconds(1.0));
    glFinish();
}

// The whole frame and the reference, in turn, so that both meet the same load.
void wholeAgainstReference(benchmark::State& state, const View& view) {
    show(view);
    wholeFrame();
    const std::int32_t stepsBefore = play().getWorld()->stepCount;
    timeAgainstReference(state, "whole", [] { wholeFrame(); }, "reference", referenceFrame);
    state.counters["worldSteps"] = double(play().getWorld()->stepCount - stepsBefore) / double(state.iterations());
    state.counters["triangles"] = double(reference->triangles());
    // Each update reports the frame before it: the frames timed above are
    // all on record once the next one has begun.
    records[view.name] = Util::Performance::Repository::instance().summary(int(state.iterations()) - 1);
    // Fine chunks on screen hold the world still, as the toolbar says.
    heldByView[view.name] = display().levelOfDetail.fineChunksVisible;
}

// What each side of wholeAgainstMinimal draws, counted with the world
// paused, to show the two draw the same: the cards the game drew (caught;
// and from the triangles handed the clipping, a frame with the trees less
// one without) and the minimal's; their fragment runs (the
// game's, the frame with the trees less one without, holds what the cards
// change in the land's passes too); the land's triangles (the minimal's, and
// the primitives of the game's land layer, which adds its few shading
// rectangles); the water's triangles; and both whole frames' fragment runs.
void countSameWork(benchmark::State& state, MinimalFrame::Frame& minimal, bool multisample) {
    const auto game = PipelineCounts::countOf([] { wholeFrame(); });
    PipelineCounts::Counts withoutTrees;
    {
        const OnlyLayers only({"trees"}, false);
        wholeFrame();
        withoutTrees = PipelineCounts::countOf([] { wholeFrame(); });
    }
    const double landPrimitives = (PipelineCounts::countOf([] { displayFrame({"land"}); }) -
                                   PipelineCounts::countOf([] { displayFrame({}); })).primitivesIn;
    const MinimalFrame::Frame::Counts minimalCounts = minimal.count(multisample);
    state.counters["cards"] = double(minimal.cards);
    state.counters["cards_drawn"] = (game.primitivesIn - withoutTrees.primitivesIn) / 2.0;
    state.counters["points_handed"] = double(minimal.pointsHanded);
    state.counters["minimal_cards"] = minimalCounts.cardTriangles / 2.0;
    state.counters["card_fragments"] = game.fragments - withoutTrees.fragments;
    state.counters["minimal_card_fragments"] = minimalCounts.cards.fragments;
    state.counters["land_triangles"] = double(reference->triangles());
    state.counters["game_land_primitives"] = landPrimitives;
    state.counters["water_triangles"] = double(minimal.waterTriangles);
    state.counters["minimal_water_fragments"] = minimalCounts.water.fragments;
    state.counters["fragments"] = game.fragments;
    state.counters["minimal_fragments"] = minimalCounts.frame.fragments;
}

// The whole frame and MinimalFrame's renderer of the same work, in turn, so
// that both meet the same load ("ratio" as above). The game's side is its
// whole frame as in wholeAgainstReference; the minimal side draws the land
// chunks the game draws, the tree cards its card program emits and the
// water's triangles, caught from one of its frames just before with the
// world paused, so that they are the work of the frames timed. The minimal
// frame's picture is written beside the view's, <side>_<view>_minimal.png.
void wholeAgainstMinimal(benchmark::State& state, const View& view) {
    show(view);
    MinimalFrame::Frame minimal(*reference);
    const bool multisample = Display::Manager::sceneSamples() > 1;
    auto& world = *play().getWorld();
    const bool wasPaused = world.isPaused();
    world.setPaused(true);
    // The catch reads the cards each tree chunk kept, which every chunk
    // does once the camera has stood still for a frame, unless the models'
    // marks may reach it: they are left out for the catch.
    auto& instanced = Graphics::Models::instancedDrawingSettings();
    const bool coordinated = std::exchange(instanced.useDrawCoordinator, false);
    wholeFrame();
    wholeFrame();
    const bool caught = minimal.capture(display(), [] { wholeFrame(); });
    instanced.useDrawCoordinator = coordinated;
    countSameWork(state, minimal, multisample);
    Kit::writeImage(picturesFolder() / (std::to_string(worldSide()) + "_" + view.name + "_minimal.png"),
                    readBackBuffer(windowSize));
    wholeFrame();
    world.setPaused(wasPaused);
    if (!caught) {
        state.SkipWithError("the frame never reached the display's models hook: nothing caught");
        return;
    }
    timeAgainstReference(state, "whole", [] { wholeFrame(); }, "minimal", [&] { minimal.draw(multisample); });
}

// The same without the forests' canopy: what the canopy costs the frame.
void wholeWithoutCanopy(benchmark::State& state, const View& view) {
    show(view);
    const WithoutCanopy without;
    wholeFrame();
    timeAgainstReference(state, "whole", [] { wholeFrame(); }, "reference", referenceFrame);
    records[view.name + withoutCanopy] = Util::Performance::Repository::instance().summary(int(state.iterations()) - 1);
}

// The whole frame while the camera pans as a player pans it, the world
// running: the point looked at goes round a circle half the view's distance
// across, a sixtieth of the distance a frame (the view crossed in about two
// seconds at 30 frames a second), the chunks coming and going as they do.
// "captures" is the plant chunks' cards kept a frame (none while it moves).
void wholeWhilePanning(benchmark::State& state, const View& view) {
    show(view);
    int frame = 0;
    const auto panned = [&] {
        const float angle = float(frame++) * 4.0f / 60.0f;
        lookAt(view.at + 0.25f * view.distance * glm::vec2(std::cos(angle), std::sin(angle)), view.distance);
        wholeFrame();
    };
    panned();
    using Graphics::Terrain::Biomes::CapturedCards;
    const std::uint64_t captures = CapturedCards::allCaptures();
    timeAgainstReference(state, "whole", panned, "reference", referenceFrame);
    state.counters["captures"] = double(CapturedCards::allCaptures() - captures) / double(state.iterations());
    records[view.name + whilePanning] = Util::Performance::Repository::instance().summary(int(state.iterations()) - 1);
    // The next benchmark shows its view afresh.
    shownView.clear();
}

// The display's frame with nothing, with the land, and with the land and the
// water, and the reference, in turn on every iteration so that all meet the
// same load: "land_ratio" is the land's share of its frame (the frame with
// the land less the frame with nothing) over the reference's whole frame of
// the same chunks, and "water_ms" the water's share over the land.
void landAgainstReference(benchmark::State& state, const View& view) {
    show(view);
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
        minimal += seconds(referenceFrame);
    }
    const double frames = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["nothing_ms"] = nothing / frames;
    state.counters["land_ms"] = land / frames;
    state.counters["reference_ms"] = minimal / frames;
    state.counters["land_ratio"] = (land - nothing) / minimal;
    state.counters["water_ms"] = (water - land) / frames;
}

// The water's share of the display's frame (the frame with the land and the
// water less the frame with the land: the water and the copy of the frame it
// reads) against BlendedPlane's rectangle over the share of the window the
// water covers, at the display's sample count, in turn on every iteration:
// "ratio" is the water's over the plane's. Beside the times, what each ran
// from the pipeline's counts: the water's vertex runs, the primitives it hands
// to the clipping and keeps, and the application thread's time for them;
// its fragment runs (the copy's taken off) a pixel it covers and a pixel of
// the window.
void waterAgainstPlane(benchmark::State& state, const View& view) {
    show(view);
    BlendedPlane::Plane plane(windowSize, Display::Manager::sceneSamples());
    const float share = float(view.waterCover);
    struct Frame {
        double wallMs = 0.0, threadMs = 0.0;
        PipelineCounts::Counts counts;
    };
    const auto measure = [](Frame& into, auto&& run) {
        glFinish();
        const double thread = threadProcessorSeconds();
        const auto start = std::chrono::steady_clock::now();
        into.counts += PipelineCounts::countOf([&] {
            run();
            glFinish();
        });
        into.wallMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        into.threadMs += 1e3 * (threadProcessorSeconds() - thread);
    };
    Frame land, water, planeFrame, copy;
    std::minstd_rand shuffle(83);
    for (auto _ : state) {
        measure(land, [&] { displayFrame({"land"}); });
        measure(water, [&] { displayFrame({"land", "water"}); });
        // An untimed frame in about half the iterations, at random: the
        // display's work that comes every so many frames then falls on the
        // land's and the water's frames alike, instead of on whichever of
        // them the count of frames lined it up with, which moved the water's
        // share by up to 15 ms from one run to the next.
        if (shuffle() & 1u)
            displayFrame({"land", "water"});
        plane.clear();
        measure(planeFrame, [&] { plane.draw(share); });
        measure(copy, [&] { plane.copyFrame(); });
    }
    const double frames = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    const double waterMs = (water.wallMs - land.wallMs) / frames;
    const double planeMs = planeFrame.wallMs / frames;
    const PipelineCounts::Counts added = (water.counts - land.counts - copy.counts) / frames;
    const double windowPixels = double(windowSize.x) * windowSize.y;
    state.counters["water_ms"] = waterMs;
    state.counters["plane_ms"] = planeMs;
    state.counters["copy_ms"] = copy.wallMs / frames;
    state.counters["ratio"] = planeMs > 0.0 ? waterMs / planeMs : 0.0;
    state.counters["water_thread_ms"] = (water.threadMs - land.threadMs) / frames;
    state.counters["water_vertices"] = added.vertices;
    state.counters["water_primitives_in"] = added.primitivesIn;
    state.counters["water_primitives_out"] = added.primitivesOut;
    state.counters["water_fragments_a_covered_pixel"] = added.fragments / std::max(share * windowPixels, 1.0);
    state.counters["water_fragments_a_pixel"] = added.fragments / windowPixels;
    state.counters["plane_fragments_a_pixel"] = planeFrame.counts.fragments / frames / windowPixels;
    state.counters["cover"] = share;
}

// The tree cards' share of the display's frame, split by where it is spent,
// the display's frame with the land and with the land and the tree cards in
// turn on every iteration: the wall time ("cards_ms"), the application
// thread's processor time, where a software renderer runs the vertex and
// geometry stages, clips and bins ("thread_ms"), and the other threads'
// (its rasteriser threads: the fragments, "raster_ms"); the same two frames
// again with the rasteriser discarding every primitive give the vertex and
// geometry stages alone ("stages_ms"). What they ran, from the pipeline's
// counts: the cards' vertex runs, the primitives their geometry stage emits
// (none once the chunks keep their cards, the camera still), the primitives
// clipped and kept, and their fragment runs a window pixel.
void treeCards(benchmark::State& state, const View& view) {
    show(view);
    const Util::Time time = Util::Time::fromSeconds(1.0);
    struct Frame {
        double wallMs = 0.0, threadMs = 0.0, processMs = 0.0, emitted = 0.0;
        PipelineCounts::Counts counts;
    };
    const auto measure = [&](Frame& into, const std::vector<std::string>& shown, bool discard) {
        const OnlyLayers only(shown);
        glFinish();
        const double thread = threadProcessorSeconds();
        const double process = processorSeconds();
        const auto start = std::chrono::steady_clock::now();
        if (discard)
            glEnable(GL_RASTERIZER_DISCARD);
        into.counts += PipelineCounts::countOf([&] {
            into.emitted += PipelineCounts::countOf(GL_GEOMETRY_SHADER_PRIMITIVES_EMITTED_ARB, [&] {
                display().update();
                display().draw(time);
                glFinish();
            });
        });
        glDisable(GL_RASTERIZER_DISCARD);
        into.wallMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        into.threadMs += 1e3 * (threadProcessorSeconds() - thread);
        into.processMs += 1e3 * (processorSeconds() - process);
    };
    // Paused, so that no world step's work runs on other threads.
    auto& world = *play().getWorld();
    const bool wasPaused = world.isPaused();
    world.setPaused(true);
    Frame land, cards, landStages, cardStages;
    for (auto _ : state) {
        measure(land, {"land"}, false);
        measure(cards, {"land", "trees"}, false);
        measure(landStages, {"land"}, true);
        measure(cardStages, {"land", "trees"}, true);
    }
    world.setPaused(wasPaused);
    const double frames = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    const auto share = [&](double Frame::*field, const Frame& with, const Frame& without) {
        return (with.*field - without.*field) / frames;
    };
    const PipelineCounts::Counts added = (cards.counts - land.counts) / frames;
    state.counters["cards_ms"] = share(&Frame::wallMs, cards, land);
    state.counters["thread_ms"] = share(&Frame::threadMs, cards, land);
    state.counters["raster_ms"] =
        share(&Frame::processMs, cards, land) - share(&Frame::threadMs, cards, land);
    state.counters["stages_ms"] = share(&Frame::wallMs, cardStages, landStages);
    state.counters["stages_thread_ms"] = share(&Frame::threadMs, cardStages, landStages);
    state.counters["vertices"] = added.vertices;
    state.counters["emitted"] = share(&Frame::emitted, cards, land);
    state.counters["primitives_in"] = added.primitivesIn;
    state.counters["primitives_out"] = added.primitivesOut;
    state.counters["fragments_a_pixel"] = added.fragments / (double(windowSize.x) * windowSize.y);
}

// The display's own frame (update, draw, finished) with only some layers.
void displayFrameWith(benchmark::State& state, const View& view, const std::vector<std::string>& shown) {
    show(view);
    const OnlyLayers only(shown);
    const Util::Time time = Util::Time::fromSeconds(1.0);
    for (auto _ : state) {
        display().update();
        display().draw(time);
        glFinish();
    }
}

void registerViews() {
    for (const View& view : views) {
        const std::string prefix = "/" + view.name + "/";
        benchmark::RegisterBenchmark(("wholeAgainstReference/" + view.name).c_str(), wholeAgainstReference, view)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->MinTime(3.0);
        benchmark::RegisterBenchmark(("wholeWhilePanning/" + view.name).c_str(), wholeWhilePanning, view)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->MinTime(3.0);
        benchmark::RegisterBenchmark(("wholeAgainstMinimal/" + view.name).c_str(), wholeAgainstMinimal, view)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->MinTime(3.0);
        benchmark::RegisterBenchmark(("wholeWithoutCanopy/" + view.name).c_str(), wholeWithoutCanopy, view)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->MinTime(3.0);
        benchmark::RegisterBenchmark(("landAgainstReference/" + view.name).c_str(), landAgainstReference, view)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->MinTime(3.0);
        if (view.name != "island")
            benchmark::RegisterBenchmark(("treeCards/" + view.name).c_str(), treeCards, view)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->MinTime(3.0);
        if (view.name == "lake" || view.name == "island")
            benchmark::RegisterBenchmark(("waterAgainstPlane/" + view.name).c_str(), waterAgainstPlane, view)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->MinTime(10.0);
        const auto with = [&](const std::string& label, const std::vector<std::string>& shown) {
            benchmark::RegisterBenchmark(("displayFrameWith" + prefix + label).c_str(), displayFrameWith, view, shown)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->MinTime(2.0);
        };
        with("nothing", {});
        with("land", {"land"});
        for (const auto& name : view.layers)
            if (name != "land")
                with("land+" + name, {"land", name});
        with("land+models", {"land", "models"});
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
    {Display::Layers::LandLayer::canopyScope, "the forests' canopy brought up to date"},
    {Display::Layers::LandLayer::pointsScope, "the ground's first pass (the point each pixel shows)"},
    {"trees", "the tree cards, drawn over the ground's first pass"},
    {Display::Layers::LandLayer::markingScope, "the ground's groups marked, none where a card covers it"},
    {Display::Layers::LandLayer::nearGroundScope, "the near ground shaded from its points"},
    {Display::Layers::LandLayer::fadedGroundScope, "the near chunks' ground past their detail, shaded as the distant"},
    {Display::Layers::LandLayer::distantGroundScope, "the distant ground shaded from its points"},
    {"land", "the land drawn directly (none but on a multisampled frame)"},
    {"ice", "ice"},
    {"lava", "lava"},
    {"objects", "the models (trees, shrubs and animals drawn as models)"},
    {"extras", "the markers"},
    {"tools", "the axis"},
    {"copy opaque frame", "the copy of the opaque frame the water reads"},
    {"water", "the water"},
    {"shrubs", "the shrub cards"},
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

// The whole frame over the minimal renderer's of the same work, with what
// each side drew.
void reportMinimal(const RatioReporter& reporter, const View& view) {
    const std::string name = "wholeAgainstMinimal/" + view.name + "/";
    const auto counter = [&](const std::string& key) { return reporter.counterOf(name, key); };
    const double whole = counter("whole_fps"), minimal = counter("minimal_fps");
    if (whole <= 0 || minimal <= 0)
        return;
    const double pixels = double(windowSize.x) * windowSize.y;
    std::cout << "  against a minimal renderer of the same work: whole frame " << 1000.0 / whole << " ms, minimal "
              << 1000.0 / minimal << " ms: ratio " << minimal / whole << " (goal <= 2)\n"
              << "    tree cards: the game drew " << counter("cards") << " (from the triangles it drew "
              << counter("cards_drawn") << ", made from " << counter("points_handed") << " points), the minimal "
              << counter("minimal_cards") << "; their fragment runs a pixel: the game's "
              << counter("card_fragments") / pixels << " (with the land's passes they change), the minimal's "
              << counter("minimal_card_fragments") / pixels << "\n"
              << "    land triangles: the minimal's " << counter("land_triangles") << ", the game's land layer "
              << counter("game_land_primitives") << " primitives; water triangles " << counter("water_triangles")
              << " (minimal fragment runs a pixel " << counter("minimal_water_fragments") / pixels
              << "); whole frames' fragment runs a pixel: the game's " << counter("fragments") / pixels
              << ", the minimal's " << counter("minimal_fragments") / pixels << "\n";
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
    const std::string panning = "wholeWhilePanning" + prefix;
    if (const double fps = reporter.counterOf(panning, "whole_fps"); fps > 0)
        std::cout << "  while the camera pans: whole frame " << 1000.0 / fps << " ms, reference "
                  << 1000.0 / reporter.counterOf(panning, "reference_fps") << " ms: ratio "
                  << reporter.counterOf(panning, "reference_fps") / fps << "\n";
    reportMinimal(reporter, view);
    if (const auto found = records.find(view.name); found != records.end() && found->second.frameCount > 0) {
        const auto& frames = found->second;
        std::cout << "  the world's steps: " << frames.worldGpu.average << " ms on the GPU a frame ("
                  << reporter.counterOf("wholeAgainstReference" + prefix, "worldSteps") << " steps a frame"
                  << (heldByView[view.name] ? "; the view's fine chunks hold the world still" : "")
                  << "); the runner's update " << frames.updateCpu.average << " ms, its draw "
                  << frames.renderCpu.average << " ms (averages of " << frames.frameCount << " frames)\n";
        printRenderScopes(frames);
    }
    if (const auto found = records.find(view.name + whilePanning);
        found != records.end() && found->second.frameCount > 0) {
        std::cout << "  while the camera pans, the runner's update " << found->second.updateCpu.average
                  << " ms and its draw " << found->second.renderCpu.average << " ms;\n";
        printRenderScopes(found->second);
    }
    const double withoutMs = 1000.0 / std::max(reporter.counterOf("wholeWithoutCanopy" + prefix, "whole_fps"), 1e-9);
    if (const auto found = records.find(view.name + withoutCanopy);
        found != records.end() && found->second.frameCount > 0) {
        std::cout << "  without the forests' canopy: whole frame " << withoutMs << " ms, ratio "
                  << withoutMs * reporter.counterOf("wholeWithoutCanopy" + prefix, "reference_fps") / 1000.0 << "\n";
        printRenderScopes(found->second);
    }
    const double bare = time("displayFrameWith" + prefix + "nothing/");
    const double land = time("displayFrameWith" + prefix + "land/");
    if (land > 0) {
        std::cout << "  display layers: the frame without them " << bare << " ms; the land " << land - bare
                  << " ms; the frame with the land " << land << " ms; over the land:";
        std::vector<std::string> over = view.layers;
        over.push_back("models");
        for (const auto& name : over)
            if (const double with = time("displayFrameWith" + prefix + "land+" + name + "/"); name != "land" && with > 0)
                std::cout << " " << name << " " << with - land;
        std::cout << " ms\n";
    }
}

void report(const RatioReporter& reporter, int side) {
    for (const View& view : views)
        reportView(reporter, view, side);
    const auto named = [](const std::string& name) {
        return *std::find_if(views.begin(), views.end(), [&](const View& v) { return v.name == name; });
    };
    const double forest = wholeMs(reporter, named("forest"));
    const double open = wholeMs(reporter, named("open_land"));
    if (forest > 0 && open > 0)
        std::cout << "\nforest / open land: " << forest / open << " (goal <= " << forestGoal << ")";
    std::cout << "\n";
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
