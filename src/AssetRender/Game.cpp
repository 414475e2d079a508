/*
 * Runs an interactive view of one file's atlas together with the windows that edit the meshes
 * behind it. setup() reads the configuration and builds the first image tree. draw() renders the
 * tree into a framebuffer only when needsRender is set and otherwise shows the kept picture,
 * through a camera that the mouse handlers move. Edits regroup the meshes at once, but the picture
 * follows only when render() runs again. The vertex editor points straight at a mesh in the
 * configuration, so it has to let go before that mesh moves or disappears.
 */
#include "AssetRender/Game.h"

#include "AssetRender/Factory.h"
#include "AssetRender/PlantDefinitions.h"
#include "AssetRender/RenderMode.h"
#include "Graphics/GUI/ImGui/Context.h"
#include "Graphics/GUI/ImGui/Helpers.h"
#include "Graphics/GUI/ImGui/Scoped.h"
#include "Graphics/Shaders/Manager.h"
#include "Graphics/Textures/Manager.h"
#include "Graphics/Window.h"
#include "Platform/Kit/CameraOrtho.h"
#include "Platform/Kit/ImageIo.h"
#include "Platform/Kit/Rect.h"
#include "Platform/Kit/Window.h"
#include "Platform/Kit/gl/Context.h"
#include "Platform/Kit/gl/Draw.h"
#include "Platform/Kit/gl/Scoped.h"
#include "Platform/Kit/gl/Texture2d.h"
#include "Simulation/Biomes/DefinitionFiles.h"
#include "Simulation/Data/TimeElapsed.h"
#include "Util/Config.h"

#include <epoxy/gl.h>
#include <imgui.h>

#include <cmath>
#include <string>

namespace AssetRender {

namespace {

// Listeners are added and removed under this one name, so both sides must use it.
const char* const listenerName = "game";
const char* const ambientOcclusion = "ambient_occlusion";
// The view follows the mouse exactly in a window this many pixels high.
constexpr float referenceHeight = 1024.0f;

// The Setup window stores the chosen position in this list as the render mode, and render() casts
// it to RenderMode, so the names have to stand in the order of the enum.
std::vector<std::string> renderModeList() {
    return {renderModeNames.begin(), renderModeNames.end()};
}

std::vector<std::string> fileList(size_t count) {
    std::vector<std::string> names;
    for (size_t n = 0; n < count; ++n)
        names.push_back(std::to_string(n));
    return names;
}

// Renders the tree and saves its whole picture. The framebuffer is stored in shown, for which the
// callers pass renderedImage, so it also replaces the picture on display.
void writeAtlas(Image& tree, Kit::gl::FboRef& shown, const std::filesystem::path& path) {
    shown = tree.render();
    auto texture = shown->getColorTexture();
    auto pixels = shown->readPixels8u(Kit::Area(0, 0, texture->getWidth(), texture->getHeight()));
    Kit::writeImage(path, pixels);
}

} // namespace

Game::Game(Games::Controller& controller) : Games::Game(controller) {}

Game::~Game() {
    // The listeners capture this and would be called on a destroyed object if they stayed
    // registered.
    if (window)
        window->removeListener(listenerName);
    vertexWindow.forgetMesh();
}

std::filesystem::path Game::configPath() const { return Util::Config::assetsPath() / "config" / configFileName; }

void Game::setup(Kit::WindowRef, std::shared_ptr<Games::SharedData>) {
    // Registered before render() runs, because render() finalises this texture by name.
    Graphics::Textures::Manager::Format format;
    format.internalFormat(GL_RGBA8).minFilter(GL_LINEAR).magFilter(GL_LINEAR);
    Graphics::Textures::Manager::instance().add(ambientOcclusion, format);

    window->addMouseDownListener(listenerName, [this](Kit::MouseEvent& event) { return onMouseDown(event); });
    window->addMouseDragListener(listenerName, [this](Kit::MouseEvent& event) { return onMouseDrag(event); });
    window->addMouseWheelListener(listenerName, [this](Kit::MouseEvent& event) { return onMouseWheel(event); });
    window->addListener(listenerName, 0);

    // render() takes its file from the configuration, so the read comes first.
    config = readConfig(configPath());
    renderMode = 0;
    vertexWindow.setVisible(false);
    render();
}

// Only builds the tree; the drawing waits for the next draw(). With an index outside the files,
// the old tree stays and is merely drawn again.
void Game::render() {
    needsRender = true;
    if (fileIndex < 0 || size_t(fileIndex) >= config.files.size())
        return;
    const auto& file = config.files[size_t(fileIndex)];
    // The view must not point into the tree it replaces.
    vertexWindow.forgetMesh();
    image = createImage(file, config.size, config.subImageSize, RenderMode(renderMode));
    Graphics::Textures::Manager::instance().finalise(ambientOcclusion);
    auto plants = createPlantDefinitions(file, config.subImageSize, fileIndex);
    if (!config.meshes.empty() && !plants.empty())
        vertexWindow.edit(&config.meshes.front(), plants.front());
}

std::vector<Simulation::Biomes::PlantDefinition> Game::renderToFile(int n) {
    // at() throws std::out_of_range for a file that does not exist. A negative n turns into a huge
    // size_t and is refused the same way.
    const auto& file = config.files.at(size_t(n));
    const std::filesystem::path folder = std::filesystem::path("assets") / "images";
    {
        // The enclosing braces destroy this tree before the colour tree is built, so the two never
        // exist together.
        auto normals = createNormalsPacker(file, config.size, config.subImageSize);
        writeAtlas(*normals, renderedImage, folder / ("plants_normals_" + std::to_string(n) + ".png"));
    }
    {
        auto colours = createColourPacker(file, config.size, config.subImageSize);
        Graphics::Textures::Manager::instance().finalise(ambientOcclusion);
        writeAtlas(*colours, renderedImage, folder / ("plants_colours_" + std::to_string(n) + ".png"));
    }
    return createPlantDefinitions(file, config.subImageSize, n);
}

// Collects the plants in file order and writes the list after the last atlas, so an exception on
// the way leaves the existing list untouched.
void Game::renderAllToFiles() {
    std::vector<Simulation::Biomes::PlantDefinition> plants;
    for (size_t n = 0; n < config.files.size(); ++n) {
        auto written = renderToFile(int(n));
        plants.insert(plants.end(), written.begin(), written.end());
    }
    Simulation::Biomes::writePlantConfig(plants, Util::Config::plantsProcessedPath());
    // Writing the atlases replaced renderedImage, so the selected file is rebuilt for the view.
    render();
}

bool Game::onMouseDown(Kit::MouseEvent& event) {
    // Gives the drag its starting point; without it the view would jump by the distance from
    // wherever the last drag ended.
    lastMousePosition = event.getPos();
    return false;
}

bool Game::onMouseDrag(Kit::MouseEvent& event) {
    const glm::ivec2 position = event.getPos();
    // Converts window pixels to atlas pixels. At a zoom of 1024 a drag of 10 moves the centre by
    // 10, at 512 by 5. It is subtracted so that the picture goes the way the mouse does.
    viewCentre -= glm::vec2(position - lastMousePosition) * viewZoom / referenceHeight;
    lastMousePosition = position;
    return true;
}

bool Game::onMouseWheel(Kit::MouseEvent& event) {
    const float increment = event.getWheelIncrement();
    const float factor = increment < 0.0f ? 1.04f : 0.96f;
    // Applies the factor once per started step: an increment of 2.5 passes through 2.5, 1.5 and
    // 0.5, which makes three times, and zero changes nothing. One positive step takes 1024 to
    // 983.04, which shows less of the atlas and so zooms in.
    for (float left = std::abs(increment); left > 0.0f; left -= 1.0f)
        viewZoom *= factor;
    return false;
}

void Game::draw() {
    glEnable(GL_DEPTH_TEST);
    // glClear leaves the depth buffer alone while depth writes are off, so the mask is set before
    // it.
    glDepthMask(GL_TRUE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const glm::ivec2 windowSize = window->getAppWindow()->getSize();
    glViewport(0, 0, windowSize.x, windowSize.y);
    glClearColor(0.15f, 0.15f, 0.15f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Without a tree the flag stays set, and the first one to arrive is drawn.
    if (needsRender && image) {
        renderedImage = image->render();
        needsRender = false;
    }
    if (renderedImage)
        drawRenderedImage();
    drawSetupWindow();
}

void Game::drawRenderedImage() {
    const glm::ivec2 windowSize = window->getAppWindow()->getSize();
    Kit::gl::ScopedMatrices matrices;
    auto program = Graphics::Shaders::Manager::instance().getProgram("default.vert", "default.frag");
    // Must name the same unit that the texture is bound to below.
    program->uniform("mainTexture", 1);
    Kit::gl::ScopedGlslProg shader(program);
    auto texture = renderedImage->getColorTexture();
    Kit::gl::ScopedTextureBind bound(*texture, uint8_t(1));
    Kit::gl::color(1.0f, 1.0f, 1.0f, 1.0f);
    // viewZoom is the visible height in atlas pixels, and the width follows the window's shape. At
    // 1024 in a 1600 × 800 window the half sizes are 1024 and 512, so a centre of (512, 512) shows
    // x from -512 to 1536 and y from 0 to 1024.
    const float halfWidth = viewZoom * float(windowSize.x) / float(windowSize.y) / 2.0f;
    const float halfHeight = viewZoom / 2.0f;
    Kit::gl::setMatrices(Kit::CameraOrtho(viewCentre.x - halfWidth, viewCentre.x + halfWidth,
                                          viewCentre.y + halfHeight, viewCentre.y - halfHeight, -1024, 1024));
    // The camera's y grows downwards while texture rows count upwards, so v runs from 1 at the top
    // to 0 at the bottom.
    Kit::gl::drawSolidRect(Kit::Rectf(0, 0, float(texture->getWidth()), float(texture->getHeight())),
                           glm::vec2(0, 1), glm::vec2(1, 0));
}

void Game::drawSetupWindow() {
    const glm::ivec2 windowSize = window->getAppWindow()->getSize();
    // ImGui needs its frame started before any window or widget below.
    ImGui::Context::instance().newFrame();
    vertexWindow.setSize(windowSize);
    // Passed on every frame, so that the editor follows the same panning and zooming as the
    // picture.
    vertexWindow.setView(viewCentre, viewZoom, float(windowSize.x) / float(windowSize.y));
    vertexWindow.drawTree(windowSize, Simulation::Data::TimeElapsed::fixedFrame());

    ImGui::ScopedWindow setupWindow("Setup");
    // The combo edits a copy, so the tree is rebuilt only when a different mode is picked.
    int mode = renderMode;
    if (ImGui::Combo("Render Mode", &mode, renderModeList()) && mode != renderMode) {
        renderMode = mode;
        render();
    }
    // Choosing a file changes only the index; the picture follows at the next render().
    ImGui::Combo("File", &fileIndex, fileList(config.files.size()));
    if (ImGui::Button("Render"))
        render();
    if (ImGui::Button("Render to File"))
        renderAllToFiles();
    if (ImGui::Button("Save Config"))
        writeConfig(configPath(), config);
    // Writes two ints starting at x, which relies on y lying directly behind it in the vector.
    ImGui::DragInt2("Size", &config.size.x, 1.0f, 0, 0, "%d");
    ImGui::DragInt2("Sub Image Size", &config.subImageSize.x, 1.0f, 0, 0, "%d");
    ImGui::Separator();
    if (ImGui::TreeNode("Input")) {
        // The groups hold copies, so they have to be rebuilt before an edit can reach a render.
        if (drawMeshInputs())
            config.regroup();
        ImGui::TreePop();
    }
}

bool Game::drawMeshInputs() {
    bool changed = false;
    int n = 0;
    // i stays put after a removal, because the next mesh has moved into the slot: with index 2
    // removed, the old mesh 3 is drawn at i = 2 in the same frame.
    for (size_t i = 0; i < config.meshes.size(); ++n) {
        bool remove = false;
        changed |= drawMesh(config.meshes[i], n, remove);
        if (remove) {
            // The meshes after it move: the editor's pointer may name another one.
            vertexWindow.forgetMesh();
            config.meshes.erase(config.meshes.begin() + std::ptrdiff_t(i));
            changed = true;
        } else {
            ++i;
        }
    }
    if (ImGui::Button("Add Mesh")) {
        // The vector may move: the editor must not keep a pointer into it.
        vertexWindow.forgetMesh();
        config.meshes.push_back(MeshInput::added());
        changed = true;
    }
    return changed;
}

bool Game::drawMesh(MeshInput& mesh, int n, bool& remove) {
    // The mesh's address serves as the node's id, so the node stays open while its name is being
    // edited.
    if (!ImGui::TreeNode(&mesh, "%s", mesh.name.c_str()))
        return false;
    bool changed = false;
    // The |= operator does not short-circuit, so each widget is drawn even after an earlier one
    // has reported a change.
    changed |= ImGui::DragFloat("scale", &mesh.scale, 0.01f, 0.0f, 10000.0f, "%.2f");
    changed |= ImGui::DragFloat("y offset", &mesh.offset.y, 0.01f, -10000.0f, 10000.0f, "%.2f");
    changed |= ImGui::InputText("mesh", &mesh.name);
    changed |= ImGui::DragFloat("object scale", &mesh.objectScale, 0.01f, 0.0f, 10000.0f, "%.2f");
    changed |= ImGui::DragFloat("max water depth", &mesh.maxWaterDepth, 0.1f, 0.0f, 32.0f, "%.1f");
    changed |= ImGui::ColorEdit4("Trunk Colour", &mesh.trunkColour.x, 0);
    if (ImGui::Button("Vertex Editor"))
        openVertexEditor(mesh, n);
    remove = ImGui::Button("Remove Mesh");
    ImGui::TreePop();
    return changed;
}

void Game::openVertexEditor(MeshInput& mesh, int n) {
    // Only an entry the selected file really has: others name no plant.
    if (fileIndex < 0 || size_t(fileIndex) >= config.files.size())
        return;
    auto plants = createPlantDefinitions(config.files[size_t(fileIndex)], config.subImageSize, fileIndex);
    // n counts over the whole mesh list while the plants cover one file: mesh 8 is entry 8 % 6 = 2
    // of its group.
    const size_t entry = size_t(n % Config::meshesPerFile);
    if (entry >= plants.size())
        return;
    vertexWindow.edit(&mesh, plants[entry]);
    vertexWindow.setVisible(true);
}

} // namespace AssetRender
