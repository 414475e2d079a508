#pragma once

#include "Controls/Flight/Airplane.h"

#include <memory>

namespace phi {

// The one aircraft the flying camera flies: a tonne, 2500 N of thrust, at
// 2000 m heading along x at 200 km/h.
std::unique_ptr<Airplane> buildAircraft();

} // namespace phi
