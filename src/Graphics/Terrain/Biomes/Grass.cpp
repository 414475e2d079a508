/*
 * Draws grass chunk by chunk from one shared instanced batch. A pass runs beginDraw, which binds
 * the program and sets the state its chunks share, then drawChunk for each chunk, then endDraw.
 * Each drawChunk adds only the chunk's offsets, its two data textures and an instance count, so it
 * relies on the uniforms and textures beginDraw left in place.
 */
#include "Graphics/Terrain/Biomes/Grass.h"

#include "Graphics/Lighting.h"
#include "Graphics/Shaders/Manager.h"
#include "Graphics/Terrain/BiomeTextures.h"
#include "Graphics/Terrain/Biomes/GrassBatch.h"
#include "Graphics/Terrain/Biomes/PlantTuning.h"
#include "Graphics/Terrain/NoiseTextures.h"
#include "Graphics/Textures/Manager.h"
#include "Simulation/Data/Layers/Layout.h"
#include "Util/Scale.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace Graphics::Terrain::Biomes {

namespace {

// The sampler uniforms and the bind calls both take their units from here, so a sampler and its
// texture stay on the same unit.
enum Unit : uint8_t { plantsUnit = 0, biomeUnit = 1, paletteUnit = 2, noiseUnit = 3, colourPaletteUnit = 4 };

} // namespace

Grass::Grass(glm::ivec2 size, glm::ivec3 chunkPosition, int32_t resolution, DataTextureProvider* displayManager)
    : Mesh(size, chunkPosition, resolution, Textures::TextureSet::makeDefault()), displayManager(displayManager),
      actualResolution(resolution),
      program(Shaders::Manager::instance().getProgram("meshes/biomes/grass.vert", "meshes/biomes/grass.frag")) {
    batch = grassBatch(size, program, grassInstances);
}

Kit::gl::BatchRef Grass::grassBatch(glm::ivec2 chunkSize, const Kit::gl::GlslProgRef& program, int count) {
    // Kept for the process: its buffers outlive every chunk's last draw.
    static Kit::gl::BatchRef& batch = *new Kit::gl::BatchRef();
    if (!batch)
        batch = makeGrassBatch(*makeBladeMesh(), scatterGrass(chunkSize, count), program);
    return batch;
}

std::vector<DataTextureRequest> Grass::dataTextureRequests() {
    const glm::ivec2 chunk{chunkPosition.x, chunkPosition.z};
    namespace Layout = Simulation::Data::Layers::Layout;
    // The order matters: the drawing code reads plants as dataTextures[0] and biome as
    // dataTextures[1].
    return {{"plants", chunk, -8, Layout::PlantGround::groundHeight.row, false, false},
            {"biome", chunk, 0, Layout::Biome::grassCoverage.row, false, false}};
}

int Grass::detailCount() const {
    const float start = transition[2];
    // Written as a negated test so that a NaN start also ends here.
    if (!(start > 0.0f))
        return 1;
    // With a start of 1000, a detail of 500 leaves a share of 0.5, squared 0.25, so 8192 of 32768
    // instances. A detail at or past the start leaves 0, which the last clamp lifts to 1.
    float share = std::clamp(1.0f - detail / start, 0.0f, 1.0f);
    share *= share;
    const int count = int(share * float(maximumCount));
    // std::clamp needs its bounds in order, so maximumCount has to be at least 2.
    return std::clamp(count, 1, maximumCount - 1);
}

// The start also drives detailCount(), so changing it alters the number of instances as well as
// the fade uniforms.
void Grass::setTransitionOut(float start, float length) {
    transition[2] = start;
    transition[3] = length;
}

void Grass::beginDraw(const Lighting& lighting) {
    if (!ready)
        return;
    program->bind();
    lighting.setUniforms(program);
    setPassUniforms();
    if (auto* biomes = BiomeTextures::current())
        if (auto palette = biomes->paletteTexture())
            palette->bind(paletteUnit);
    bindNoiseTexture(*program, noiseUnit);
    Textures::Manager::instance().loadTexture("colour_atlas.png", Kit::gl::TextureFormat(), true)->bind(colourPaletteUnit);
    // endDraw tests the same two flags, so ready and cullFaces have to stay as they are until then
    // for culling to be turned off again.
    if (cullFaces)
        glEnable(GL_CULL_FACE);
}

// The resolutions and the biome texture's size and offset are read from the mesh that begins the
// pass; drawChunk sends only plants_offset anew, so the rest holds for each chunk drawn until the
// next beginDraw.
void Grass::setPassUniforms() {
    const auto& p = *program;
    const auto& tuning = plantTuning();
    const auto& plants = dataTextures[0];
    const auto& biome = dataTextures[1];
    p.uniform("NORMAL_ROUNDING", tuning.normalRounding);
    p.uniform("STEPPING", tuning.stepping);
    p.uniform("transitionOutStart", transition[2]);
    p.uniform("transitionOutLength", transition[3]);
    p.uniform("LIGHTING_ADJUST", tuning.lightingAdjust);
    p.uniform("EXISTS_NOISE_DIVISOR", tuning.existsNoiseDivisor);
    p.uniform("AMBIENT_BASE", tuning.ambientBase);
    p.uniform("AMBIENT_EDGE_DISTANCE", tuning.ambientEdgeDistance);
    p.uniform("VIEW_SPACE_THICKENING", tuning.viewSpaceThickening);
    p.uniform("COLOUR_VARIATION", tuning.colourVariation);
    p.uniform("GLOBAL_OBJECT_SCALE", globalPlantScale);
    // Spelled as the grass program has always named it.
    p.uniform("CALCUATE_DIFFUSE", calculateDiffuse);
    p.uniform("BIOME_ATTRIBUTE", biomeAttribute);
    p.uniform("SCALE_SIZE", scaleSize);
    p.uniform("plants_data", int(plantsUnit));
    p.uniform("plants_resolution", int(plants.resolution));
    p.uniform("biome_data", int(biomeUnit));
    p.uniform("biome_resolution", int(biome.resolution));
    p.uniform("biome_size", biome.size);
    p.uniform("biome_offset", biome.offset);
    p.uniform("biomePalette", int(paletteUnit));
    p.uniform("colourPalette", int(colourPaletteUnit));
}

void Grass::drawChunk(const Lighting& lighting) {
    if (!ready || !batch)
        return;
    const auto& p = *program;
    p.uniform("localOffset", Util::Scale::divide(glm::ivec2(chunkPosition.x, chunkPosition.z), actualResolution));
    p.uniform("worldOffset", chunkPosition);
    p.uniform("cameraOffset", chunkPosition - lighting.cameraGlobalOffset);
    p.uniform("actualResolution", int(actualResolution));
    p.uniform("plants_offset", dataTextures[0].offset);
    if (dataTextures[0].texture)
        dataTextures[0].texture->bind(plantsUnit);
    if (dataTextures[1].texture)
        dataTextures[1].texture->bind(biomeUnit);
    // The batch is shared between chunks, so the count goes with the draw call and is not stored
    // in the batch.
    batch->drawInstanced(detailCount());
}

void Grass::endDraw() {
    if (ready && cullFaces)
        glDisable(GL_CULL_FACE);
}

} // namespace Graphics::Terrain::Biomes
