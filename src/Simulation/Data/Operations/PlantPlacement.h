#pragma once

#include "Simulation/Data/DebugMethod.h"

#include "Platform/Kit/gl/BufferTexture.h"
#include "Platform/Kit/gl/GlslProg.h"

#include <atomic>

namespace Simulation::Data::Operations {

// What the tree and shrub passes share.
namespace PlantPlacement {

constexpr float globalObjectScale = 0.25f;
// The noise texture's unit, above every layer row the passes bind.
constexpr int noiseUnit = 15;
// The units of the plant and biome tables, below the noise's.
constexpr int plantTableUnit = 13;
constexpr int biomeTableUnit = 14;

// The biomes manager's plant and biome buffers as buffer textures, the way
// the passes read them (operations/plants/placement.glsl).
struct Tables {
    Tables();
    Kit::gl::BufferTexture plants;
    Kit::gl::BufferTexture biomes;
};

// "WRITE_DEBUG" (when the debug method is the pass's own),
// "PLANT_DENSITY_MULTIPLIER" (the performance settings' tree density) and
// "GLOBAL_OBJECT_SCALE".
void setUniforms(const Kit::gl::GlslProg& program, DebugMethod own);
// The biomes manager's four buffers at points 0 to 3, its plant and biome
// buffers in `tables`, and the noise texture.
void bindInputs(const Kit::gl::GlslProg& program, Tables& tables);

// The density the passes multiply by; the world sets it from the
// performance settings ("globalTreeDensity") when they change, which may
// reach it from another thread.
std::atomic<float>& treeDensity();

} // namespace PlantPlacement

} // namespace Simulation::Data::Operations
