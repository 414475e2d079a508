// Writes the game's biome list as a GLSL include, so the shaders know every
// biome by the same id as the game.
#include "GeneratedInclude.h"

#include "Simulation/Data/Layers/BiomeIdsGlsl.h"

int main(int argc, char** argv) {
    return writeGeneratedInclude(argc, argv, "generate_biome_ids", Simulation::Data::Layers::BiomeIds::glsl());
}
