#pragma once

#include "Games/Components/Component.h"
#include "Games/Components/Sandbox/HeightmapImport/Data.h"
#include "Platform/Kit/ImageIo.h"
#include "Platform/Kit/gl/GlslProg.h"
#include "Platform/Kit/gl/Texture2d.h"
#include "Util/ObjectRegistry.h"
#include "Util/Signal.h"

#include <glm/vec2.hpp>

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace Simulation::Worlds {
class World;
namespace Config {
class Root;
}
} // namespace Simulation::Worlds

namespace Games::Components::Sandbox::HeightmapImport {

// Turns an image the player picks into a new world: a tinted preview of it
// on the page, then, on import, the image resampled to the map's grid and
// handed to the height-map generator. Main thread only.
class Component : public Games::Components::Component, public Util::Listener {
public:
    explicit Component(Util::ObjectRegistry& registry);
    ~Component() override;

    // Renders the preview when the image or a setting changed.
    void update(const Simulation::Data::TimeElapsed& time) override;

    void chooseImage(const bool&);
    // The picker's answer; nothing for a cancelled picker.
    void imageChosen(const std::optional<std::filesystem::path>& path);
    void settingChanged(const float&);
    void importHeightmap(const bool&);

    // The image resampled to one float per cell of the size.
    Kit::gl::Texture2dRef processImage(const Kit::gl::Texture2dRef& source, glm::ivec2 size);
    Kit::gl::Texture2dRef renderPreview(const Kit::gl::Texture2dRef& source);
    // The share of the tint's range the upper limit reaches, 0 to 1.
    static float upperLimitPercent(float upperLimit);
    // The largest image a player may choose: twice the cells a side of the
    // largest map, so every map gets at least a pixel a cell with detail to
    // spare. Anything larger is refused before it is decoded.
    static Kit::ImageReadLimit imageLimit();
    // The preview's size for an image: at most previewSide on its long side,
    // in proportion, never larger than the image.
    static constexpr int previewSide = 800;
    static glm::ivec2 previewSize(glm::ivec2 image);
    // Why an image could not be loaded, in the player's words.
    static std::string imageProblemText(const std::exception& error);

    Data& getData() { return *data; }
    const Kit::gl::Texture2dRef& getImage() const { return image; }

protected:
    // Generates the world from the processed grid; a test may stand in.
    virtual std::shared_ptr<Simulation::Worlds::World> createWorld(const Simulation::Worlds::Config::Root& settings,
                                                                   const Kit::gl::Texture2dRef& grid);

private:
    void updatePreview();
    void startImport();

    Util::ObjectRegistry& registry;
    Xaml::Ptr<Data> data;
    Kit::gl::Texture2dRef image;
    bool previewDirty = false;
    Kit::gl::GlslProgRef previewProgram;
    Kit::gl::GlslProgRef processProgram;
    Kit::gl::Texture2dRef elevationTint;
};

} // namespace Games::Components::Sandbox::HeightmapImport
