#pragma once

#include "Games/Components/LeaveQuestion/GUIData.h"
#include "Platform/Xaml/Controls.h"

namespace Games::Components::LeaveQuestion {

// The question page ("Page.Leave"); pointer input on it stays on it.
class GUIView : public Xaml::Page {
    XAML_DECLARE_TYPE(GUIView)
public:
    GUIView();

    GUIData& getData() { return *data; }

private:
    Xaml::Ptr<GUIData> data;
};

} // namespace Games::Components::LeaveQuestion
