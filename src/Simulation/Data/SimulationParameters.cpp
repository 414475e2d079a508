#include "Simulation/Data/SimulationParameters.h"

namespace Simulation::Data {

SimulationParameters& simulationParameters() {
    static SimulationParameters parameters;
    return parameters;
}

} // namespace Simulation::Data
