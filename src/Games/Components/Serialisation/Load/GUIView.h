#pragma once

#include "Games/Components/Serialisation/Load/GUIData.h"
#include "Games/Components/Serialisation/PageView.h"

namespace Games::Components::Serialisation::Load {

// The load page ("Page.Load"): the list of saves, the selected one's details,
// load and back.
class GUIView : public PageView<GUIData> {
    XAML_DECLARE_TYPE(GUIView)
};

} // namespace Games::Components::Serialisation::Load
