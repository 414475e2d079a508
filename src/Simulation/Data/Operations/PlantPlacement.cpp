#include "Simulation/Data/Operations/PlantPlacement.h"

#include "Graphics/Terrain/NoiseTextures.h"
#include "Simulation/Biomes/Manager.h"

namespace Simulation::Data::Operations::PlantPlacement {

std::atomic<float>& treeDensity() {
    static std::atomic<float> density{1.0f};
    return density;
}

void setUniforms(const Kit::gl::GlslProg& program, DebugMethod own) {
    program.uniform("WRITE_DEBUG", debugMethod() == own);
    program.uniform("PLANT_DENSITY_MULTIPLIER", treeDensity().load());
    program.uniform("GLOBAL_OBJECT_SCALE", globalObjectScale);
}

void bindInputs(const Kit::gl::GlslProg& program) {
    Biomes::Manager::instance().bindBuffers();
    Graphics::Terrain::bindNoiseTexture(program, noiseUnit);
}

} // namespace Simulation::Data::Operations::PlantPlacement
