#pragma once

#include "Platform/Xaml/ResourceDictionary.h"

namespace Xaml {

// The kit's own look for controls that pages leave unstyled, to be loaded as
// the application resources: colour brushes under their keys and implicit
// styles for the controls.
namespace Theme {
Ptr<ResourceDictionary> DarkBlue();
}

} // namespace Xaml
