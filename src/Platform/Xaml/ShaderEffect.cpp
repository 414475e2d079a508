/*
 * Registers ShaderEffect with the type system, deriving from DependencyObject.
 */
#include "Platform/Xaml/ShaderEffect.h"

namespace Xaml {

XAML_IMPLEMENT_TYPE(ShaderEffect, "ShaderEffect", &DependencyObject::StaticGetClassType())

} // namespace Xaml
