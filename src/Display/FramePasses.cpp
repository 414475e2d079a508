// The drawing side of the display manager: the frame in passes, its
// framebuffers and the walls around the map.
#include "Display/Manager.h"

#include "Controls/Camera.h"
#include "Display/Layers/Billboards.h"
#include "Display/Layers/Chunk.h"
#include "Display/Layers/LandLayer.h"
#include "Graphics/DrawCoordinator.h"
#include "Graphics/GLState.h"
#include "Graphics/NearestSampler.h"
#include "Graphics/Shaders/Manager.h"
#include "Graphics/Terrain/MapSide.h"
#include "Graphics/Terrain/Mesh.h"
#include "Platform/Kit/CameraOrtho.h"
#include "Platform/Kit/gl/Context.h"
#include "Platform/Kit/gl/Draw.h"
#include "Platform/Kit/gl/Fbo.h"
#include "Platform/Kit/gl/GlslProg.h"
#include "Platform/Kit/gl/Scoped.h"
#include "Platform/Kit/gl/Stock.h"
#include "Simulation/Worlds/World.h"
#include "Util/Assert.h"
#include "Util/Performance/GpuScope.h"
#include "Util/Performance/TimestampRing.h"
#include "Util/Scale.h"
#include "Util/Services/Manager.h"
#include "Util/Services/MessageKind.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <optional>

namespace Display {

namespace {

using Kit::gl::Fbo;
using Util::Performance::GpuScope;
using Util::Performance::Tag::renderScope;

// Layer timings go on a ring of their own, so that a frame of many layers
// does not push the frame's other stamps out of the process-wide ring.
Util::Performance::TimestampRing& layerRing() {
    static Util::Performance::TimestampRing ring;
    return ring;
}

Kit::gl::Texture2d::Format colourFormat(GLenum target, GLint internalFormat, GLenum filter) {
    Kit::gl::Texture2d::Format format;
    format.target(target).internalFormat(internalFormat).minFilter(filter).magFilter(filter);
    return format;
}

Fbo::Format mainFormat(int samples) {
    Kit::gl::Texture2d::Format depth;
    depth.internalFormat(GL_DEPTH_COMPONENT32F).minFilter(GL_NEAREST).magFilter(GL_NEAREST);
    return Fbo::Format()
        .colorTexture(colourFormat(GL_TEXTURE_2D, GL_RGBA8, GL_LINEAR))
        .depthTexture(depth)
        .samples(samples)
        .label("main framebuffer");
}

Fbo::Format passFormat() {
    return Fbo::Format()
        .colorTexture(colourFormat(GL_TEXTURE_RECTANGLE, GL_RGBA32F, GL_NEAREST))
        .depthBuffer(GL_DEPTH_COMPONENT24)
        .label("pass framebuffer");
}

Fbo::Format averageFormat() {
    return Fbo::Format().colorTexture(colourFormat(GL_TEXTURE_2D, GL_RGBA32F, GL_NEAREST)).depthBuffer();
}

Fbo::Format exportFormat() {
    return Fbo::Format().colorTexture(colourFormat(GL_TEXTURE_2D, GL_RGBA8, GL_LINEAR)).depthBuffer();
}

void clearTo(const glm::vec4& colour) {
    glClearColor(colour.r, colour.g, colour.b, colour.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// A rectangle over the target with texture coordinates from `upperLeft` at
// its upper-left corner to `lowerRight` at its lower-right one.
void drawFullRect(glm::ivec2 size, glm::vec2 upperLeft, glm::vec2 lowerRight) {
    Kit::gl::drawSolidRect(Kit::Rectf(0.0f, 0.0f, float(size.x), float(size.y)), upperLeft, lowerRight);
}

} // namespace

bool Manager::prepareFrameResources() {
    if (mapSides.empty()) {
        const glm::ivec2 extent = Util::Scale::multiply(world.size, world.resolution);
        for (const auto& [start, end] : Graphics::Terrain::MapSide::displayWalls(extent, world.resolution)) {
            mapSides.push_back(std::make_unique<Graphics::Terrain::MapSide>(start, end, world.resolution));
            mapSides.back()->renderWater = mapSidesWater;
        }
    }
    if (!averageColourProgram) {
        auto& shaders = Graphics::Shaders::Manager::instance();
        averageColourProgram = shaders.getProgram("default.vert", "passes/average_colour.frag");
        backgroundProgram = shaders.getProgram("passes/background.vert", "passes/background.frag");
        sceneSampler = std::make_unique<Graphics::NearestSampler>();
    }
    if (!mainFramebuffer || mainFramebuffer->getSamples() != sceneSamples())
        setSize(framebufferSize);
    if (!averageColourFramebuffers[0])
        makeAverageColourFramebuffers();
    // A window minimised from the start has given no size to draw at yet.
    return mainFramebuffer != nullptr;
}

void Manager::makeAverageColourFramebuffers() {
    for (auto& framebuffer : averageColourFramebuffers) {
        framebuffer = Fbo::create(1, 1, averageFormat());
        Kit::gl::ScopedFramebuffer bound(framebuffer);
        Kit::gl::ScopedViewport viewport(0, 0, 1, 1);
        clearTo(glm::vec4(solidColour) / 255.0f);
    }
}

void Manager::setSize(glm::ivec2 size) {
    framebufferSize = size;
    if (size.x == 0 || size.y == 0)
        return;
    passFramebuffer.reset();
    mainFramebuffer.reset();
    {
        Kit::gl::ScopedDebugGroup group("pass framebuffer setup");
        passFramebuffer = Fbo::create(size.x, size.y, passFormat());
    }
    Kit::gl::ScopedDebugGroup group("main framebuffer setup");
    const int samples = sceneSamples();
    mainFramebuffer = Fbo::create(size.x, size.y, mainFormat(samples));
    frameCopy = samples == 0 ? Fbo::create(size.x, size.y, mainFormat(0)) : nullptr;
}

void Manager::draw(const Util::Time& time) {
    DH_REQUIRE(camera != nullptr, "camera not set");
    recordTimestamp("display manager start", Util::Performance::Tag::marker);
    if (!prepareFrameResources())
        return;
    prepareLighting();
    for (Graphics::DrawCoordinator* coordinator : {treeDrawCoordinator.get(), shrubDrawCoordinator.get()})
        if (coordinator)
            coordinator->clear();
    switch (renderGroup) {
    case 2: drawTopographicPass(); break;
    case 3: drawOverlayPass("rainfall"); break;
    case 4: drawOverlayPass("groundwater"); break;
    default: drawAll(time, {0, 0}); break;
    }
}

std::shared_ptr<Kit::gl::Fbo> Manager::drawToFramebuffer(glm::ivec2 size) {
    auto framebuffer = Fbo::create(size.x, size.y, exportFormat());
    Kit::gl::ScopedFramebuffer bound(framebuffer);
    drawAll(Util::Time(), size);
    return framebuffer;
}

std::shared_ptr<Kit::gl::Fbo> Manager::makeExportFramebuffer(glm::ivec2 size) {
    return Fbo::create(size.x, size.y, exportFormat());
}

void Manager::drawPiece(const std::shared_ptr<Kit::gl::Fbo>& framebuffer, glm::ivec4 piece) {
    Kit::gl::ScopedFramebuffer bound(framebuffer);
    // Every pass clears, draws, resolves and blits inside the scissor only.
    Kit::gl::ScopedScissor scissor(piece.x, piece.y, piece.z, piece.w);
    drawAll(Util::Time(), framebufferSize);
}

void Manager::drawAll(const Util::Time& time, glm::ivec2 size) {
    DH_REQUIRE(camera != nullptr, "camera not set");
    if (!prepareFrameResources())
        return;
    if (size.x == 0 || size.y == 0)
        size = framebufferSize;
    // Before the main framebuffer is bound and cleared: the lists' barrier
    // then has only what came before the frame to wait for, and the clear is
    // done with the first layers instead of on its own for the barrier.
    buildCellLists();
    {
        GpuScope scope("Main pass into framebuffer");
        Kit::gl::ScopedFramebuffer bound(mainFramebuffer);
        Kit::gl::ScopedViewport viewport(0, 0, framebufferSize.x, framebufferSize.y);
        // Made before the depth convention is switched, so that they hand the
        // caller back its own depth function.
        Kit::gl::ScopedDepth depth(true);
        Kit::gl::ScopedBlendAlpha blend;
        Graphics::setReversedDepth(reversedDepth);
        clearTo(glm::vec4(0.0f));
        Kit::gl::color(1.0f, 1.0f, 1.0f, 1.0f);
        recordTimestamp("camera setup", renderScope);
        if (renderShadowCamera)
            Kit::gl::setMatrices(shadowCamera());
        else
            Kit::gl::setMatrices(camera->getCinderCamera());

        drawOpaquePass(time);
        if (lateLayersReadTheFrame()) {
            GpuScope copyScope("copy opaque frame");
            if (frameCopy) {
                mainFramebuffer->blitTo(frameCopy, mainFramebuffer->getBounds(), frameCopy->getBounds(), GL_NEAREST,
                                        GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            } else {
                // The late layers read the multisampled frame's own textures,
                // whose answers were fetched before the frame was drawn: a
                // fetch resolves the frame only as it is then (cleared, or
                // the last frame). Resolved here, they hold the opaque scene;
                // bound once more first, since only a bind since the last
                // resolve marks the frame for another.
                { Kit::gl::ScopedFramebuffer again(mainFramebuffer); }
                mainFramebuffer->resolveTextures();
            }
        }
        drawTransparentPass();
        if (pathVisible && drawPath) {
            GpuScope pathScope("draw path");
            drawPath(lighting);
        }
        Graphics::setReversedDepth(false);
    }
    {
        GpuScope scope("finish main framebuffer");
        // The water reads the frame while it is drawn, which resolves it
        // then; binding it again marks what came after for the resolve.
        { Kit::gl::ScopedFramebuffer again(mainFramebuffer); }
        mainFramebuffer->resolveTextures();
    }
    const int turn = frameCounter % 4;
    ++frameCounter;
    // Fine chunks fill the view with near ground, which would drag the
    // background towards the colour of whatever the camera is over.
    if (turn == 0 && !levelOfDetail.fineChunksVisible)
        updateAverageColour();
    blitMainFramebuffer(size);
    Util::Services::Manager::instance().broadcast(
        Util::Services::MessageKind::FrameDrawn, [] { return std::make_unique<Util::Services::Message>(); }, *this);
}

// The copy is a full-screen pass of colour and depth: worth making only when
// a chunk of the late pass that will be drawn asks for the frame.
bool Manager::lateLayersReadTheFrame() const {
    for (const auto& [name, layer] : layersByName) {
        if (!layer->transparent || !layer->visible)
            continue;
        for (const Layers::ChunkNode& node : layer->drawList) {
            const auto found = layer->chunks.find(node);
            if (found == layer->chunks.end() || !found->second->mesh)
                continue;
            for (const auto& request : found->second->mesh->dataTextureRequests())
                if (request.framebuffer)
                    return true;
        }
    }
    return false;
}

void Manager::updateAverageColour() {
    GpuScope scope("average colour framebuffer");
    const auto& target = averageColourFramebuffers[averageColourIndex];
    const auto& previous = averageColourFramebuffers[1 - averageColourIndex];
    Kit::gl::ScopedFramebuffer bound(target);
    Kit::gl::ScopedViewport viewport(0, 0, 1, 1);
    Kit::gl::ScopedDepthTest depth(false);
    // The shader writes the whole new average; nothing of the old may blend in.
    Kit::gl::ScopedBlend blend(false);
    Kit::gl::pushMatrices();
    Kit::gl::setMatricesWindow(1, 1);
    Kit::gl::color(1.0f, 1.0f, 1.0f, 1.0f);
    mainFramebuffer->getColorTexture()->bind(0);
    previous->getColorTexture()->bind(1);
    {
        Kit::gl::ScopedGlslProg program(averageColourProgram);
        averageColourProgram->uniform("mainTexture", 0);
        averageColourProgram->uniform("previousTexture", 1);
        drawFullRect({1, 1}, {0.0f, 1.0f}, {1.0f, 0.0f});
    }
    previous->getColorTexture()->unbind(1);
    mainFramebuffer->getColorTexture()->unbind(0);
    Kit::gl::popMatrices();
    averageColourIndex = std::uint8_t(1 - averageColourIndex);
}

void Manager::blitMainFramebuffer(glm::ivec2 size) {
    GpuScope scope("blit main framebuffer");
    Kit::gl::ScopedViewport viewport(0, 0, size.x, size.y);
    Kit::gl::ScopedDepthTest depth(false);
    Kit::gl::pushMatrices();
    Kit::gl::setMatricesWindow(size.x, size.y);
    Kit::gl::color(1.0f, 1.0f, 1.0f, 1.0f);
    const auto average = averageColourFramebuffers[1 - averageColourIndex]->getColorTexture();
    average->bind(0);
    if (renderAverageColour) {
        Kit::gl::ScopedGlslProg program(Kit::gl::getStockTextureShader());
        drawFullRect(size, {0.0f, 1.0f}, {1.0f, 0.0f});
        average->unbind(0);
        Kit::gl::popMatrices();
        return;
    }
    // One opaque draw writes every pixel: nothing of what the target held
    // before shows through, and nothing of it is read.
    Kit::gl::ScopedBlend blend(false);
    const auto scene = mainFramebuffer->getColorTexture();
    scene->bind(1);
    {
        // At the scene's own size every pixel centre falls on a texel centre,
        // where a linear read returns that texel alone; an export at another
        // size scales the scene and keeps the texture's linear filter.
        std::optional<Graphics::NearestSampler::Scoped> nearest;
        if (size == framebufferSize)
            nearest.emplace(*sceneSampler, 1);
        Kit::gl::ScopedGlslProg program(backgroundProgram);
        backgroundProgram->uniform("averageColour", 0);
        backgroundProgram->uniform("scene", 1);
        backgroundProgram->uniform("solidColourMix", solidColourMix);
        backgroundProgram->uniform("solidColour", glm::vec4(solidColour) / 255.0f);
        drawFullRect(size, {0.0f, 1.0f}, {1.0f, 0.0f});
    }
    scene->unbind(1);
    average->unbind(0);
    Kit::gl::popMatrices();
}

// What a stamp measures on the software rasteriser. A timestamp query is
// not taken when the application thread records it: it goes into every
// screen tile's list of the scene being built, and its time is when the last
// rasteriser thread to reach it in any tile did so. Scenes are shaded one
// after another, each when it is flushed. So a stamp that ends a scene (a
// flush right after it) reads the time every pixel drawn before it was
// done, and the gap between two such stamps is what the work between them
// cost the frame: its fragments, or, when the application thread's vertex
// work (vertex and geometry shaders, clipping, binning) is slower than the
// rasteriser, the wait for that. A stamp in the middle of a scene reads only
// when the last tile got there, which says little about the work before it.
// Each layer that draws therefore ends its own scene with its own stamp on
// the frame's ring, named after the layer.
void Manager::drawLayer(Layers::Layer& layer) {
    // A layer with nothing in view gets no scene: each one costs the
    // rasteriser a pass over every tile of the window.
    if (!layer.shown() || layer.drawList.empty()) {
        layer.draw(lighting);
        return;
    }
    {
        GpuScope scope(layer.getName(), layerRing());
        layer.draw(lighting);
    }
    endScene(Util::Performance::internLabel(layer.getName()));
}

void Manager::endScene(std::string_view label) {
    recordTimestamp(label, renderScope);
    glFlush();
}

// On a software renderer the barrier that makes written lists readable waits
// until everything drawn so far is shaded; made before the frame, it leaves
// the layers free to be shaded while the next is being drawn.
void Manager::buildCellLists() {
    if (!frameCellLists)
        frameCellLists = std::make_shared<Graphics::Terrain::CellDiagonals>();
    std::vector<Graphics::Terrain::Mesh*> meshes;
    for (const auto& [name, layer] : layersByName)
        layer->addCellListMeshes(meshes);
    std::vector<const Graphics::Terrain::Mesh*> drawn;
    drawn.reserve(meshes.size());
    for (Graphics::Terrain::Mesh* mesh : meshes) {
        mesh->cellDiagonals = frameCellLists;
        drawn.push_back(mesh);
    }
    GpuScope scope("cell lists");
    frameCellLists->build(drawn);
}

// The tree cards are opaque cut-outs: the land draws them between its first
// pass and its shading (see LandLayer::drawCovers), where they spare the
// ground's long programs the pixels they cover; without a land that draws
// them, or with no card in reach (the view from high over the map), they
// follow the other opaque layers, and the land spends nothing on telling
// the pixels they cover. The models come before them: a tree model marks
// its cell in the trees' draw coordinator as it draws, and the card of a
// tree drawn as a model leaves its cell to it only once it is marked. With
// cards in reach the models come first of all, before the land, whose ground
// behind them then draws no point: the software renderer shades them while
// the land is drawn, where drawn just before the cards, the cards' first
// read of the marks waited for the models' pixels.
void Manager::drawOpaquePass(const Util::Time& time) {
    const auto trees = std::dynamic_pointer_cast<Layers::Billboards>(findLayer("trees"));
    Layers::Billboards* cards = trees && trees->cutOuts ? trees.get() : nullptr;
    bool modelsDrawn = !objectsVisible;
    const auto drawModels = [&] {
        if (modelsDrawn)
            return;
        modelsDrawn = true;
        {
            Kit::gl::ScopedDebugGroup group("objects");
            if (drawObjects)
                drawObjects(time, lighting);
        }
        endScene("objects");
    };
    bool cardsDrawn = false;
    const auto drawCards = [&] {
        drawModels();
        Kit::gl::ScopedFaceCulling culling(false);
        drawLayer(*cards);
        cardsDrawn = true;
    };
    const bool cardsInReach = cards && cards->drawsCards();
    if (cardsInReach)
        drawModels();
    for (const auto& [name, layer] : layersByName)
        if (auto* land = dynamic_cast<Layers::LandLayer*>(layer.get()))
            land->drawCovers = cardsInReach ? std::function<void()>(drawCards) : nullptr;
    for (const auto& [name, layer] : layersByName)
        if (!layer->transparent && layer.get() != cards)
            drawLayer(*layer);
    for (const auto& [name, layer] : layersByName)
        if (auto* land = dynamic_cast<Layers::LandLayer*>(layer.get()))
            land->drawCovers = nullptr;
    if (cards && !cardsDrawn)
        drawCards();
    drawModels();
    extras.draw(lighting);
    endScene("extras");
    axis.draw();
    endScene("tools");
}

void Manager::drawTransparentPass() {
    Kit::gl::ScopedFaceCulling culling(false);
    std::vector<Layers::Layer*> transparent;
    for (const auto& [name, layer] : layersByName)
        if (layer->transparent)
            transparent.push_back(layer.get());
    std::sort(transparent.begin(), transparent.end(),
              [](const Layers::Layer* a, const Layers::Layer* b) { return a->transparentOrder < b->transparentOrder; });
    // Water, each plant layer's cards and the map's sides each end on a
    // stamp of their own.
    for (Layers::Layer* layer : transparent)
        drawLayer(*layer);
    drawMapSides();
    endScene("map sides");
}

void Manager::drawMapSides() {
    for (auto& side : mapSides) {
        side->fetchDataTextures(*this);
        side->draw(lighting);
    }
}

void Manager::drawTopographicPass() {
    const auto program = Graphics::Shaders::Manager::instance().getProgram("game.vert", "passes/topographic.frag");
    program->uniform("previousOutput", 0);
    program->uniform("spacingMultipler", topographicSpacing);
    {
        Kit::gl::ScopedFramebuffer bound(passFramebuffer);
        Kit::gl::ScopedViewport viewport(0, 0, framebufferSize.x, framebufferSize.y);
        Kit::gl::ScopedDepth depth(true);
        Graphics::setReversedDepth(reversedDepth);
        clearTo(glm::vec4(0.0f));
        Kit::gl::color(1.0f, 1.0f, 1.0f, 1.0f);
        Kit::gl::pushMatrices();
        Kit::gl::setMatrices(camera->getCinderCamera());
        if (const auto layer = findLayer("topographic"))
            layer->draw(lighting);
        else
            DH_ASSERT(false, "topographic layer missing");
        drawMapSides();
        Graphics::setReversedDepth(false);
        Kit::gl::popMatrices();
    }
    Kit::gl::ScopedBlendAlpha blend;
    Kit::gl::ScopedViewport viewport(0, 0, framebufferSize.x, framebufferSize.y);
    Kit::gl::pushMatrices();
    clearTo(glm::vec4(solidColour) / 255.0f);
    composePass(program);
    Kit::gl::popMatrices();
}

void Manager::drawOverlayPass(const std::string& layerName) {
    const auto program = Graphics::Shaders::Manager::instance().getProgram("game.vert", "passes/rainfall.frag");
    program->uniform("previousOutput", 0);
    program->uniform("spacingMultiplier", 1.0f);
    program->uniform("thresholds", displayThresholds.data(), int(displayThresholds.size()));
    program->uniform("displayColours", displayColours.data(), int(displayColours.size()));
    {
        Kit::gl::ScopedFramebuffer bound(passFramebuffer);
        Kit::gl::ScopedViewport viewport(0, 0, framebufferSize.x, framebufferSize.y);
        Kit::gl::ScopedDepth depth(true);
        Kit::gl::ScopedBlendAlpha blend;
        Graphics::setReversedDepth(reversedDepth);
        Kit::gl::color(1.0f, 1.0f, 1.0f, 1.0f);
        Kit::gl::setMatrices(camera->getCinderCamera());
        clearTo(glm::vec4(0.0f));
        // Black walls: the pass shader leaves them out of the legend.
        for (auto& side : mapSides) {
            side->setColourOverride(true, {0.0f, 0.0f, 0.0f, 1.0f});
            side->fetchDataTextures(*this);
            side->draw(lighting);
            side->setColourOverride(false, glm::vec4(0.0f));
        }
        if (const auto layer = findLayer(layerName))
            layer->draw(lighting);
        else
            DH_ASSERT(false, layerName + " layer not found");
        Graphics::setReversedDepth(false);
    }
    clearTo(glm::vec4(solidColour) / 255.0f);
    composePass(program);
}

void Manager::composePass(const std::shared_ptr<Kit::gl::GlslProg>& program) {
    Kit::gl::ScopedGlslProg use(program);
    const glm::vec2 size(framebufferSize);
    Kit::gl::setMatrices(Kit::CameraOrtho(0.0f, size.x, size.y, 0.0f, -1024.0f, 1024.0f));
    const auto image = passFramebuffer->getColorTexture();
    image->bind(0);
    // Texel coordinates: the pass image is a rectangle texture.
    drawFullRect(framebufferSize, {0.0f, size.y}, {size.x, 0.0f});
    image->unbind(0);
}

} // namespace Display
