#pragma once

#include "Display/Layers/ChunkNode.h"
#include "Display/Layers/Layer.h"
#include "Display/LevelOfDetail.h"
#include "Display/RenderGroup.h"
#include "Graphics/Lighting.h"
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

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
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

namespace Simulation::Data::Layers {
class Layer;
}

namespace Display {

class HeightCache;

// Hours the lighting advances each frame; the HUD's lighting panel sets it.
inline float lightingSpeed = 0.0005f;
// The developer page's "Land Detailed View"; applyLandDetail follows it.
inline bool landDetailedView = false;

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
    // The scene of the frame at the given game time.
    void draw(const Util::Time& time);
    // The window's new size in pixels: the scene's framebuffers follow it.
    void setSize(glm::ivec2 size);

    // The layer catalogue files its factories here.
    void setLayerFactory(const std::string& name, LayerFactory factory);
    // Files the catalogue's factories, starts the depth-sorting service and
    // adds the first layers. Needs the GL context: the layers' pools make
    // their meshes at once.
    void useLayerCatalogue();
    void addLayer(const std::string& factoryName);
    void setLayerVisible(const std::string& layerName, bool value);
    void setMapSidesWater(bool value) { mapSidesWater = value; }
    bool getMapSidesWater() const { return mapSidesWater; }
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

    // Where the pole stands at a map corner (0 to 3; any other at the origin)
    // and how it is turned.
    PolePlacement polePlacement(int corner) const;
    void placeAxis(glm::vec3 position);
    void setAxisMethod(int method);

    void onPerformanceSettingsChanged(const Util::PerformanceSettings& settings);
    void advanceTimeOfDay();
    // Applies the "vertical_sync" setting to the window's swap interval.
    static void applyVerticalSync();

    // Drawing side: the lighting of the frame from the camera and the world's
    // "water" and "debugOutput" layers, and the data textures of the meshes.
    void prepareLighting();
    Graphics::Terrain::DataTexture getDataTexture(const Graphics::Terrain::DataTextureRequest& request) override;

    glm::ivec2 chunkSize;
    Simulation::Worlds::World& world;
    std::map<std::string, LayerFactory> layerFactories;
    std::map<std::string, std::shared_ptr<Layers::Layer>> layersByName;
    std::map<std::int64_t, std::shared_ptr<Layers::Layer>> layersById;
    // The scene's frame, made by the frame passes; "currentColour" and
    // "currentDepth" read it.
    std::shared_ptr<Kit::gl::Fbo> mainFramebuffer;
    HeightCache& heightCache;
    LevelOfDetail levelOfDetail;
    // Leaves the chosen chunks and the layers' chunks as they are.
    bool pauseView = false;
    bool objectsVisible = true;
    bool timeOfDayChanges = true;
    // Forces the next lighting computation.
    bool lightingDirty = true;
    bool biomeRequestDue = true;
    bool iceRequestDue = true;
    Graphics::Tools::AxisScale axis{glm::vec3(0.0f)};
    glm::vec2 highlightStart{0.0f};
    glm::vec2 highlightEnd{0.0f};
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
    void handleFetchResponse(Util::Services::MessageWrapper& message);
    void handleIndexResponse(Util::Services::MessageWrapper& message);
    void replaceBillboardLayers(std::int32_t views);
    std::int64_t fetchServiceId() const;
    std::shared_ptr<Simulation::Data::Layers::Layer> worldLayer(const std::string& name, int resolution,
                                                                glm::ivec2 offset);

    void refreshBillboardTransitions();

    Controls::Camera* camera = nullptr;
    std::unique_ptr<Layers::DepthSorting::Service> depthSorting;
    // The far edge of the map: the position of its last cell.
    glm::ivec2 farEdge;
    bool mapSidesWater = true;
};

} // namespace Display
