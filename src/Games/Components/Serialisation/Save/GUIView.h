#pragma once

#include "Games/Components/Serialisation/Save/GUIData.h"
#include "Platform/Xaml/Controls.h"

namespace Games::Components::Serialisation::Save {

// The save page ("Page.Save"): the save panel, the export option panels and
// the export progress panel. Pointer input on the page stays on it.
class GUIView : public Xaml::Page {
    XAML_DECLARE_TYPE(GUIView)
public:
    GUIView();

    GUIData& getData() { return *data; }

private:
    Xaml::Ptr<GUIData> data;
};

} // namespace Games::Components::Serialisation::Save
