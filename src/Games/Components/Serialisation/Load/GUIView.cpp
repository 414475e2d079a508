#include "Games/Components/Serialisation/Load/GUIView.h"

#include "Games/Components/GameUI/ViewFunctions.h"
#include "Graphics/GUI/DHNoesis/ViewInterface.h"

namespace Games::Components::Serialisation::Load {

XAML_IMPLEMENT_TYPE(GUIView, "Page.Load", &Xaml::Page::StaticGetClassType())

GUIView::GUIView() : data(Xaml::MakePtr<GUIData>(*Graphics::GUI::DHNoesis::currentRegistry)) {
    AddHandler(InitializedEvent, [this](Xaml::BaseObject* sender, const Xaml::RoutedEventArgs&) {
        if (sender == this)
            SetDataContext(data.GetPtr());
    });
    GameUI::consumeMouseEvents(this);
}

} // namespace Games::Components::Serialisation::Load
