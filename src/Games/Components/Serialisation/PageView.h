#pragma once

#include "Games/Components/GameUI/ViewFunctions.h"
#include "Graphics/GUI/DHNoesis/ViewInterface.h"
#include "Platform/Xaml/Controls.h"

namespace Games::Components::Serialisation {

// A page of the save screens: it makes its data with the registry of the
// screen being built, binds it once the page is initialised, and keeps
// pointer input on the page away from the scene.
template <typename Data>
class PageView : public Xaml::Page {
public:
    PageView() : data(Xaml::MakePtr<Data>(*Graphics::GUI::DHNoesis::currentRegistry)) {
        AddHandler(InitializedEvent, [this](Xaml::BaseObject* sender, const Xaml::RoutedEventArgs&) {
            if (sender == this)
                SetDataContext(data.GetPtr());
        });
        GameUI::consumeMouseEvents(this);
    }

    Data& getData() { return *data; }

private:
    Xaml::Ptr<Data> data;
};

} // namespace Games::Components::Serialisation
