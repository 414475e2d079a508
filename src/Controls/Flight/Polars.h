#pragma once

#include "Controls/Flight/Airfoil.h"

namespace phi {

// The two wing sections the aircraft flies with, built once per process:
// 147 rows from -18.5 to 18.5 degrees for the tail surfaces, 145 rows from
// -17.5 to 19.25 degrees for the main wings.
const Airfoil& symmetricSectionPolar();
const Airfoil& camberedSectionPolar();

} // namespace phi
