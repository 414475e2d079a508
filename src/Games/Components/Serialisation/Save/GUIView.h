#pragma once

#include "Games/Components/Serialisation/Save/GUIData.h"
#include "Games/Components/Serialisation/PageView.h"

namespace Games::Components::Serialisation::Save {

// The save page ("Page.Save"): the save panel, the export option panels and
// the export progress panel.
class GUIView : public PageView<GUIData> {
    XAML_DECLARE_TYPE(GUIView)
};

} // namespace Games::Components::Serialisation::Save
