/*
 * Fills a plants chunk with a compute pass that reads the land height and the water offset and
 * writes two rows. The grid follows the chunk's size, not the water layer's. The display settings
 * are loaded at each dispatch, so a toggle shows in the next chunk computed.
 */
#include "Simulation/Data/Operations/GeneratePlants.h"

#include "Simulation/Data/Layers/Layer.h"
#include "Simulation/Data/Layers/Layout.h"
#include "Simulation/Data/Operations/ComputePrograms.h"
#include "Simulation/Tools/DisplaySettings.h"

namespace Simulation::Data::Operations {

// One flag for all instances; the returned reference lets a caller switch it in place.
bool& GeneratePlants::useRandomOffset() {
    static bool value = false;
    return value;
}

GeneratePlants::GeneratePlants(Layers::Layer& water, Layers::Layer& waterOffset, Layers::Layer& plants)
    : ComputeOperation({LayerBinding(water, {{Layers::Layout::Water::landHeight.row, Access::Read}}),
                        LayerBinding(waterOffset, {{0, Access::Read}}),
                        LayerBinding(plants, {{Layers::Layout::PlantGround::groundHeight.row, Access::Write}, {1, Access::Write}})},
                       getComputeProgram(programName), workGroupsFor(plants.size)) {}

void GeneratePlants::setUniforms() {
    ComputeOperation::setUniforms();
    const auto& settings = Tools::DisplaySettings::instance();
    // These three go to the program so that its heights can follow the surface as it is drawn.
    program->uniform("useWaterOffset", settings.useWaterOffset.load());
    program->uniform("useTriangleSwitching", settings.useTriangleSwitching.load());
    program->uniform("trianglesOpposite", settings.trianglesOpposite.load());
    program->uniform("useRandomOffset", useRandomOffset());
}

void GeneratePlants::dispatch() { ComputeOperation::dispatch(); }

} // namespace Simulation::Data::Operations
