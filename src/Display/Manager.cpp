/*
 * Ties the map view together: it owns the display layers, chooses the chunks they draw, and
 * answers the meshes' requests for data textures. Layers are built by factories filed under a
 * name, which useLayerCatalogue supplies; the finished layers are kept both by their own name and
 * by id. Each update takes in waiting messages, walks the level of detail for the camera, hands
 * the chosen chunks to the layers and objects, then sends new data requests whose answers come
 * back through handleMessage. A camera must be set before update or prepareLighting. One copy of
 * the performance settings is shared by reference with the level of detail and the catalogue, so a
 * change reaches them without being passed on.
 */
#include "Display/Manager.h"

#include "Controls/Camera.h"
#include "Display/FirstStartDefaults.h"
#include "Display/HeightCache.h"
#include "Display/Layers/Catalogue.h"
#include "Display/Layers/DepthSorting/IndexGenerateResponse.h"
#include "Display/Layers/DepthSorting/Service.h"
#include "Graphics/DrawCoordinator.h"
#include "Graphics/NearestSampler.h"
#include "Graphics/Terrain/MapSide.h"
#include "Graphics/Terrain/Mesh.h"
#include "Graphics/Textures/Manager.h"
#include "Graphics/Textures/TextureSet.h"
#include "Platform/Kit/App.h"
#include "Platform/Kit/CameraPersp.h"
#include "Platform/Kit/gl/Fbo.h"
#include "Platform/Kit/gl/GlslProg.h"
#include "Simulation/Data/FetchService.h"
#include "Simulation/Data/LayerMessages.h"
#include "Simulation/Data/Layers/DebugOutput.h"
#include "Simulation/Data/Layers/Layer.h"
#include "Simulation/Data/Layers/Water.h"
#include "Simulation/Data/Operations/TerrainLightingPasses.h"
#include "Simulation/Data/UpdateService.h"
#include "Simulation/Objects/HeightCache.h"
#include "Simulation/Objects/Manager.h"
#include "Simulation/Objects/Type.h"
#include "Simulation/Worlds/World.h"
#include "Util/Assert.h"
#include "Util/Config.h"
#include "Util/Exception.h"
#include "Util/Performance/TimestampRing.h"
#include "Util/Scale.h"
#include "Util/Services/Manager.h"
#include "Util/Services/MessageKind.h"

#include <epoxy/gl.h>

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include <cmath>
#include <iostream>
#include <numbers>

namespace Display {

namespace {

namespace Kind = Util::Services::MessageKind;

// The layers a new display starts with, in this order; the billboard pair
// goes in between the first two and the rest.
const std::vector<std::string>& initialLayersAfterBillboards() {
    // These are factory names, looked up in layerFactories; setRenderGroup and findLayer go by the
    // name a layer reports for itself, which can differ.
    static const std::vector<std::string> names{"grass",   "marsh_grass", "lava",        "targets",
                                                "topographic", "rainfall", "groundwater", "ice"};
    return names;
}

} // namespace

// levelOfDetail receives performanceSettings by reference while it is still unfilled. Its
// constructor only stores the reference, so the settings must be assigned in the body before
// rebuildLevelOfDetailTable reads the tree and grass boundaries from them.
Manager::Manager(Simulation::Worlds::World& world, HeightCache& heightCache, glm::ivec2 windowSize,
                 Util::Config& config)
    : Service("display_manager"), chunkSize(config.chunkSize), world(world),
      heightCache(heightCache),
      levelOfDetail(chunkSize, world.size, world.resolution, heightCache, performanceSettings) {
    performanceSettings = config.performanceSettings;
    config.performanceSettingsChanged.connect(
        *this, [this](const Util::PerformanceSettings& settings) { onPerformanceSettingsChanged(settings); });

    // The last cell's position, one cell short of the map's extent: 256 cells at resolution 4 span
    // 1024 units, so the edge is 1020. polePlacement puts its far corners here.
    farEdge = Util::Scale::multiply(world.size, world.resolution) - glm::ivec2(world.resolution);
    // The settlement's movers ask the display's path maps for their routes.
    if (world.objects && world.objects->registry.heightCache)
        world.objects->registry.heightCache->setDisplayHeightCache(&heightCache);
    axis.visible = false;

    addInitialLayers();
    // Fills the switch distances now, so that the table holds values before the first pass walks
    // the tree.
    levelOfDetail.rebuildLevelOfDetailTable();
    // Besides setting visibility this creates the pole, so it is needed even while there is no
    // layer to show or hide.
    setRenderGroup(0);
    framebufferSize = windowSize;
}

Manager::~Manager() {
    // The settings signal may be emitted on another thread; no call may reach
    // the members once their destruction begins.
    disconnectAll();
    // The objects may outlive the display: they must not ask a height cache
    // that may be gone next.
    if (world.objects && world.objects->registry.heightCache)
        world.objects->registry.heightCache->setDisplayHeightCache(nullptr);
}

void Manager::addInitialLayers() {
    // Until the layer catalogue files its factories, the names it lacks are
    // passed over rather than reported one by one.
    std::vector<std::string> names{"land", "water"};
    if (performanceSettings.billboardNumberOfViews == 1)
        names.insert(names.end(), {"trees_single_billboard", "shrubs_single_billboard"});
    else
        names.insert(names.end(), {"trees_multi_billboard", "shrubs_multi_billboard"});
    const auto& rest = initialLayersAfterBillboards();
    names.insert(names.end(), rest.begin(), rest.end());
    // The test comes first because addLayer asserts on a name without a factory.
    for (const std::string& name : names)
        if (layerFactories.count(name))
            addLayer(name);
}

// The camera is kept as a plain pointer and stays the caller's; null is accepted and detaches it.
// The offset is switched on because chunk boxes and the lighting's eye point are worked out
// relative to the integer render origin.
void Manager::setCamera(Controls::Camera* value) {
    camera = value;
    if (camera)
        camera->useCameraOffset = true;
}

namespace {

std::shared_ptr<Kit::gl::TextureBase> imageArray(const std::vector<std::string>& images) {
    return Graphics::Textures::Manager::instance().loadTextureArray(
        images, Graphics::Textures::Manager::tiledSurface(GL_TEXTURE_2D_ARRAY));
}

} // namespace

// The order matters: the sorting thread, draw coordinators and objects are made before the
// context, which takes raw pointers to the sorter and coordinators. The context also points at
// members of this manager and its functions capture it, so whatever keeps them must not be used
// after the manager is gone.
void Manager::useLayerCatalogue() {
    if (!depthSorting) {
        depthSorting = std::make_unique<Layers::DepthSorting::Service>();
        depthSorting->startThread();
    }
    makeDrawCoordinators();
    makeObjects();
    Layers::CatalogueContext context;
    context.chunkSize = chunkSize;
    context.provider = this;
    context.heightResolution = world.resolution;
    context.treeCoordinator = treeDrawCoordinator.get();
    context.shrubCoordinator = shrubDrawCoordinator.get();
    context.grass = Graphics::Textures::TextureSet(3, imageArray({"grass_blank.png", "grass5.png"}));
    context.nothing1024 = Graphics::Textures::TextureSet(1024, imageArray({"nothing.png", "nothing.png"}));
    context.swatch = [](const std::string& image) {
        return Graphics::Textures::TextureSet(1, imageArray({image, image}));
    };
    context.settings = &performanceSettings;
    // Handed over as a function, like the lava and tree tests below, so that the answer follows
    // later changes instead of freezing today's value.
    context.levelOfDetail2 = [this] { return levelOfDetailDistance(2); };
    context.lavaFlowing = [this] { return world.isLavaFlowing(); };
    context.mapCells = Util::Scale::multiply(world.size, world.resolution);
    // Looked up by name at every call, because replaceBillboardLayers puts another layer under
    // "trees"; a pointer kept here would go on answering for the replaced one.
    context.treesShown = [this] {
        const auto trees = findLayer("trees");
        return trees && trees->visible;
    };
    context.highlight = [this](const std::shared_ptr<Kit::gl::GlslProg>& program) { setHighlightUniforms(program); };
    // The address stays good when new data arrives, since setGrassData assigns into the same
    // member. The same holds for iceActivation.
    context.grassData = &biomeGrass;
    context.iceActivation = &iceActivation;
    context.depthSorting = depthSorting.get();
    context.replyService = this;
    for (auto& [name, factory] : Layers::makeCatalogue(context))
        setLayerFactory(name, std::move(factory));
    // The factories exist now, so this call makes the layers that the constructor's call had to
    // pass over.
    addInitialLayers();
    // Visibility set before now found no such layers, so the current group is applied again to the
    // new ones.
    setRenderGroup(renderGroup);
    prepareFrameResources();
}

// Must follow makeDrawCoordinators, whose results are passed on here as raw pointers. A second
// call keeps the objects already made.
void Manager::makeObjects() {
    if (objects)
        return;
    objects = std::make_unique<Objects::Manager>(world, objectChunkSize());
    // The settings as they stand now; later changes are passed on by onPerformanceSettingsChanged.
    objects->setPerformanceSettings(performanceSettings);
    objects->setDrawCoordinator(treeDrawCoordinator.get(), Simulation::Objects::TREE);
    objects->setDrawCoordinator(shrubDrawCoordinator.get(), Simulation::Objects::SHRUB);
    drawObjects = [this](const Util::Time& time, const Graphics::Lighting& frame) { objects->draw(time, frame); };
    path = std::make_unique<Tools::Path>(heightCache, world.resolution);
    drawPath = [this](const Graphics::Lighting& frame) { path->draw(frame); };
}

glm::ivec2 Manager::objectChunkSize() const {
    return world.objects ? world.objects->getObjectChunkSize() : chunkSize;
}

// Both coordinators are made together, so testing the tree one answers for the pair.
void Manager::makeDrawCoordinators() {
    if (treeDrawCoordinator)
        return;
    treeDrawCoordinator = std::make_unique<Graphics::DrawCoordinator>(chunkSize, chunkSize * 3);
    shrubDrawCoordinator = std::make_unique<Graphics::DrawCoordinator>(chunkSize, chunkSize * 3);
}

// Replaces a factory already filed under the name; layers it has made stay as they are until
// addLayer is called again.
void Manager::setLayerFactory(const std::string& name, LayerFactory factory) {
    layerFactories[name] = std::move(factory);
}

void Manager::addLayer(const std::string& factoryName) {
    const auto factory = layerFactories.find(factoryName);
    if (factory == layerFactories.end()) {
        DH_ASSERT(false, "Could not find layer");
        return;
    }
    std::shared_ptr<Layers::Layer> layer = factory->second();
    if (!layer) {
        DH_ASSERT(false, "Could not construct display layer");
        return;
    }
    // Filed under the layer's own name, so a new layer takes the place of an older one that
    // reports the same name, whichever factory made either.
    layersByName[layer->getName()] = layer;
    // A layer replaced by name stays filed under its own id.
    layersById.emplace(layer->getId(), layer);
}

void Manager::setMapSidesWater(bool value) {
    mapSidesWater = value;
    for (auto& side : mapSides)
        side->renderWater = value;
}

// A name with no layer is passed over. setRenderGroup relies on this, as it runs from the
// constructor and names every layer a group could show.
void Manager::setLayerVisible(const std::string& layerName, bool value) {
    if (const auto found = layersByName.find(layerName); found != layersByName.end())
        found->second->setVisible(value);
}

std::vector<std::string> Manager::getLayerFactoryNames() const {
    std::vector<std::string> names;
    for (const auto& [name, factory] : layerFactories)
        names.push_back(name);
    return names;
}

// Hidden layers are not waited for, and with no visible layer the answer is true.
bool Manager::allVisibleLayersReady() const {
    for (const auto& [name, layer] : layersByName)
        if (layer->visible && !layer->allChunksReady())
            return false;
    return true;
}

std::shared_ptr<Layers::Layer> Manager::findLayer(const std::string& name) const {
    const auto found = layersByName.find(name);
    return found == layersByName.end() ? nullptr : found->second;
}

// Finds replaced layers too, which the lookup by name no longer does.
std::shared_ptr<Layers::Layer> Manager::findLayer(std::int64_t id) const {
    const auto found = layersById.find(id);
    return found == layersById.end() ? nullptr : found->second;
}

// The plain and the detailed land are filed under different names, so adding one would not
// displace the other: the unwanted one is erased first, or both would be drawn.
void Manager::applyLandDetail() {
    layersByName.erase(landDetailedView ? "land" : "land_detail");
    addLayer(landDetailedView ? "land_detail" : "land");
}

void Manager::setHighlightUniforms(const std::shared_ptr<Kit::gl::GlslProg>& program) const {
    program->uniform("highlightStart", highlightStart);
    program->uniform("highlightEnd", highlightEnd);
}

// Group 0 is the normal view; 1 to 4 show targets, topographic, rainfall and groundwater in place
// of the land, water, ice, plants and lava. Any other number falls back to 0, so 7 gives the
// normal view. Layers not named here, such as grass, keep their visibility.
void Manager::setRenderGroup(RenderGroup group) {
    if (group < 1 || group > 4)
        group = 0;
    const bool normal = group == 0;
    setLayerVisible("targets", group == 1);
    for (const char* name : {"land", "water", "ice", "trees", "shrubs", "lava"})
        setLayerVisible(name, normal);
    setLayerVisible("topographic", group == 2);
    setLayerVisible("rainfall", group == 3);
    setLayerVisible("groundwater", group == 4);
    objectsVisible = normal;
    // The map's sides keep their water under rainfall and groundwater, and lose it for targets and
    // topographic.
    setMapSidesWater(group == 0 || group == 3 || group == 4);
    renderGroup = group;
    addPole();
}

// A pole left behind by an earlier render group could be shown but never
// hidden again: the new one takes its place.
void Manager::addPole() {
    extras.removeExtra(poleId);
    Extras::Extra& pole = extras.addExtra("pole", glm::vec3(0.0f));
    // The pole is remembered by id and looked up again at each use, since every change of render
    // group makes a new one.
    poleId = pole.id;
    // Grows with the map: a world 256 cells wide gives a scale of 10, one of 512 gives 20.
    pole.scale = float(world.size.x) * 10.0f / 256.0f;
    pole.visible = false;
}

void Manager::updateLevelOfDetail() {
    DH_REQUIRE(camera != nullptr, "camera not set");
    levelOfDetail.updateLevelOfDetail(camera->getCinderCamera(), camera->getCameraOffset());
}

// Messages are processed first, so that grass, ice and index answers already waiting are in place
// before the layers are updated. The chunks must be chosen before the layers and objects are given
// them.
void Manager::update() {
    DH_REQUIRE(camera != nullptr, "camera not set");
    process(999999.0f);

    // While the view is paused the chunk set and the layers stay as they were, so the camera can
    // move without the chunks following; the objects are still updated, from that same set.
    if (!pauseView) {
        updateLevelOfDetail();
        const std::vector<Layers::ChunkNode> additional;
        for (const auto& [name, layer] : layersByName)
            layer->updateChunks(levelOfDetail.visibleChunks, additional, levelOfDetail.levelOfDetailDistances);
    }
    if (objects)
        objects->update(levelOfDetail.visibleChunks);

    Util::Services::Manager::instance().broadcast(
        Kind::FrameUpdate, [] { return std::make_unique<Util::Services::Message>(); }, *this);

    // Biome data is asked for only while chunks of code 1 or finer are in view. A request that
    // falls due when none are simply waits.
    if (levelOfDetail.fineChunksVisible && biomeRequestDue)
        requestBiome();
    if (iceRequestDue)
        requestIceActivation();
    const Util::Time time = now();
    // While the world runs this is due again every frame, straight after the request above cleared
    // it. Paused, it falls due only once more than a second has passed since the last request.
    if (!world.isPaused() || (time - lastBiomeRequest).seconds() > 1.0)
        biomeRequestDue = true;
    // An accepted answer makes the next request due at once, in handleFetchResponse; this timer
    // restarts the exchange when no usable answer came.
    if ((time - lastIceRequest).seconds() > 1.0)
        iceRequestDue = true;

    // The route is read anew each frame, so it follows changes to pathStart, to the target and to
    // the height cache's paths.
    if (pathVisible && path)
        path->setPath(heightCache.roadPath(pathStart));
    advanceTimeOfDay();
    recordTimestamp("display_manager", Util::Performance::Tag::updateTask);
}

// The world may have no fetch service; -1 then stands in for its id.
std::int64_t Manager::fetchServiceId() const { return world.fetchService ? world.fetchService->getId() : -1; }

// Stamping the time and clearing the flag together starts the one-second wait that update measures
// while the world is paused.
void Manager::requestBiome() {
    lastBiomeRequest = now();
    biomeRequestDue = false;
    Util::Services::Manager::instance().send(
        Simulation::Data::makeFetchRequest(*this, fetchServiceId(), {"biome", 0, {0, 0}}, 2, 0));
}

void Manager::requestIceActivation() {
    lastIceRequest = now();
    iceRequestDue = false;
    Util::Services::Manager::instance().send(
        Simulation::Data::makeFetchRequest(*this, fetchServiceId(), {"iceActivation", 0, {0, 0}}, 0, 0));
}

void Manager::setGrassData(BiomeGrass&& data) { biomeGrass = std::move(data); }

void Manager::setIceActivationData(IceActivation&& data) { iceActivation = std::move(data); }

// Takes ownership of the message, which is freed on return; the handlers move the payload out of
// it. Other kinds are ignored.
void Manager::handleMessage(std::unique_ptr<Util::Services::MessageWrapper> message) {
    if (message->kind == Kind::FetchResponse)
        handleFetchResponse(*message);
    else if (message->kind == Kind::IndexGenerateResponse)
        handleIndexResponse(*message);
}

// A response without an array changes nothing, so the previous data stays in use; for ice the next
// request is then left to the timer in update.
void Manager::handleFetchResponse(Util::Services::MessageWrapper& message) {
    auto* response = dynamic_cast<Simulation::Data::FetchResponse*>(message.message.get());
    if (!response || !response->array)
        return;
    // An answer of the wrong element size is dropped and the data held
    // stays; ending the frame over it would stop the game.
    try {
        // The new object is built in full before it is assigned, so a constructor that throws
        // leaves the held data untouched.
        if (response->key.name == "biome") {
            setGrassData(BiomeGrass(std::move(response->array)));
        } else if (response->key.name == "iceActivation") {
            setIceActivationData(IceActivation(std::move(response->array)));
            // Reached only once the data was accepted. After a rejected answer the next request
            // waits for the timer, so bad data is not asked for again every frame.
            iceRequestDue = true;
        }
    } catch (const Exception& error) {
        Util::assertTrue(false, error.message, __FILE__, __LINE__);
    }
}

void Manager::handleIndexResponse(Util::Services::MessageWrapper& message) {
    auto* response = dynamic_cast<Layers::DepthSorting::IndexGenerateResponse*>(message.message.get());
    if (!response)
        return;
    // Searched by id rather than name: the sorter works on its own thread, and its answer may
    // arrive after the layer was replaced by another of the same name. The indices then go to the
    // layer they were made for.
    const auto found = layersById.find(response->layerId);
    if (found == layersById.end()) {
        DH_ASSERT(false, "could not find layer");
        return;
    }
    found->second->setChunkIndices(response->chunk, std::move(response->indices));
}

// Sets only the far end of the route; pathStart is the other, and update joins them through
// roadPath.
void Manager::setPathTarget(glm::ivec2 cell) { heightCache.setPathTarget(cell); }

void Manager::debugPaths() const { heightCache.printRoads(pathStart); }

void Manager::debugChunks(glm::vec2 point) const {
    std::cerr << fmt::format("chunks at {:.1f} {:.1f}\n", point.x, point.y);
    for (const auto& [name, layer] : layersByName)
        for (const Layers::Chunk* chunk : layer->chunksAt(point))
            std::cerr << fmt::format("{}: position {} {} size {} {} resolution {} visible {} mesh {} depth {:.1f}\n",
                                     name, chunk->key.position.x, chunk->key.position.y, chunk->key.size.x,
                                     chunk->key.size.y, chunk->resolution, int(chunk->visible),
                                     !chunk->mesh ? "none" : chunk->mesh->isReady() ? "ready" : "waiting",
                                     chunkDepth(layer->getId(), chunk->key));
    std::cerr.flush();
}

// Gives -1 as long as no sorting service has been started.
float Manager::chunkDepth(std::int64_t layerId, const Layers::ChunkNode& chunk) const {
    return depthSorting ? depthSorting->chunkDepth(layerId, chunk) : -1.0f;
}

// Builds a camera that looks along the light at the ground in the middle of the view, with the
// view's own lens when that is a perspective one. Without a camera a default one is returned.
Kit::CameraPersp Manager::shadowCamera() const {
    Kit::CameraPersp shadow;
    if (!camera)
        return shadow;
    const Kit::Camera& view = camera->getCinderCamera();
    if (const auto* lens = dynamic_cast<const Kit::CameraPersp*>(&view))
        shadow = *lens;
    // The ground point the view centres on, taking the ground as level with
    // the render origin; a view that does not look down keeps its distance.
    const glm::vec3 eye = view.getEyePoint();
    const glm::vec3 direction = view.getViewDirection();
    // With the eye 100 above the origin and a direction whose y is -0.5, the ground lies 100 / 0.5
    // = 200 along the view. The -0.05 limit keeps near-level views from dividing by almost
    // nothing, and half the far clip caps the result; a view that fails the test uses 256.
    float distance = 256.0f;
    if (direction.y < -0.05f && eye.y > 0.0f)
        distance = std::min(eye.y / -direction.y, view.getFarClip() * 0.5f);
    const glm::vec3 target = eye + direction * distance;
    // Measured before dividing, because a light direction of zero length would otherwise give NaN;
    // the light is then taken to stand straight overhead.
    const float lightLength = glm::length(lighting.lightDirection);
    const glm::vec3 towardsLight =
        lightLength > 1e-6f ? lighting.lightDirection / lightLength : glm::vec3(0.0f, 1.0f, 0.0f);
    // Straight down there is no "up" to keep; north stands in for it.
    const glm::vec3 up = std::abs(towardsLight.y) > 0.99f ? glm::vec3(0.0f, 0.0f, -1.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
    // The shadow camera stands as far from the target as the view's eye does, so both see the
    // ground at a similar scale.
    shadow.lookAt(target + towardsLight * distance, target, up);
    return shadow;
}

// Corners 0 to 3 are the near corner, the far x edge, the far y edge and the opposite corner.
// Corner 3 needs no turn; an unknown number gives the near corner, also unturned.
Manager::PolePlacement Manager::polePlacement(int corner) const {
    glm::vec2 at(0.0f);
    float angle = -1.0f; // none: no rotation
    switch (corner) {
    case 0: angle = std::numbers::pi_v<float> / 2.0f; break;
    case 1: at = {farEdge.x, 0.0f}; angle = std::numbers::pi_v<float> / 4.0f; break;
    case 2: at = {0.0f, farEdge.y}; angle = 3.0f * std::numbers::pi_v<float> / 4.0f; break;
    case 3: at = glm::vec2(farEdge); break;
    default: break;
    }
    // The quaternion is written out as w, x, y, z about the vertical axis, where the angle counts
    // half: pi/4 turns the pole by 90 degrees, pi/2 by 180 and 3pi/4 by 270. A negative angle
    // selects the identity.
    const glm::quat rotation =
        angle < 0.0f ? glm::quat(1.0f, 0.0f, 0.0f, 0.0f) : glm::quat(std::cos(angle), 0.0f, std::sin(angle), 0.0f);
    // The pole's origin is sunk 32 units below the height found there: at height 40 it stands at
    // 8.
    const float height = heightCache.height(at, 2) - 32.0f;
    return {{at.x, height, at.y}, rotation};
}

// Returns null when no pole is filed. The pole belongs to extras and setRenderGroup replaces it,
// so the pointer should not be kept across a change of group.
Extras::Extra* Manager::showPole(int corner) {
    Extras::Extra* pole = extras.getExtra(poleId);
    if (!pole)
        return nullptr;
    const PolePlacement placement = polePlacement(corner);
    pole->visible = true;
    pole->position = placement.position;
    pole->rotation = placement.rotation;
    return pole;
}

Extras::Extra* Manager::hidePole() {
    Extras::Extra* pole = extras.getExtra(poleId);
    if (pole)
        pole->visible = false;
    return pole;
}

void Manager::placeAxis(glm::vec3 position) {
    axis.origin = position;
    axis.visible = true;
}

void Manager::setAxisMethod(int method) { axis.mode = Graphics::Tools::AxisScale::Mode(method); }

// Fewer than two views use the single billboard factories, two or more the multi ones. The old
// layers leave the name table only; they stay filed by id, so sorting answers still on their way
// find them.
void Manager::replaceBillboardLayers(std::int32_t views) {
    layersByName.erase("trees");
    layersByName.erase("shrubs");
    const bool single = views < 2;
    addLayer(single ? "trees_single_billboard" : "trees_multi_billboard");
    addLayer(single ? "shrubs_single_billboard" : "shrubs_multi_billboard");
}

void Manager::onPerformanceSettingsChanged(const Util::PerformanceSettings& settings) {
    // Compared before the assignment below overwrites the old count; afterwards the two would
    // always be equal.
    const bool viewsChanged = settings.billboardNumberOfViews != performanceSettings.billboardNumberOfViews;
    // First, so that the billboard factories read the new boundaries.
    performanceSettings = settings;
    if (viewsChanged)
        replaceBillboardLayers(settings.billboardNumberOfViews);
    // Runs after any replacement, so that the layers now filed under "trees" and "shrubs" are the
    // ones that get the new boundaries.
    refreshBillboardTransitions();
    if (objects)
        objects->setPerformanceSettings(performanceSettings);
}

// Rebuilds the single resolution of each billboard layer from the current settings, without making
// the layer anew. The context carries only the chunk size and the settings. A layer with no
// resolutions is skipped, as there is no pool to take from it.
void Manager::refreshBillboardTransitions() {
    Layers::CatalogueContext context;
    context.chunkSize = chunkSize;
    context.settings = &performanceSettings;
    for (const bool trees : {true, false}) {
        const auto layer = findLayer(trees ? "trees" : "shrubs");
        if (!layer || layer->resolutions.empty())
            continue;
        // Read before setResolutions replaces the list, so the new resolution goes on with the
        // pool the layer already uses.
        auto* pool = layer->resolutions.begin()->second.pool;
        layer->setResolutions({Layers::billboardResolution(context, trees, pool)});
    }
}

// The step is added once per call, not scaled by elapsed time, so the day's pace follows the frame
// rate. Only daylight hours are run through: 17.95 plus 0.1 passes 18 and starts again at exactly
// 6. The hour is set even when it stands still.
void Manager::advanceTimeOfDay() {
    float hour = lighting.hourOfDay;
    if (timeOfDayChanges && !world.isPaused()) {
        hour += lightingSpeed;
        if (hour >= 18.0f)
            hour = 6.0f;
    }
    lighting.setHourOfDay(hour);
}

// An interval of 1 makes each buffer swap wait for the screen's refresh, 0 does not wait. Without
// a running app nothing is done.
void Manager::applyVerticalSync() {
    const bool sync = Util::Config::instance().getBool("vertical_sync");
    if (auto* app = Kit::App::get())
        app->getWindow()->setSwapInterval(sync ? 1 : 0);
}

// Needs a current OpenGL context; glGetString may return null, which is passed on as an empty
// name.
void Manager::chooseGraphicsDefaults() {
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    chooseFirstStartDefaults(Util::Config::instance(), renderer ? renderer : "");
}

// Four samples a pixel, or 0 for no multisampling; a config without the entry counts as on.
int Manager::sceneSamples() { return Util::Config::instance().getBool("antialiasing", true) ? 4 : 0; }

void Manager::prepareLighting() {
    DH_REQUIRE(camera != nullptr, "camera not set");
    if (!lighting.passes)
        lighting.passes = std::make_shared<Simulation::Data::Operations::TerrainLightingPasses>();
    // Makes the shadow and lighting layers once, at the world's size.
    lighting.createLayers(std::uint32_t(world.resolution), world.size);

    auto water = std::dynamic_pointer_cast<Simulation::Data::Layers::Water>(worldLayer("water", 0, {0, 0}));
    auto debugOutput =
        std::dynamic_pointer_cast<Simulation::Data::Layers::DebugOutput>(worldLayer("debugOutput", 0, {0, 0}));
    // Both layers must exist before anything is calculated. lightingDirty is cleared only after
    // that, so a change made while one was missing is still taken up later.
    if (water && debugOutput) {
        lighting.calculate(*water, *debugOutput, world.edited || lightingDirty);
        lightingDirty = false;
    }

    // The meshes place every vertex relative to the render origin, and fade
    // plants and surface detail by their distance to this point: it must
    // stand in the same frame, or every fade reads the origin's distance.
    lighting.setEyePoint(camera->getEyePosition() - glm::vec3(camera->getCameraOffset()));
    const Kit::Camera& view = camera->getCinderCamera();
    // A view that is not a perspective one leaves the lighting's camera as it was.
    if (const auto* perspective = dynamic_cast<const Kit::CameraPersp*>(&view))
        lighting.camera = *perspective;
    lighting.cameraGlobalOffset = camera->getCameraOffset();
    lighting.screenSize = framebufferSize;
}

std::shared_ptr<Simulation::Data::Layers::Layer> Manager::worldLayer(const std::string& name, int resolution,
                                                                   glm::ivec2 offset) {
    // A store the world lacks counts as a layer it lacks: the lighting waits
    // for it and a mesh draws without that texture, the frame goes on.
    if (!world.updateService || !world.updateService->findStore(name))
        return nullptr;
    return world.getLayer(name, resolution, offset);
}

// Answers from one of three sources, tested in this order: a layer shared by name, the frame's own
// colour or depth, or a chunk of a world store. Whatever cannot be found comes back as an answer
// without a texture, never as an error, so callers must check for one.
Graphics::Terrain::DataTexture Manager::getDataTexture(const Graphics::Terrain::DataTextureRequest& request) {
    Graphics::Terrain::DataTexture answer;
    if (request.shared) {
        if (auto found = world.findNamedLayer(request.layerName)) {
            answer.resolution = 0;
            answer.alternativeTexture = std::move(found);
        }
        return answer;
    }
    if (request.framebuffer) {
        // A copy of the frame is preferred when there is one, because OpenGL leaves the result
        // undefined when a draw samples a texture it is also writing to.
        const auto& frame = frameCopy ? frameCopy : mainFramebuffer;
        if (!frame)
            return answer;
        if (request.layerName == "currentColour")
            answer.texture = frame->getColorTexture();
        else if (request.layerName == "currentDepth")
            answer.texture = frame->getDepthTexture();
        return answer;
    }
    // When this is true the update service and the store are both known to exist, which is why the
    // lookup below uses the service without testing it.
    const bool waits = request.background && backgroundWaits(request.layerName);
    // While it waits, a background request takes a chunk already made as it
    // is and asks for nothing.
    const auto layer = waits ? world.updateService->findLayer(request.layerName, request.resolution, request.chunk).layer
                             : worldLayer(request.layerName, request.resolution, request.chunk);
    // Marks an answer worth asking for again: the chunk is not made yet because the store is busy.
    // A store the world lacks leaves this false.
    answer.deferred = waits && !layer;
    if (!layer)
        return answer;
    // An index outside the layer's textures is answered like missing data; the sign is tested
    // before the cast, which would turn a negative index into a huge one.
    const auto data = layer->getGPUData();
    if (!data || request.textureIndex < 0 || std::size_t(request.textureIndex) >= data->textures.size())
        return answer;
    answer.texture = data->textures[std::size_t(request.textureIndex)].texture;
    answer.offset = layer->offset;
    answer.size = layer->size;
    answer.resolution = layer->resolution;
    answer.writes = layer->writeCount();
    return answer;
}

// An empty result means there is no such store, which keeps it apart from a store whose generation
// is 0.
std::optional<std::uint64_t> Manager::storeGeneration(const std::string& layerName) {
    auto* updates = world.updateService.get();
    const auto* store = updates ? updates->findStore(layerName) : nullptr;
    if (!store)
        return std::nullopt;
    return store->generation();
}

bool Manager::backgroundWaits(const std::string& store) {
    // The store's queue holds the near meshes' chunks, or the last
    // background one: a background chunk is made only after them.
    auto* updates = world.updateService.get();
    // False also for a store that does not exist, which sends getDataTexture through worldLayer
    // and its own check.
    return updates && updates->findStore(store) && updates->updatePending(store);
}

Util::Time Manager::now() const { return Util::Time::sinceStart(); }

void Manager::recordTimestamp(std::string_view label, std::int64_t tag) {
    Util::Performance::TimestampRing::instance().record(label, tag);
}

} // namespace Display
