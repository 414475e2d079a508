#include "Games/Components/Serialisation/Image/Exporter.h"

#include "Controls/OrthographicCamera.h"
#include "Display/HeightCache.h"
#include "Display/Manager.h"
#include "Games/Components/Serialisation/Image/Halving.h"
#include "Games/Components/Serialisation/Image/Output.h"
#include "Platform/Kit/ImageIo.h"
#include "Platform/Kit/gl/Fbo.h"
#include "Platform/Kit/gl/Scoped.h"
#include "Simulation/Objects/Type.h"
#include "Simulation/Data/Layers/Layer.h"
#include "Simulation/Tools/DisplaySettings.h"
#include "Simulation/Worlds/Serialisation/FileStem.h"
#include "Simulation/Worlds/World.h"
#include "Util/Config.h"
#include "Util/Scale.h"

#include <epoxy/gl.h>

namespace Games::Components::Serialisation::Image {

namespace {

// Near enough to "everywhere" for a level-of-detail distance.
constexpr float unlimitedDistance = 99999.0f;
constexpr int halvingJobsPerFrame = 3;
// The objects' budget while a view is placed: everything waiting is built.
constexpr float unlimitedBudgetMilliseconds = 999999.0f;
const Simulation::Data::TimeElapsed renderStep = Simulation::Data::TimeElapsed::fixedFrame();

} // namespace

Exporter::Exporter(Simulation::Worlds::World& world, Display::HeightCache& heightCache, const Options& options,
                   Util::Config& config)
    : world(world), heightCache(heightCache), options(options), config(config), renderSize(maxRenderSize()),
      savedSettings(config.performanceSettings),
      savedRefractionAmount(Simulation::Tools::DisplaySettings::instance().refractionAmount) {}

Exporter::~Exporter() {
    if (display)
        setPlantObjectsShown(true);
    display.reset();
    config.setPerformanceSettings(savedSettings, false);
    Simulation::Tools::DisplaySettings::instance().refractionAmount = savedRefractionAmount;
}

int Exporter::maxRenderSize(int largest) {
    for (int side : {8192, 4096, 2048}) {
        if (side > largest)
            continue;
        try {
            Kit::gl::Fbo::create(side, side);
            return side;
        } catch (const std::exception&) {
        }
    }
    return Pyramid::tileSide;
}

void Exporter::setup() {
    Simulation::Worlds::Serialisation::checkFileStem(options.name, "export name");
    staging.emplace(options.exportPath());
    pyramid.emplace(Util::Scale::multiply(world.size, world.resolution), options.tileScale, renderSize.x);
    if (pyramid->viewLevels > 0)
        blitFramebuffer = Kit::gl::Fbo::create(Pyramid::tileSide, Pyramid::tileSide);
    rendering = true;
    finished = false;

    Util::PerformanceSettings settings = config.performanceSettings;
    // The single slider would put the centres back where it has them.
    settings.advancedConfig = true;
    if (options.renderTrees) {
        settings.biomeTreeModelBillboardBoundary.centre = unlimitedDistance;
        settings.biomeTreeBillboardBoundary.centre = unlimitedDistance;
    }
    if (options.renderGrass)
        settings.grassBoundary.centre = unlimitedDistance;
    config.setPerformanceSettings(settings, false);
    Simulation::Tools::DisplaySettings::instance().refractionAmount = 0.0f;

    prepareDisplay();
    // Made with the export, not in its first frame: the driver fills a
    // largest render's memory whole (seconds on a software renderer), and a
    // frame that long would hold a cancel back.
    render = Display::Manager::makeExportFramebuffer(renderSize);
    currentView = 0;
    try {
        prepareOutput(*pyramid, staging->path(), Util::Config::assetsPath() / "export");
    } catch (const std::filesystem::filesystem_error& failure) {
        staging->rethrowAsWriteFailure(failure);
    }
    loadGrassData();
}

void Exporter::prepareDisplay() {
    display = std::make_unique<Display::Manager>(world, heightCache, renderSize, config);
    display->useLayerCatalogue();
    // Tree and shrub billboards face a perspective camera; from above they
    // would show as cards.
    display->setLayerVisible("trees", false);
    display->setLayerVisible("shrubs", false);
    setPlantObjectsShown(false);
    if (options.renderTrees)
        display->levelOfDetail.maxUnsplitCode = 1;
    camera = std::make_unique<Controls::OrthographicCamera>(heightCache);
    display->setCamera(camera.get());
    display->solidColour = {255, 255, 255, 255};
    display->solidColourMix = 1.0f;
    display->reversedDepth = false;
}

void Exporter::loadGrassData() {
    const auto layer = world.getLayer("biome", world.resolution, {0, 0});
    if (!layer)
        return;
    display->setGrassData(Display::Manager::BiomeGrass(layer->readRow(2)));
}

void Exporter::update(const Simulation::Data::TimeElapsed&) {
    if (finished || !pyramid)
        return;
    if (rendering)
        renderView();
    else
        halveTiles();
}

void Exporter::setPlantObjectsShown(bool shown) {
    if (!display->objects)
        return;
    for (const auto kind : {Simulation::Objects::TREE, Simulation::Objects::SHRUB}) {
        display->objects->setKindVisible(kind, shown);
        display->objects->setDrawCoordinator(
            shown ? (kind == Simulation::Objects::TREE ? display->treeDrawCoordinator : display->shrubDrawCoordinator)
                        .get()
                  : nullptr,
            kind);
    }
}

void Exporter::renderView() {
    const auto& views = pyramid->views;
    if (currentView < views.size()) {
        const View& view = views[currentView];
        switch (viewStep) {
        case ViewStep::Placing: placeView(view); break;
        case ViewStep::Settling: settleView(); break;
        case ViewStep::Drawing: drawPiece(); break;
        case ViewStep::Cutting: cutTiles(view); break;
        }
    }
    if (currentView >= views.size()) {
        rendering = false;
        currentJob = 0;
    }
}

void Exporter::placeView(const View& view) {
    camera->eye = view.eye;
    camera->target = view.target;
    camera->halfSize = view.orthoSize;
    camera->step(renderStep);
    display->update();
    // The objects that arrived are built now, whatever the frame costs: a
    // tile drawn while buildings, roads or animals wait to become chunks
    // would miss them for good.
    if (display->objects) {
        display->objects->process(unlimitedBudgetMilliseconds);
        if (display->objects->hasPendingChunkWork())
            return;
    }
    // These draws only move the display's chunks along; a pixel of them is
    // enough, where the whole render would hold the frame for seconds.
    Kit::gl::ScopedScissor pixel(0, 0, 1, 1);
    display->draw(Util::Time());
    // Chunks still being built would leave holes; the view waits for them.
    if (display->allVisibleLayersReady())
        viewStep = ViewStep::Settling;
}

// The two draws that let the display settle before the render, in a frame of
// their own: on the first view they cost as much as the placing draw, and
// one frame with all three would hold a cancel back twice as long.
void Exporter::settleView() {
    Kit::gl::ScopedScissor pixel(0, 0, 1, 1);
    display->draw(Util::Time());
    display->draw(Util::Time());
    piece = 0;
    viewStep = ViewStep::Drawing;
}

void Exporter::drawPiece() {
    const int side = std::min(pieceSide, renderSize.x);
    const int across = renderSize.x / side;
    display->drawPiece(render, {(piece % across) * side, (piece / across) * side, side, side});
    if (++piece < across * across)
        return;
    cuts = cutsOf(pyramid->views[currentView]);
    nextCut = 0;
    viewStep = ViewStep::Cutting;
}

void Exporter::cutTiles(const View&) {
    for (int done = 0; done < cutsPerFrame && nextCut < cuts.size(); ++done)
        writeCut(cuts[nextCut++]);
    if (nextCut < cuts.size())
        return;
    viewStep = ViewStep::Placing;
    ++currentView;
    progress = float(currentView) / float(pyramid->views.size()) * 0.75f;
}

// Every rendered level's tiles of the view: the whole render scaled to one
// tile first, the finest last.
std::vector<Exporter::Cut> Exporter::cutsOf(const View& view) const {
    std::vector<Cut> list;
    if (pyramid->viewLevels < 1) {
        list.push_back({pyramid->coarseLevels, view.column, view.row});
        return list;
    }
    for (int h = 0; h <= pyramid->viewLevels; ++h) {
        const int k = 1 << h;
        for (int a = 0; a < k; ++a)
            for (int b = 0; b < k; ++b)
                list.push_back({pyramid->coarseLevels + h, k * view.column + a, k * view.row + b});
    }
    return list;
}

void Exporter::writeCut(const Cut& cut) {
    const int side = renderSize.x;
    if (pyramid->viewLevels < 1) {
        writeTile(render->readPixels8u(Kit::Area(0, 0, side, side)), cut.level, cut.column, cut.row);
        return;
    }
    const int h = cut.level - pyramid->coarseLevels;
    const int k = 1 << h, block = side / k;
    const int a = cut.column % k, b = cut.row % k;
    // Rows count from the top of the picture; GL's from the bottom.
    const int top = side - b * block;
    render->blitTo(blitFramebuffer, Kit::Area(a * block, top - block, (a + 1) * block, top),
                   Kit::Area(0, 0, Pyramid::tileSide, Pyramid::tileSide), GL_LINEAR);
    writeTile(blitFramebuffer->readPixels8u(blitFramebuffer->getBounds()), cut.level, cut.column, cut.row);
}

void Exporter::writeTile(const Kit::Surface8u& picture, int level, int column, int row) const {
    try {
        Kit::writeImage(pyramid->tilePath(staging->path(), level, column, row), picture, {0.9f});
    } catch (const std::exception& failure) {
        staging->rethrowAsWriteFailure(failure);
    }
}

void Exporter::halveTiles() {
    const auto& jobs = pyramid->halvingJobs;
    for (int done = 0; done < halvingJobsPerFrame && currentJob < jobs.size(); ++done, ++currentJob) {
        const HalvingJob& job = jobs[currentJob];
        progress = float(currentJob) / float(jobs.size()) * 0.25f + 0.75f;
        std::array<std::optional<Kit::Surface8u>, 4> children;
        const glm::ivec2 offsets[4]{{0, 0}, {1, 0}, {0, 1}, {1, 1}};
        for (int q = 0; q < 4; ++q)
            children[q] = loadTile(pyramid->tilePath(staging->path(), job.level + 1, 2 * job.x + offsets[q].x,
                                                     2 * job.y + offsets[q].y));
        writeTile(halveChildren(children, glm::ivec2(Pyramid::tileSide)), job.level, job.x, job.y);
    }
    if (currentJob >= jobs.size()) {
        replacedEarlier = staging->commit();
        progress = 1.0f;
        finished = true;
    }
}

} // namespace Games::Components::Serialisation::Image
