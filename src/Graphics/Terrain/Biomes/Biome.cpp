/*
 * Draws one chunk of plant billboards, either by expanding its points or by replaying the corners
 * kept from an earlier draw. A draw first brings the cards, buffers and card bounds up to date,
 * then lists the camera and settings the cards depend on as floats. When that list matches the
 * kept one, no points changed and no model marks matter, the kept corners are drawn; otherwise
 * drawPoints picks the points in reach and expands them. Between draws bufferIndices takes a new
 * depth order, and pointsChanged carries the news to the next draw. setPrograms has to run before
 * anything can be drawn.
 */
#include "Graphics/Terrain/Biomes/Biome.h"

#include "Graphics/DrawCoordinator.h"
#include "Graphics/Lighting.h"
#include "Graphics/Models/InstancedDrawing.h"
#include "Graphics/Terrain/BiomeTextures.h"
#include "Graphics/Terrain/ChunkPlacement.h"
#include "Graphics/Terrain/Biomes/CardBounds.h"
#include "Graphics/Terrain/Biomes/CardUnits.h"
#include "Graphics/Terrain/Biomes/PlantAtlases.h"
#include "Graphics/Terrain/Biomes/PlantTuning.h"
#include "Graphics/Terrain/Biomes/ViewPlanes.h"
#include "Graphics/Shaders/Manager.h"
#include "Graphics/Textures/Manager.h"
#include "Platform/Kit/gl/Context.h"
#include "Platform/Kit/gl/Scoped.h"
#include "Util/Config.h"

#include <epoxy/gl.h>
#include <glm/common.hpp>
#include <glm/vector_relational.hpp>

#include <algorithm>
#include <functional>
#include <string>

namespace Graphics::Terrain::Biomes {

namespace {

Kit::gl::Texture2dRef loadPlantImage(const std::string& name) {
    return Textures::Manager::instance().loadTexture(name, Kit::gl::TextureFormat(), true);
}

// The textures a draw bound, each with its unit, to unbind after it.
using BoundTextures = std::vector<std::pair<std::shared_ptr<Kit::gl::TextureBase>, uint8_t>>;

// Points every card sampler of `p` at its own unit (CardUnits.h); those
// the program does not read are passed over.
void setSamplerUnits(const Kit::gl::GlslProg& p) {
    for (std::size_t unit = 0; unit < cardSamplers.size(); ++unit)
        p.uniform(cardSamplers[unit], int(unit));
}

// A null texture is passed over and not listed, so unbind touches only units that were bound here.
// The list shares ownership, which keeps a texture alive until its unit is freed.
void bindOn(BoundTextures& bound, std::shared_ptr<Kit::gl::TextureBase> texture, uint8_t unit) {
    if (!texture)
        return;
    texture->bind(unit);
    bound.emplace_back(std::move(texture), unit);
}

// The plant atlases every card's pixels read.
void bindAtlases(BoundTextures& bound) {
    if (auto* atlases = PlantAtlases::current()) {
        bindOn(bound, atlases->plantColours(), unitOf(CardUnit::colours));
        bindOn(bound, atlases->plantNormals(), unitOf(CardUnit::normals));
    }
}

void unbind(const BoundTextures& bound) {
    for (const auto& [texture, unit] : bound)
        texture->unbind(unit);
}

// Runs `draw` as the cards are drawn: a cut-out's pixel covers what lies
// behind it, its depth written; blended cards add their premultiplied
// colour over it.
void drawAsCards(bool cutOuts, const std::function<void()>& draw) {
    Kit::gl::ScopedBlend blend(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    if (cutOuts)
        glDisable(GL_BLEND);
    Kit::gl::ScopedDepthTest scopedDepthTest(true);
    // Both sorts of card test depth, but a blended card that wrote it could hide another card
    // behind its own nearly clear pixels.
    Kit::gl::ScopedDepthWrite scopedDepthWrite(cutOuts);
    draw();
}

} // namespace

Biome::Biome(glm::ivec2 size, glm::ivec3 chunkPosition, int32_t resolution, Kit::gl::VboMeshRef geometry,
             DataTextureProvider* displayManager)
    : Mesh(size, chunkPosition, resolution, Textures::TextureSet::makeDefault()), geometry(std::move(geometry)),
      atlasTexture(loadPlantImage("colour_atlas.png")),
      coordinatesTexture(loadPlantImage("octahedral_coordinates.png")), displayManager(displayManager) {}

const Util::PerformanceSettings& Biome::performanceSettings() { return Util::Config::instance().performanceSettings; }

Kit::gl::GlslProgRef Biome::plantProgram(const std::string& vertex, bool multiBillboard) {
    if (multiBillboard)
        return Shaders::Manager::instance().getProgram(vertex, "meshes/biomes/biome_multiview.frag",
                                                       "meshes/biomes/biome_multiview.geom");
    return Shaders::Manager::instance().getProgram(vertex, "meshes/biomes/biome.frag", "meshes/biomes/biome.geom");
}

Kit::gl::GlslProgRef Biome::capturedCardsProgram(bool multiBillboard) {
    if (multiBillboard)
        return Shaders::Manager::instance().getProgram("meshes/biomes/captured_cards_multiview.vert",
                                                       "meshes/biomes/biome_multiview.frag",
                                                       "meshes/biomes/captured_cards_multiview.geom");
    return Shaders::Manager::instance().getProgram("meshes/biomes/captured_cards.vert", "meshes/biomes/biome.frag",
                                                   "meshes/biomes/captured_cards.geom");
}

// Six programs are visited: two vertex shaders in two view modes make four, then the two for
// captured cards. Those last two do not depend on the vertex names, so each kind's first call sets
// them again.
void Biome::setViewPlanesOnce(bool& done, const std::string& vertex, const std::string& amongModels) {
    if (done)
        return;
    done = true;
    for (const bool multiBillboard : {false, true}) {
        for (const std::string* shader : {&vertex, &amongModels})
            setViewPlanes(plantProgram(*shader, multiBillboard));
        setViewPlanes(capturedCardsProgram(multiBillboard));
    }
}

// The kept cards must share the view mode of the programs, because a multi-view corner holds more
// values and is described to the GPU with a longer stride.
void Biome::setPrograms(const std::string& vertex, const std::string& amongModels, bool multiBillboard) {
    ownProgram = program = plantProgram(vertex, multiBillboard);
    amongModelsProgram = plantProgram(amongModels, multiBillboard);
    capturedProgram = capturedCardsProgram(multiBillboard);
    captured = std::make_unique<CapturedCards>(multiBillboard);
}

namespace {

// The store cell a program reads at `cells` from a data texture of the
// store, as texelOf in plant_store.glsl finds it.
glm::ivec2 storeCell(glm::vec2 cells, const DataTexture& data) {
    // A positive resolution is cells per texel, a negative one texels per cell, and zero counts as
    // one to one. With resolution 4, offset 2 and size 3, cell 10 gives 2.5, floored to texel 2;
    // with resolution -2, cell 10 would give 20.
    const glm::vec2 t = data.resolution > 0 ? cells / float(data.resolution)
                                            : cells * float(std::max(-data.resolution, 1));
    const glm::ivec2 texel = glm::ivec2(glm::floor(t)) - data.offset;
    // The clamp works inside the texture, then the offset is put back. In the same example cell 30
    // gives 7, which is 5 from the offset, is held to 2 and comes back as 4. The inner max keeps
    // the upper bound from falling below zero for an empty texture.
    return glm::clamp(texel, glm::ivec2(0), glm::max(data.size - 1, glm::ivec2(0))) + data.offset;
}

} // namespace

// Compares two rectangles of store cells, the chunk's and the marked one, and answers true when
// they share at least one cell. It may say yes where no mark lies under a plant; that costs only
// the kept cards, while a wrong no would draw cards over models.
bool Biome::amongModels() const {
    if (!drawCoordinator || !Models::instancedDrawingSettings().useDrawCoordinator ||
        drawCoordinator->getCoordinates().empty())
        return false;
    // The marks are read at the plant row's store cells, the second data
    // texture ("data2" of the programs); without it, the marks are read.
    constexpr std::size_t plantRow = 1;
    if (dataTextures.size() <= plantRow)
        return true;
    const DataTexture& plants = dataTextures[plantRow];
    const glm::vec2 low(chunkPosition.x, chunkPosition.z);
    const glm::ivec2 first = storeCell(low, plants);
    const glm::ivec2 last = storeCell(low + glm::vec2(size) * fractionalResolution(resolution), plants);
    const glm::ivec2 marksFirst = drawCoordinator->getMinimum();
    const glm::ivec2 marksLast = marksFirst + drawCoordinator->getTexture()->getSize() - 1;
    // Both ends are inclusive, hence the -1 above. Chunk cells 4 to 8 meet marks 8 to 15, since 4
    // <= 15 and 8 >= 8; cells 4 to 7 do not.
    return glm::all(glm::lessThanEqual(first, marksLast)) && glm::all(glm::greaterThanEqual(last, marksFirst));
}

DrawnPoints::Chunk Biome::pointsChunk() const { return {size, fractionalResolution(resolution), getDetail()}; }

// An empty list leaves the index buffer as it was, which does no harm because drawPoints stops
// before drawing when the count is zero.
void Biome::writeDrawnPoints(bool changed) {
    if (!changed || points.kept().empty())
        return;
    pointsChanged = true;
    if (!cutOuts) {
        geometry->bufferIndices(points.kept().size() * sizeof(uint16_t), points.kept().data());
        return;
    }
    // The sort orders the points farthest first; cut-outs are drawn nearest
    // first so the depth test can turn away the pixels behind them.
    nearestFirst.assign(points.kept().rbegin(), points.kept().rend());
    geometry->bufferIndices(nearestFirst.size() * sizeof(uint16_t), nearestFirst.data());
}

// An order that DrawnPoints turns down ends here, so the index buffer and the kept cards stay
// valid.
void Biome::bufferIndices(const std::vector<uint16_t>& indices) {
    if (!geometry || !points.takeOrder(indices))
        return;
    // Before the first draw nothing is known of the eye, and every point is
    // written; after it, the points out of reach of the last eye are left out.
    writeDrawnPoints(points.keepInReachOfLastEye(pointsChunk(), thinning));
}

bool Biome::prepareCards() {
    // The count of writings is compared across the update to tell a rewrite from a call that found
    // nothing to do.
    const std::uint64_t before = cards.writings();
    if (!cards.update(dataTextures, atlasTexture, size, chunkPosition, fractionalResolution(resolution),
                      mirroredInCells))
        return false;
    // Until the new marks are back every point may draw.
    if (cards.writings() != before) {
        points.takePlants({}, size);
        pointsChanged = true;
    }
    // The marks come back from the GPU some time after the cards were written, so this may first
    // succeed in a later draw. Fewer points may then be drawn, so the kept cards are given up.
    if (const auto bits = cards.takePlantBits()) {
        points.takePlants(*bits, size);
        pointsChanged = true;
    }
    return true;
}

// prepareCards stands last in the condition so that it runs only once the geometry, programs and
// card store exist.
void Biome::draw(const Lighting& lighting) {
    if (!geometry || !ready || !ownProgram || !amongModelsProgram || !captured || !prepareCards())
        return;
    // The plant records, and the bounds found from them before any unit is
    // bound for the draw: the pass binds its own.
    if (auto* biomes = BiomeTextures::current())
        biomes->bindBuffers();
    auto& bounds = CardBounds::shared();
    if (auto* atlases = PlantAtlases::current(); !atlases || !bounds.update(atlases->plantColours()))
        return;
    const bool marked = amongModels();
    // Has to follow the bounds update, as the number of finds is part of the list: new bounds
    // change the cards even when the camera stands still.
    std::vector<float> made = cardsMadeFrom(lighting, bounds.finds());
    if (!marked && !pointsChanged && captured->holds(made)) {
        drawCaptured(lighting);
        return;
    }
    // The cards are kept from the first frame the camera stands still in;
    // while it moves they would be kept for nothing. Among models the marks
    // may change with every frame.
    captured->forget();
    // Keeping takes two draws with equal lists. After a move, the first draw differs from the last
    // and is drawn plainly, the second matches and is captured, and the third replays the capture
    // if no points changed.
    const bool keep = !marked && made == lastMadeFrom;
    drawPoints(lighting, marked, keep ? &made : nullptr);
    lastMadeFrom = std::move(made);
}

// The lists are compared value by value, so a setting that changes the shape or place of a card
// has to be added here, or kept cards would go on showing the old value. Display mode, the debug
// flag and ambient occlusion are left out; drawCaptured sets them afresh each time.
std::vector<float> Biome::cardsMadeFrom(const Lighting& lighting, std::uint64_t boundsFound) const {
    GLint viewport[4] = {0, 0, 1, 1};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // Subtracted as integers before the change to float, so a chunk far from the world's origin
    // loses no precision.
    const glm::ivec3 cameraOffset = chunkPosition - lighting.cameraGlobalOffset;
    const auto& fade = billboardTransition();
    const auto& tuning = plantTuning();
    std::vector<float> made{lighting.eyePoint.x,
                            lighting.eyePoint.y,
                            lighting.eyePoint.z,
                            float(cameraOffset.x),
                            float(cameraOffset.y),
                            float(cameraOffset.z),
                            float(viewport[2]),
                            float(viewport[3]),
                            getDetail(),
                            float(usingTextureAtlas),
                            float(centreOnGround),
                            float(cutOuts),
                            float(transitionEnabled),
                            fade.start,
                            fade.length,
                            thinning.from,
                            thinning.band,
                            float(thinning.levels),
                            globalPlantScale,
                            tuning.widthScale,
                            float(performanceSettings().billboardNumberOfViews),
                            float(tuning.viewInterpolation),
                            float(tuning.useCustomVertices),
                            float(boundsFound)};
    // The 16 matrix values follow the 24 above, so turning the camera on the spot also makes a new
    // list.
    const glm::mat4 camera = Kit::gl::getModelViewProjection();
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            made.push_back(camera[column][row]);
    return made;
}

// The steps depend on their order: the program is chosen first because bindTextures reads it, and
// the points are picked before the count is tested. A null made draws without keeping.
void Biome::drawPoints(const Lighting& lighting, bool marked, const std::vector<float>* made) {
    program = marked ? amongModelsProgram : ownProgram;
    const glm::vec3 cameraOffset = glm::vec3(chunkPosition - lighting.cameraGlobalOffset);
    // The eye is moved into the chunk's own coordinates. With the chunk at x 1000, the global
    // offset at 960 and the eye at 50, the chunk lies at 40 and the eye is 10 into it.
    writeDrawnPoints(
        points.keepInReach(pointsChunk(), thinning, lighting.eyePoint - cameraOffset, billboardTransition().start));
    // Cleared only after the write above, which raises it itself; the draw below already shows
    // those points.
    pointsChanged = false;
    lighting.setUniforms(program);
    setChunkPlacement(*program, *this, lighting);
    setSettingUniforms(*program);
    // A chunk wholly beyond the fade has nothing to hand the GPU.
    if (points.count() <= 0) {
        // An empty capture is kept too, so the next still frames skip the search for points in
        // reach.
        if (made)
            captured->capture(*made, 0, {});
        return;
    }
    program->uniform("step", int(step++));
    const auto bound = bindTextures(marked);
    CardBounds::shared().bind();
    cards.bind();
    drawAsCards(cutOuts, [&] {
        Kit::gl::ScopedGlslProg scopedProgram(program);
        GLfloat pointSize = 1.0f;
        glGetFloatv(GL_POINT_SIZE, &pointSize);
        glPointSize(1.0f);
        // A batch ties the geometry to one program's inputs, so each program has its own, made at
        // its first draw and outside the capture.
        Kit::gl::BatchRef& batch = marked ? amongModelsBatch : ownBatch;
        if (!batch)
            batch = Kit::gl::Batch::create(geometry, program);
        const auto drawAll = [&] { batch->draw(0, points.count()); };
        // Capturing does not replace the drawing: drawAll runs once inside the transform feedback
        // and its cards also reach the screen, so no frame goes without plants.
        if (made)
            captured->capture(*made, points.count(), drawAll);
        else
            drawAll();
        glPointSize(pointSize);
    });
    unbind(bound);
}

// The kept corners already hold what the plant data, bounds and cards gave, so only the lighting,
// the settings and the atlases are set. The blend and depth state must match drawPoints, or the
// plants would change look when the camera stops.
void Biome::drawCaptured(const Lighting& lighting) {
    const auto& p = *capturedProgram;
    lighting.setUniforms(capturedProgram);
    setSettingUniforms(p);
    setSamplerUnits(p);
    BoundTextures bound;
    bindAtlases(bound);
    drawAsCards(cutOuts, [&] { captured->draw(p); });
    unbind(bound);
}

bool Biome::prepareSquareCounts() {
    // The plant row is the second data texture, "data2" of the programs.
    constexpr std::size_t plantRow = 1;
    // A thinning start of zero or less means no thinning, so the counting pass is spared.
    if (thinning.from <= 0.0f || dataTextures.size() <= plantRow)
        return false;
    return squares.update(dataTextures[plantRow], size, chunkPosition, fractionalResolution(resolution));
}

// Shared by the plant programs and the captured-card program, so both ways of drawing show the
// same settings.
void Biome::setSettingUniforms(const Kit::gl::GlslProg& p) const {
    p.uniform("usingTextureAtlas", usingTextureAtlas);
    p.uniform("centreOnGround", centreOnGround);
    p.uniform("cutOuts", cutOuts);
    p.uniform("chunkPoints", size);
    GLint viewport[4] = {0, 0, 1, 1};
    glGetIntegerv(GL_VIEWPORT, viewport);
    p.uniform("windowPixels", glm::vec2(viewport[2], viewport[3]));
    p.uniform("usingTransitionOpacity", transitionEnabled);
    const auto& fade = billboardTransition();
    p.uniform("transitionInStart", fade.start);
    p.uniform("transitionInLength", fade.length);
    p.uniform("transitionOutStart", -1.0f);
    p.uniform("transitionOutLength", 1.0f);
    p.uniform("thinFrom", thinning.from);
    p.uniform("thinBand", thinning.band);
    p.uniform("thinLevels", int(thinning.levels));

    const auto& tuning = plantTuning();
    const auto& instanced = Models::instancedDrawingSettings();
    p.uniform("DEBUG_BILLBOARDS", tuning.debugBillboards);
    p.uniform("GLOBAL_SCALE", globalPlantScale);
    p.uniform("DISPLAY_MODE", tuning.displayMode);
    p.uniform("WIDTH_SCALE", tuning.widthScale);
    p.uniform("INTERPOLATED_VIEWS", int(performanceSettings().billboardNumberOfViews));
    p.uniform("VIEW_INTERPOLATION", tuning.viewInterpolation);
    p.uniform("ambientOcclusionEnabled", instanced.ambientOcclusionEnabled);
    p.uniform("AMBIENT_OCCLUSION_AMOUNT", instanced.ambientOcclusionAmount);
    p.uniform("USE_CUSTOM_VERTICES", tuning.useCustomVertices);
}

std::vector<std::pair<std::shared_ptr<Kit::gl::TextureBase>, uint8_t>> Biome::bindTextures(bool marked) {
    // Counted before any unit is bound: the count's pass binds its own.
    const bool counted = prepareSquareCounts();
    const auto& p = *program;
    setSamplerUnits(p);
    BoundTextures bound;
    // Data textures beyond the units set aside for them are ignored, which keeps them off the
    // units of the atlases and the counts.
    for (std::size_t index = 0; index < std::min(dataTextures.size(), cardDataTextures); ++index) {
        const auto& data = dataTextures[index];
        const std::string name = cardSamplers[dataUnit(index)];
        p.uniform(name + "_size", data.size);
        p.uniform(name + "_resolution", int(data.resolution));
        p.uniform(name + "_offset", data.offset);
        // The size, resolution and offset above apply to whichever of the two textures is bound;
        // with neither, the unit is left alone.
        bindOn(bound, data.texture ? data.texture : data.alternativeTexture, dataUnit(index));
    }
    bindAtlases(bound);
    bindOn(bound, coordinatesTexture, unitOf(CardUnit::coordinates));
    // marked comes from amongModels, which is true only with a draw coordinator present, so the
    // pointer needs no test here.
    if (marked) {
        p.uniform("drawCoordinatorOffset", drawCoordinator->getMinimum());
        bindOn(bound, drawCoordinator->getTexture(), unitOf(CardUnit::drawCoordinator));
    }
    if (counted)
        bindOn(bound, squares.texture(), unitOf(CardUnit::squareCounts));
    return bound;
}

} // namespace Graphics::Terrain::Biomes
