#pragma once

#include "Games/Components/Component.h"
#include "Games/Components/Serialisation/Image/Options.h"
#include "Games/Components/Serialisation/Image/Pyramid.h"
#include "Platform/Kit/Surface.h"
#include "Simulation/Export/Staging.h"
#include "Util/PerformanceSettings.h"

#include <glm/vec2.hpp>

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace Controls {
class OrthographicCamera;
}

namespace Display {
class HeightCache;
class Manager;
} // namespace Display

namespace Kit::gl {
class Fbo;
}

namespace Simulation::Worlds {
class World;
}

namespace Util {
class Config;
}

namespace Games::Components::Serialisation::Image {

// The zoomable picture of the live world, made on the main thread a step a
// frame: first one render of the world from above per view, cut into the
// finest levels' tiles, then the coarser levels by halving, three tiles a
// frame. A view's render is drawn a piece a frame and cut a few tiles a
// frame, so that no frame holds the game for long and Escape is honoured at
// once. It draws with a display and camera of its own. While it lives the
// performance settings put trees and grass out to the view's edge (as the
// options ask) and the water does not refract; its end puts both back.
// Everything is written beside the export folder and moved into its place
// only when the last tile is written; an export that ends sooner leaves
// nothing behind.
class Exporter : public Component {
public:
    // The largest render side probed; the game leaves it at 8192.
    static inline int largestRenderSize = 8192;

    Exporter(Simulation::Worlds::World& world, Display::HeightCache& heightCache, const Options& options,
             Util::Config& config);
    ~Exporter() override;

    // Makes the display, the camera, the views and the export folder with the
    // viewer; throws when the folder or the viewer's files cannot be made.
    void setup();
    void update(const Simulation::Data::TimeElapsed& time) override;

    // The largest square framebuffer (8192, 4096, 2048, at most `largest`)
    // the driver makes; the tile side when none.
    static int maxRenderSize(int largest = largestRenderSize);

    const Pyramid& getPyramid() const { return *pyramid; }
    // The display the export draws with, its own; made by setup.
    Display::Manager& getDisplay() const { return *display; }
    glm::ivec2 getRenderSize() const { return renderSize; }

    // The side of the pieces a view's render is drawn in, one a frame.
    static constexpr int pieceSide = 1024;
    // Tiles cut from a finished render a frame.
    static constexpr int cutsPerFrame = 4;

    float progress = 0.0f;
    bool rendering = true;
    bool finished = false;
    // Set when the finished export took the place of an earlier one.
    bool replacedEarlier = false;

private:
    // Where the view in hand is: the camera placed and the display waited
    // for, the display's settling draws, its render drawn piece by piece,
    // then cut into tiles.
    enum class ViewStep { Placing, Settling, Drawing, Cutting };
    struct Cut {
        int level, column, row;
    };

    void prepareDisplay();
    // Trees and shrubs as objects: off while the view is from above.
    void setPlantObjectsShown(bool shown);
    void placeView(const View& view);
    void settleView();
    void drawPiece();
    void cutTiles(const View& view);
    std::vector<Cut> cutsOf(const View& view) const;
    void writeCut(const Cut& cut);
    void loadGrassData();
    void renderView();
    // The render cut into its tiles, every rendered level.
    void writeTile(const Kit::Surface8u& picture, int level, int column, int row) const;
    void halveTiles();

    Simulation::Worlds::World& world;
    Display::HeightCache& heightCache;
    Options options;
    Util::Config& config;
    std::unique_ptr<Display::Manager> display;
    std::unique_ptr<Controls::OrthographicCamera> camera;
    glm::ivec2 renderSize;
    std::optional<Pyramid> pyramid;
    std::size_t currentView = 0;
    std::size_t currentJob = 0;
    std::shared_ptr<Kit::gl::Fbo> blitFramebuffer;
    ViewStep viewStep = ViewStep::Placing;
    // The render of the view in hand, kept from export to view.
    std::shared_ptr<Kit::gl::Fbo> render;
    int piece = 0;
    std::vector<Cut> cuts;
    std::size_t nextCut = 0;
    std::optional<Simulation::Export::Staging> staging;
    Util::PerformanceSettings savedSettings;
    float savedRefractionAmount;
};

} // namespace Games::Components::Serialisation::Image
