#pragma once

#include "Games/Components/Credits/GUIData.h"
#include "Platform/Xaml/Controls.h"
#include "Simulation/Data/TimeElapsed.h"
#include "Util/Signal.h"

namespace Games::Components::Credits {

// The credits page ("Page.Credits"): the rising list and a back button.
class GUIView : public Xaml::Page {
    XAML_DECLARE_TYPE(GUIView)
public:
    GUIView();

    void update(const Simulation::Data::TimeElapsed& time) { data->update(time.frame); }
    void reset() { data->reset(); }
    GUIData& getData() { return *data; }

    Util::Signal<bool> backClicked;

private:
    Util::ObjectRegistry& registry;
    Xaml::Ptr<GUIData> data;
};

} // namespace Games::Components::Credits
