#pragma once

#include "Games/Components/Serialisation/Load/GUIData.h"
#include "Platform/Xaml/Controls.h"

namespace Games::Components::Serialisation::Load {

// The load page ("Page.Load"): the list of saves, the selected one's details,
// load and back. Pointer input on the page stays on it.
class GUIView : public Xaml::Page {
    XAML_DECLARE_TYPE(GUIView)
public:
    GUIView();

    GUIData& getData() { return *data; }

private:
    Xaml::Ptr<GUIData> data;
};

} // namespace Games::Components::Serialisation::Load
