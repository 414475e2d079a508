#include "Games/Components/Serialisation/Save/GUIView.h"

namespace Games::Components::Serialisation::Save {

XAML_IMPLEMENT_TYPE(GUIView, "Page.Save", &Xaml::Page::StaticGetClassType())

void GUIView::prepare(GUIData& data) {
    // The theme list's items are in place before its bound index arrives: a
    // bound list could come second, and the list would drop the index it could
    // not show yet.
    if (auto* themes = FindName<Xaml::ItemsControl>("ThemeList"))
        themes->SetValue(Xaml::ItemsControl::ItemsSourceProperty(),
                         Xaml::Value(Xaml::Ptr<Xaml::BaseObject>(data.minecraft().getThemes())));
}

} // namespace Games::Components::Serialisation::Save
