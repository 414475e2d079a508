#pragma once

#include "Display/Extras/Manager.h"
#include "Display/Layers/ChunkNode.h"
#include "Display/Layers/Layer.h"
#include "Display/LevelOfDetail.h"
#include "Display/Objects/Manager.h"
#include "Display/Tools/Path.h"
#include "Display/RenderGroup.h"
#include "Display/TerrainOverlay.h"
#include "Graphics/Lighting.h"
#include "Graphics/Terrain/CellDiagonals.h"
#include "Graphics/Terrain/DataTextureProvider.h"
#include "Graphics/Tools/AxisScale.h"
#include "Simulation/Data/Array2D.h"
#include "Simulation/Data/Layers/Biomes/Formats.h"
#include "Simulation/Data/Layers/Formats.h"
#include "Util/Config.h"
#include "Util/ObjectRegistry.h"
#include "Util/PerformanceSettings.h"
#include "Util/Services/Service.h"
#include "Util/Signal.h"
#include "Util/Time.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <glm/ext/vector_uint4_sized.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Controls {
class Camera;
}

namespace Display::Layers::DepthSorting {
class Service;
}

namespace Kit::gl {
class Fbo;
class GlslProg;
} // namespace Kit::gl

namespace Simulation::Worlds {
class World;
}

namespace Graphics {
class DrawCoordinator;
class NearestSampler;
}

namespace Graphics::Terrain {
class MapSide;
}

namespace Simulation::Data::Layers {
class Layer;
}

namespace Display {

class HeightCache;

// Hours the lighting advances each frame; the HUD's lighting panel sets it.
inline float lightingSpeed = 0.0005f;
// The developer page's "Land Detailed View"; applyLandDetail follows it.
inline bool landDetailedView = false;
// Frames drawn through the main framebuffer, by every display of the process.
inline int frameCounter = 0;
// The developer page's "Topographic Line Spacing".
inline float topographicSpacing = 1.0f;
// The developer page's "Render Average Colour": the frame shows the running
// average colour the background is made from, in place of the scene.
inline bool renderAverageColour = false;
// The overlays' legend: a value at or above a threshold (and below the next)
// takes its colour. The pass shader gets both tables as uniforms.
inline constexpr std::array<float, 12> displayThresholds{
    0.0f / 255, 2.0f / 255, 4.0f / 255, 8.0f / 255, 12.0f / 255, 16.0f / 255,
    20.0f / 255, 30.0f / 255, 40.0f / 255, 60.0f / 255, 80.0f / 255, 120.0f / 255};
inline constexpr std::array<glm::vec4, 12> displayColours{
    glm::vec4(255, 255, 255, 255) / 255.0f, glm::vec4(246, 232, 197, 255) / 255.0f,
    glm::vec4(242, 217, 143, 255) / 255.0f, glm::vec4(248, 237, 57, 255) / 255.0f,
    glm::vec4(204, 220, 69, 255) / 255.0f,  glm::vec4(167, 207, 56, 255) / 255.0f,
    glm::vec4(127, 194, 66, 255) / 255.0f,  glm::vec4(80, 179, 160, 255) / 255.0f,
    glm::vec4(70, 128, 194, 255) / 255.0f,  glm::vec4(58, 83, 163, 255) / 255.0f,
    glm::vec4(110, 74, 152, 255) / 255.0f,  glm::vec4(128, 73, 150, 255) / 255.0f};

// The scene display of one game: owns the display layers, picks the chunks
// to draw from the camera, feeds the layers with simulation data and keeps
// the lighting. A service ("display_manager") without a thread: its messages
// are handled inside update, on the main thread.
class Manager : public Graphics::Terrain::DataTextureProvider,
                public Util::Services::Service,
                public virtual Util::Listener,
                public virtual Util::Object {
public:
    using LayerFactory = std::function<std::shared_ptr<Layers::Layer>()>;
    using BiomeGrass = Simulation::Data::Array2D<Simulation::Data::Layers::Biomes::BiomeGrassFormat>;
    using IceActivation = Simulation::Data::Array2D<Simulation::Data::Layers::IceActivationFormat>;

    struct PolePlacement {
        glm::vec3 position;
        glm::quat rotation;
    };

    // The configuration gives the chunk size and the performance settings,
    // whose later changes the manager follows.
    Manager(Simulation::Worlds::World& world, HeightCache& heightCache, glm::ivec2 windowSize,
            Util::Config& config = Util::Config::instance());
    ~Manager() override;

    // Not owned; the camera keeps an integer render origin from now on.
    void setCamera(Controls::Camera* value);
    Controls::Camera* getCamera() const { return camera; }
    void setRenderGroup(RenderGroup group);
    // Once a frame, after the world and the height cache.
    void update();

    // The layer catalogue files its factories here.
    void setLayerFactory(const std::string& name, LayerFactory factory);
    // Files the catalogue's factories, starts the depth-sorting service,
    // adds the first layers and makes the objects display and the path tool.
    // Needs the GL context: the layers' pools make their meshes at once, and
    // the objects display loads its models.
    void useLayerCatalogue();
    void addLayer(const std::string& factoryName);
    void setLayerVisible(const std::string& layerName, bool value);
    void setMapSidesWater(bool value);
    bool getMapSidesWater() const { return mapSidesWater; }
    // Made with the layer catalogue (they need GL); null before.
    Graphics::DrawCoordinator* getTreeDrawCoordinator() const { return treeDrawCoordinator.get(); }
    Graphics::DrawCoordinator* getShrubDrawCoordinator() const { return shrubDrawCoordinator.get(); }
    std::vector<std::string> getLayerFactoryNames() const;
    bool allVisibleLayersReady() const;
    void applyLandDetail();
    void setHighlightUniforms(const std::shared_ptr<Kit::gl::GlslProg>& program) const;
    std::shared_ptr<Layers::Layer> findLayer(const std::string& name) const;
    std::shared_ptr<Layers::Layer> findLayer(std::int64_t id) const;

    float levelOfDetailDistance(int code) const { return levelOfDetail.levelOfDetailDistance(code); }
    void rebuildLevelOfDetailTable() { levelOfDetail.rebuildLevelOfDetailTable(); }
    void updateLevelOfDetail();
    const Layers::ChunkSet& getVisibleChunks() const { return levelOfDetail.visibleChunks; }

    void setGrassData(BiomeGrass&& data);
    void setIceActivationData(IceActivation&& data);
    const BiomeGrass& getGrassData() const { return biomeGrass; }
    const IceActivation& getIceActivationData() const { return iceActivation; }
    void requestBiome();
    void requestIceActivation();

    void setPathStart(glm::ivec2 cell) { pathStart = cell; }
    void setPathTarget(glm::ivec2 cell);
    // The road cells and the road path from the path start, on standard error.
    void debugPaths() const;
    // Every layer's chunks over the point (x, z), with their state and depth,
    // on standard error, where the developer's dumps go.
    void debugChunks(glm::vec2 point) const;
    // Where the depth sorting last found the layer's chunk, -1 if it has not sorted it.
    float chunkDepth(std::int64_t layerId, const Layers::ChunkNode& chunk) const;
    // The camera the sun would see the view with: the player's lens, moved
    // along the light direction to look back at the ground point the view
    // centres on. Drawn from while renderShadowCamera is set.
    Kit::CameraPersp shadowCamera() const;

    // Where the pole stands at a map corner (0 to 3; any other at the origin)
    // and how it is turned.
    PolePlacement polePlacement(int corner) const;
    // The pole shown at a corner, or hidden; none once it is gone.
    Extras::Extra* showPole(int corner);
    Extras::Extra* hidePole();
    void placeAxis(glm::vec3 position);
    void setAxisMethod(int method);

    void onPerformanceSettingsChanged(const Util::PerformanceSettings& settings);
    void advanceTimeOfDay();
    // Applies the "vertical_sync" setting to the window's swap interval.
    static void applyVerticalSync();
    // The graphics settings a first start chooses from the renderer (the
    // "antialiasing" setting and the render distance; see
    // FirstStartDefaults.h): lighter under a renderer that shades on the
    // processor, where four samples and far plants cost more than the frame
    // can spare. A stored choice stays.
    static void chooseGraphicsDefaults();
    // Samples a pixel of the scene's frame as the setting asks: 4 or 0.
    static int sceneSamples();

    // Drawing side: the lighting of the frame from the camera and the world's
    // "water" and "debugOutput" layers, and the data textures of the meshes.
    void prepareLighting();
    Graphics::Terrain::DataTexture getDataTexture(const Graphics::Terrain::DataTextureRequest& request) override;
    std::optional<std::uint64_t> storeGeneration(const std::string& layerName) override;

    // Once a frame after update, into the bound framebuffer: the scene, or
    // the overlay of render groups 2 to 4.
    void draw(const Util::Time& time);
    // The scene at `size` (a zero side: framebufferSize) into the bound framebuffer.
    void drawAll(const Util::Time& time, glm::ivec2 size);
    // Remakes the main and pass framebuffers; a zero side keeps the old ones.
    void setSize(glm::ivec2 size);
    // A new framebuffer of the size holding the scene, drawn at framebufferSize and scaled.
    std::shared_ptr<Kit::gl::Fbo> drawToFramebuffer(glm::ivec2 size);
    // A framebuffer of the size in the form drawToFramebuffer makes.
    static std::shared_ptr<Kit::gl::Fbo> makeExportFramebuffer(glm::ivec2 size);
    // Only the piece (x, y, width, height) of the scene at framebufferSize
    // into the framebuffer, the rest left as it was: a large render spread
    // over frames, a piece a frame.
    void drawPiece(const std::shared_ptr<Kit::gl::Fbo>& framebuffer, glm::ivec4 piece);
    // Before the frame's clear and its first layer: the cells' index lists
    // of every layer's indexed-grid chunks, one list a grid, written at once
    // (or left as they are when nothing they read changed).
    void buildCellLists();
    // The lists buildCellLists wrote (null before the first frame).
    const Graphics::Terrain::CellDiagonals* cellLists() const { return frameCellLists.get(); }
    void drawOpaquePass(const Util::Time& time);
    void drawTransparentPass();
    // Whether a chunk the late pass draws reads the opaque frame.
    bool lateLayersReadTheFrame() const;
    void drawTopographicPass();
    void drawOverlayPass(const std::string& layerName);

    glm::ivec2 chunkSize;
    Simulation::Worlds::World& world;
    std::map<std::string, LayerFactory> layerFactories;
    std::map<std::string, std::shared_ptr<Layers::Layer>> layersByName;
    std::map<std::int64_t, std::shared_ptr<Layers::Layer>> layersById;
    // The scene's frame, multisampled as the setting asks; "currentColour"
    // and "currentDepth" read it, or its copy when it has one sample.
    std::shared_ptr<Kit::gl::Fbo> mainFramebuffer;
    // With one sample the frame cannot be read while it is drawn into: the
    // opaque scene is copied here for the layers that read it.
    std::shared_ptr<Kit::gl::Fbo> frameCopy;
    // The first half of the overlays: one layer's values, floating point.
    std::shared_ptr<Kit::gl::Fbo> passFramebuffer;
    // The lists buildCellLists writes, which the chunks it saw draw from.
    std::shared_ptr<Graphics::Terrain::CellDiagonals> frameCellLists;
    // 1 x 1 each: the running average colour of the scene, written in turn.
    std::array<std::shared_ptr<Kit::gl::Fbo>, 2> averageColourFramebuffers;
    // The one written next.
    std::uint8_t averageColourIndex = 0;
    glm::u8vec4 solidColour{136, 231, 247, 255};
    // 1 paints the background in solidColour, 0 in the scene's average colour.
    float solidColourMix = 1.0f;
    bool reversedDepth = true;
    std::shared_ptr<Kit::gl::GlslProg> averageColourProgram;
    std::shared_ptr<Kit::gl::GlslProg> backgroundProgram;
    // The background pass reads the scene through it when the window is the
    // scene's size: one texel a pixel, the same texels a linear read gives.
    std::unique_ptr<Graphics::NearestSampler> sceneSampler;
    // The walls along the map's four edges, drawn in every render group.
    std::vector<std::unique_ptr<Graphics::Terrain::MapSide>> mapSides;
    // The images the tree and shrub billboards write where they stand, one
    // chunk's extent a cell, cleared every frame.
    std::unique_ptr<Graphics::DrawCoordinator> treeDrawCoordinator, shrubDrawCoordinator;
    // Made with the layer catalogue (they need GL); null before.
    std::unique_ptr<Objects::Manager> objects;
    std::unique_ptr<Tools::Path> path;
    // The objects and path steps of the main pass: the objects display and
    // the path tool once they are made; empty ones draw nothing.
    std::function<void(const Util::Time&, const Graphics::Lighting&)> drawObjects;
    std::function<void(const Graphics::Lighting&)> drawPath;
    // The freely placed models: the pole, the flying camera's eagle.
    Extras::Manager extras;
    // The latest pole, added hidden with every render group.
    std::int64_t poleId = 0;
    HeightCache& heightCache;
    LevelOfDetail levelOfDetail;
    // Leaves the chosen chunks and the layers' chunks as they are.
    bool pauseView = false;
    // The main pass draws from shadowCamera instead of the player's camera.
    bool renderShadowCamera = false;
    bool objectsVisible = true;
    bool timeOfDayChanges = true;
    // Forces the next lighting computation.
    bool lightingDirty = true;
    bool biomeRequestDue = true;
    bool iceRequestDue = true;
    Graphics::Tools::AxisScale axis{glm::vec3(0.0f)};
    glm::vec2 highlightStart{0.0f};
    glm::vec2 highlightEnd{0.0f};
    // The brush circle and building catchments over the land.
    TerrainOverlay terrainOverlay;
    Graphics::Lighting lighting;
    Util::PerformanceSettings performanceSettings;
    RenderGroup renderGroup = 0;
    BiomeGrass biomeGrass;
    IceActivation iceActivation;
    Util::Time lastBiomeRequest;
    Util::Time lastIceRequest;
    glm::ivec2 framebufferSize{0};
    glm::ivec2 pathStart{0};
    bool pathVisible = false;

protected:
    void handleMessage(std::unique_ptr<Util::Services::MessageWrapper> message) override;
    // Seams for the tests: the clock of the fetch cadence and the GPU timestamp.
    virtual Util::Time now() const;
    virtual void recordTimestamp(std::string_view label, std::int64_t tag);

private:
    void addInitialLayers();
    void makeObjects();
    // The object service's chunk size: the display subscribes its chunks of that size.
    glm::ivec2 objectChunkSize() const;
    void addPole();
    void handleFetchResponse(Util::Services::MessageWrapper& message);
    void handleIndexResponse(Util::Services::MessageWrapper& message);
    void replaceBillboardLayers(std::int32_t views);
    std::int64_t fetchServiceId() const;
    // Whether a background request of the store waits (see DataTextureRequest).
    bool backgroundWaits(const std::string& store);
    std::shared_ptr<Simulation::Data::Layers::Layer> worldLayer(const std::string& name, int resolution,
                                                                glm::ivec2 offset);

    void refreshBillboardTransitions();

    // The GL side of the display, made once the context is there: the map
    // sides, the pass programs and the framebuffers. False while there is no
    // size to draw at.
    bool prepareFrameResources();
    void makeDrawCoordinators();
    void makeAverageColourFramebuffers();
    void updateAverageColour();
    void blitMainFramebuffer(glm::ivec2 size);
    void drawLayer(Layers::Layer& layer);
    // Stamps the frame's ring and hands what was drawn to the rasteriser,
    // so that the stamp reads when that work was done.
    void endScene(std::string_view label);
    void drawMapSides();
    // The pass framebuffer's image over the bound framebuffer, through the pass program.
    void composePass(const std::shared_ptr<Kit::gl::GlslProg>& program);

    Controls::Camera* camera = nullptr;
    std::unique_ptr<Layers::DepthSorting::Service> depthSorting;
    // The far edge of the map: the position of its last cell.
    glm::ivec2 farEdge;
    bool mapSidesWater = true;
};

} // namespace Display
