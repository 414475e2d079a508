/*
 * Defines the runtime type of the load page, derived from Xaml::Page.
 */
#include "Games/Components/Serialisation/Load/GUIView.h"

namespace Games::Components::Serialisation::Load {

XAML_IMPLEMENT_TYPE(GUIView, "Page.Load", &Xaml::Page::StaticGetClassType())

} // namespace Games::Components::Serialisation::Load
