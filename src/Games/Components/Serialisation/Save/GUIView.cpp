/*
 * Registers the view class as "Page.Save", with the XAML page as its base.
 */
#include "Games/Components/Serialisation/Save/GUIView.h"

namespace Games::Components::Serialisation::Save {

XAML_IMPLEMENT_TYPE(GUIView, "Page.Save", &Xaml::Page::StaticGetClassType())

} // namespace Games::Components::Serialisation::Save
