/*
 * Creates the question's view model and makes it the page's data context once the page is
 * initialised.
 */
#include "Games/Components/LeaveQuestion/GUIView.h"

#include "Games/Components/GameUI/ViewFunctions.h"

namespace Games::Components::LeaveQuestion {

XAML_IMPLEMENT_TYPE(GUIView, "Page.Leave", &Xaml::Page::StaticGetClassType())

GUIView::GUIView() : data(Xaml::MakePtr<GUIData>()) {
    AddHandler(InitializedEvent, [this](Xaml::BaseObject* sender, const Xaml::RoutedEventArgs&) {
        // An Initialized event whose sender is another object is ignored, so the context is set
        // for the page itself.
        if (sender == this)
            SetDataContext(data.GetPtr());
    });
    GameUI::consumeMouseEvents(this);
}

} // namespace Games::Components::LeaveQuestion
