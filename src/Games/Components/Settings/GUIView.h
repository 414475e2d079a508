#pragma once

#include "Games/Components/Settings/GUIData.h"
#include "Platform/Xaml/Controls.h"
#include "Simulation/Data/TimeElapsed.h"
#include "Util/Signal.h"

#include <map>
#include <string>

namespace Games::Components::Settings {

// The settings page ("Page.Settings"): the rows, the explanation of the row
// under the pointer, the window mode applied at once and the Back button.
class GUIView : public Xaml::Page {
    XAML_DECLARE_TYPE(GUIView)
public:
    GUIView();

    GUIData& getData() { return *data; }
    // Once the lists hold their items, shows the stored choices in them.
    void update(const Simulation::Data::TimeElapsed&);
    // The explanation picture of each row container, by the container's name.
    static const std::map<std::string, std::string>& explanationImages();

    // Puts the window in the mode (0 windowed, 1 exclusive full screen, 2
    // windowed full screen) and stores it as "fullscreen".
    void applyDisplayMode(int mode);
    void onContainerHovered(Xaml::BaseObject* sender);

    Util::Signal<bool> backClicked;

private:
    void onInitialized();
    void onDisplayModeChanged(Xaml::BaseObject* added);

    Util::ObjectRegistry& registry;
    Xaml::Ptr<GUIData> data;
    bool selectionsShown = false;
};

} // namespace Games::Components::Settings
