/*
 * Takes a picked image through two shader passes: one draws the tinted preview, the other
 * resamples the image to the map's grid for the world generator. The view model's signals drive
 * it: picking an image or changing a setting only marks the preview as out of date, and the next
 * update draws it. An import runs at once from the stored image and the current settings, and ends
 * by asking the controller to switch to the new world. Failures end as text in the view model.
 */
#include "Games/Components/Sandbox/HeightmapImport/Component.h"

#include "Games/Components/GameData.h"
#include "Games/Controller.h"
#include "Games/Components/Sandbox/MapData.h"
#include "Games/Runner.h"
#include "Graphics/GUI/DHNoesis/Localisation.h"
#include "Graphics/Shaders/Manager.h"
#include "Graphics/Textures/Manager.h"
#include "Platform/Kit/CameraOrtho.h"
#include "Platform/Kit/ImageIo.h"
#include "Platform/Kit/gl/Context.h"
#include "Platform/Kit/gl/Draw.h"
#include "Platform/Kit/gl/Fbo.h"
#include "Platform/Kit/gl/Scoped.h"
#include "Simulation/Worlds/Config/Root.h"
#include "Simulation/Worlds/Generators/ImageHeightmap.h"
#include "Simulation/Worlds/World.h"
#include "Util/Assert.h"
#include "Util/Exception.h"

#include <epoxy/gl.h>
#include <fmt/format.h>
#include <glm/common.hpp>

#include <algorithm>
#include <cstdint>
#include <iostream>

namespace Games::Components::Sandbox::HeightmapImport {

namespace {

// The tint spans heights up to this; an upper limit beyond it uses all of it.
constexpr float tintRange = 8000.0f;
// Both height limits are multiplied by this on their way to the generator, so an upper limit of
// 2000 arrives as 500 and a lower limit of -200 as -50. The preview's tint uses the unscaled
// limit.
constexpr float limitScale = 0.25f;
constexpr float fourthValue = 8.0f;

// Linear filtering blends neighbouring texels when a result is drawn at another size, and clamping
// keeps the opposite edge from bleeding in at the border.
Kit::gl::TextureFormat targetFormat(GLint internalFormat) {
    return Kit::gl::TextureFormat()
        .internalFormat(internalFormat)
        .minFilter(GL_LINEAR)
        .magFilter(GL_LINEAR)
        .wrap(GL_CLAMP_TO_EDGE);
}

std::string translate(const char* key) { return Graphics::GUI::DHNoesis::Localisation::instance().translate(key); }

// Each way an image can fail to load, with the dictionary's words for it.
constexpr struct {
    Kit::ImageProblem problem;
    const char* key;
} imageProblemKeys[] = {
    {Kit::ImageProblem::Unreadable, "import_image_unreadable"},
    {Kit::ImageProblem::NotAnImage, "import_image_not_an_image"},
    {Kit::ImageProblem::Damaged, "import_image_damaged"},
    {Kit::ImageProblem::TooLarge, "import_image_too_large"},
};

// Shown before a first pick and again after a failed load.
Kit::gl::Texture2dRef noImage() {
    return Graphics::Textures::Manager::instance().loadTexture("no_image.png", Kit::gl::TextureFormat(), true);
}

} // namespace

Component::Component(Util::ObjectRegistry& registry)
    : registry(registry), data(Xaml::MakePtr<Data>(noImage())),
      previewProgram(Graphics::Shaders::Manager::instance().getProgram("default.vert", "passes/heightmap_preview.frag")),
      processProgram(Graphics::Shaders::Manager::instance().getProgram("default.vert", "passes/heightmap_process.frag")),
      elevationTint(Graphics::Textures::Manager::instance().loadTexture(
          "hypsometric_tint.png", Kit::gl::TextureFormat().wrap(GL_CLAMP_TO_EDGE), true)) {
    data->changeImage.connect(*this, [this](const bool& value) { chooseImage(value); });
    // The three settings share one handler because it ignores which of them changed and to what
    // value.
    for (auto* signal : {&data->waterLevelChanged, &data->lowerLimitChanged, &data->upperLimitChanged})
        signal->connect(*this, [this](const float& value) { settingChanged(value); });
    data->importRequested.connect(*this, [this](const bool& value) { importHeightmap(value); });
}

Component::~Component() = default;

// Only opens the picker; the answer reaches imageChosen through the signal the request returns.
// With no runner the click does nothing.
void Component::chooseImage(const bool&) {
    Runner* runner = Runner::get();
    if (!runner)
        return;
    runner->requestFileDialog().connect(
        *this, [this](const std::optional<std::filesystem::path>& path) { imageChosen(path); });
}

void Component::imageChosen(const std::optional<std::filesystem::path>& path) {
    // A cancelled picker keeps the earlier image, its name and its preview.
    if (!path)
        return;
    data->setFilename(path->string());
    try {
        const auto format = Kit::gl::TextureFormat()
                                .minFilter(GL_LINEAR_MIPMAP_NEAREST)
                                .magFilter(GL_LINEAR)
                                .mipmap(true);
        // 16 bits a channel, so a 16-bit height map keeps its fine steps.
        image = Kit::gl::Texture2d::create(Kit::loadImage16u(*path, imageLimit()), format);
        if (image->getWidth() == 0 || image->getHeight() == 0)
            throw Exception("image has invalid dimensions");
        previewDirty = true;
    } catch (const std::exception& error) {
        // Dropping the image makes a later import ask for one, instead of using an earlier pick
        // that the page no longer shows.
        image.reset();
        // The decoder's own words stay in the log; the player reads why in
        // plain words.
        std::cerr << "height map " << path->string() << " could not be loaded: " << error.what() << std::endl;
        data->setFilename(imageProblemText(error));
        data->setHeightmap(noImage());
    }
}

// The cast gives null for an exception that is not an image error. Such an error, like a problem
// the table does not list, keeps the "damaged" text.
std::string Component::imageProblemText(const std::exception& error) {
    const auto* image = dynamic_cast<const Kit::ImageIoException*>(&error);
    const char* key = "import_image_damaged";
    for (const auto& entry : imageProblemKeys)
        if (image && entry.problem == image->problem())
            key = entry.key;
    // The limit is passed twice, for width and height; with a largest map of 2048 cells both read
    // 4096.
    const std::string side = std::to_string(imageLimit().largestSide);
    return Graphics::GUI::DHNoesis::Localisation::instance().translate(key, {side, side});
}

void Component::settingChanged(const float&) {
    // Drawing waits for update, so several changes between two updates, as from a dragged slider,
    // cost one render.
    previewDirty = true;
    data->setErrorMessage("");
}

void Component::update(const Simulation::Data::TimeElapsed&) { updatePreview(); }

void Component::updatePreview() {
    if (!image || !previewDirty)
        return;
    // The flag is cleared only after the render returns, so an exception there leaves the preview
    // due for another try.
    data->setHeightmap(renderPreview(image));
    previewDirty = false;
}

// With a range of 8000, a limit of 2000 gives 0.25, 10000 is held at 1 and a negative limit at 0.
float Component::upperLimitPercent(float upperLimit) { return glm::clamp(upperLimit / tintRange, 0.0f, 1.0f); }

namespace {

// One rectangle over the whole target, the source stretched across it.
Kit::gl::Texture2dRef drawPass(const Kit::gl::GlslProgRef& program, glm::ivec2 size, GLint internalFormat,
                               const std::vector<Kit::gl::Texture2dRef>& inputs) {
    const auto format = Kit::gl::Fbo::Format().colorTexture(targetFormat(internalFormat)).disableDepth();
    auto target = Kit::gl::Fbo::create(size.x, size.y, format);
    // The scoped objects here and below undo their bindings when the function returns, so the pass
    // leaves the framebuffer, viewport and matrices as it found them.
    Kit::gl::ScopedFramebuffer bound(target);
    Kit::gl::ScopedViewport viewport(size.x, size.y);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    Kit::gl::ScopedMatrices matrices;
    Kit::gl::setMatrices(Kit::CameraOrtho(0.0f, float(size.x), 0.0f, float(size.y), -1024.0f, 1024.0f));
    // Input i goes to texture unit i, so the order of the list must match the unit numbers the
    // caller set in its sampler uniforms. The binds are kept in a vector because they must last
    // until the draw.
    std::vector<std::unique_ptr<Kit::gl::ScopedTextureBind>> binds;
    for (size_t unit = 0; unit < inputs.size(); ++unit)
        binds.push_back(std::make_unique<Kit::gl::ScopedTextureBind>(*inputs[unit], uint8_t(unit)));
    Kit::gl::ScopedGlslProg scoped(program);
    // With blending off the shader's output is stored as it is, whatever its alpha; a blended
    // height would be wrong.
    Kit::gl::ScopedBlend blend(false);
    Kit::gl::drawSolidRect(Kit::Rectf(0.0f, 0.0f, float(size.x), float(size.y)), {0.0f, 0.0f}, {1.0f, 1.0f});
    return target->getColorTexture();
}

} // namespace

Kit::gl::Texture2dRef Component::renderPreview(const Kit::gl::Texture2dRef& source) {
    const glm::ivec2 size = source->getSize();
    DH_ASSERT(size.x >= 1 && size.y >= 1, "input heightmap has invalid dimensions");
    previewProgram->uniform("inputHeightmap", 0);
    previewProgram->uniform("evelationTint", 1);
    // The setting is a percentage and the shaders take a share: 10 becomes 0.1. The processing
    // pass and the generator get the same conversion.
    previewProgram->uniform("waterLevel", data->getWaterLevel() / 100.0f);
    previewProgram->uniform("upperLimitPercent", upperLimitPercent(data->getUpperLimit()));
    return drawPass(previewProgram, previewSize(size), GL_RGBA16F, {source, elevationTint});
}

Kit::ImageReadLimit Component::imageLimit() {
    // For 2048 cells the side is 4096 and the pixel limit 16,777,216. The side is widened before
    // the product so that it is computed in 64 bits.
    const auto side = std::uint32_t(2 * MapData::largestMapSide());
    return {side, std::uint64_t(side) * side};
}

glm::ivec2 Component::previewSize(glm::ivec2 image) {
    image = glm::max(image, glm::ivec2(1));
    const int longSide = std::max(image.x, image.y);
    if (longSide <= previewSide)
        return image;
    const glm::dvec2 scaled = glm::dvec2(image) * (double(previewSide) / double(longSide));
    return glm::max(glm::ivec2(scaled), glm::ivec2(1));
}

Kit::gl::Texture2dRef Component::processImage(const Kit::gl::Texture2dRef& source, glm::ivec2 size) {
    DH_ASSERT(size.x >= 1 && size.y >= 1, "world size has invalid dimensions");
    processProgram->uniform("inputHeightmap", 0);
    processProgram->uniform("waterLevel", data->getWaterLevel() / 100.0f);
    // One 32-bit float channel keeps heights from being rounded to 8-bit steps before they are
    // read back for the generator.
    return drawPass(processProgram, glm::max(size, glm::ivec2(1)), GL_R32F, {source});
}

void Component::importHeightmap(const bool&) {
    if (!image) {
        data->setErrorMessage(translate("import_error_select_image"));
        return;
    }
    try {
        // A world that is too large shows the exception's own text and one out of memory the
        // dictionary's; any other failure gets a general text followed by its details.
        startImport();
    } catch (const Simulation::Worlds::Generators::WorldTooLargeException& error) {
        data->setErrorMessage(error.what());
    } catch (const Simulation::Worlds::Generators::WorldOutOfMemoryException&) {
        data->setErrorMessage(translate("map_out_of_memory"));
    } catch (const std::exception& error) {
        DH_ASSERT(false, fmt::format("Heightmap import failed: {}", error.what()));
        data->setErrorMessage(fmt::format("{}: {}", translate("import_error"), error.what()));
    }
}

void Component::startImport() {
    const auto size = data->getMapData()->mapSize();
    const auto settings = data->getMapData()->newMapSettings();
    // A size the list does not hold starts nothing.
    if (!size || !settings)
        return;
    // The request comes last, so an exception while resampling or generating leaves the current
    // game without a switch.
    const Kit::gl::Texture2dRef grid = processImage(image, *size);
    auto gameData = std::make_shared<GameData>();
    gameData->world = createWorld(*settings, grid);
    registry.get<Controller>().request(Controller::requestSwitch,
                                       SwitchRequest{gameData, "default", Util::Time::fromSeconds(0)});
}

std::shared_ptr<Simulation::Worlds::World> Component::createWorld(const Simulation::Worlds::Config::Root& settings,
                                                                  const Kit::gl::Texture2dRef& grid) {
    auto world = std::make_shared<Simulation::Worlds::World>();
    Simulation::Worlds::Generators::ImageHeightmap generator(
        settings, grid->readSurface32f(),
        {data->getWaterLevel() / 100.0f, data->getLowerLimit() * limitScale, data->getUpperLimit() * limitScale,
         fourthValue});
    generator.createWorld(*world, settings);
    return world;
}

} // namespace Games::Components::Sandbox::HeightmapImport
