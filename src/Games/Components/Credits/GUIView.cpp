/*
 * Gives the credits page its data and reports its back button through backClicked. The constructor
 * makes the data and registers a handler; the data context and the button follow once the page is
 * initialised. currentRegistry must be set before a page is made, since the constructor
 * dereferences it.
 */
#include "Games/Components/Credits/GUIView.h"

#include "Games/Components/GameUI/ViewFunctions.h"
#include "Graphics/GUI/DHNoesis/ViewInterface.h"
#include "Util/Assert.h"

namespace Games::Components::Credits {

XAML_IMPLEMENT_TYPE(GUIView, "Page.Credits", &Xaml::Page::StaticGetClassType())

GUIView::GUIView()
    : registry(*Graphics::GUI::DHNoesis::currentRegistry), data(Xaml::MakePtr<GUIData>(registry)) {
    GameUI::consumeMouseEvents(this);
    AddHandler(InitializedEvent, [this](Xaml::BaseObject* sender, const Xaml::RoutedEventArgs&) {
        // Another sender's event must not repeat the set-up.
        if (sender != this)
            return;
        SetDataContext(data.GetPtr());
        auto* back = FindName<Xaml::ButtonBase>("BackButton");
        DH_ASSERT(back != nullptr, "could not find back button");
        if (back)
            back->AddHandler(Xaml::ButtonBase::ClickEvent,
                             [this](Xaml::BaseObject*, const Xaml::RoutedEventArgs&) { backClicked.emit(true); });
    });
}

} // namespace Games::Components::Credits
