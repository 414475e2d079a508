#pragma once

#include "Games/Components/Component.h"
#include "Games/Components/Serialisation/Image/Options.h"
#include "Games/Components/Serialisation/Image/Pyramid.h"
#include "Platform/Kit/Surface.h"
#include "Util/PerformanceSettings.h"

#include <glm/vec2.hpp>

#include <cstddef>
#include <memory>
#include <optional>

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
// frame. It draws with a display and camera of its own. While it lives the
// performance settings put trees and grass out to the view's edge (as the
// options ask) and the water does not refract; its end puts both back.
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
    glm::ivec2 getRenderSize() const { return renderSize; }

    float progress = 0.0f;
    bool rendering = true;
    bool finished = false;

private:
    void prepareDisplay();
    void loadGrassData();
    void renderView();
    // The render cut into its tiles, every rendered level.
    void writeViewTiles(Kit::gl::Fbo& render, const View& view);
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
    Util::PerformanceSettings savedSettings;
    float savedRefractionAmount;
};

} // namespace Games::Components::Serialisation::Image
