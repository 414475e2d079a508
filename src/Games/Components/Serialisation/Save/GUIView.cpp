#include "Games/Components/Serialisation/Save/GUIView.h"

#include "Games/Components/GameUI/ViewFunctions.h"
#include "Graphics/GUI/DHNoesis/ViewInterface.h"

namespace Games::Components::Serialisation::Save {

XAML_IMPLEMENT_TYPE(GUIView, "Page.Save", &Xaml::Page::StaticGetClassType())

GUIView::GUIView() : data(Xaml::MakePtr<GUIData>(*Graphics::GUI::DHNoesis::currentRegistry)) {
    AddHandler(InitializedEvent, [this](Xaml::BaseObject* sender, const Xaml::RoutedEventArgs&) {
        if (sender == this)
            SetDataContext(data.GetPtr());
    });
    GameUI::consumeMouseEvents(this);
}

} // namespace Games::Components::Serialisation::Save
