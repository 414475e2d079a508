#pragma once

#include "Games/Components/Sandbox/GUIData.h"
#include "Platform/Xaml/Controls.h"
#include "Platform/Xaml/RoutedEvent.h"
#include "Simulation/Data/TimeElapsed.h"
#include "Util/ObjectRegistry.h"
#include "Util/Signal.h"

#include <glm/vec2.hpp>

#include <optional>

namespace Games::Components::Sandbox {

namespace Collision {
class Component;
}

// The sandbox page ("Page.Sandbox"): the collision preview with its buttons
// and options, the lists of saves and samples, and the import tab. Pointer
// input on the preview goes to the collision sandbox; the rest of the page
// keeps pointer input from the scene.
class GUIView : public Xaml::Page {
    XAML_DECLARE_TYPE(GUIView)
public:
    // How many tab panels the page may name ("Tab0" ...).
    static constexpr int tabCount = 4;

    GUIView();

    // Every frame: the buttons follow the sandbox's run, the preview the
    // size of its container, and the tab panels the chosen tab.
    void update(const Simulation::Data::TimeElapsed& time);

    GUIData& getData() { return *data; }
    Xaml::FrameworkElement* getCollisionRender() const { return collisionRender; }

    Util::Signal<bool> startGameClicked;
    Util::Signal<bool> backClicked;

private:
    void initialise();
    void hookPreview();
    void hookButtons();
    void pressPreview(const Xaml::MouseButtonEventArgs& press);
    // The pointer's place on the preview, in its pixels from its top left.
    glm::ivec2 previewPosition(const Xaml::RoutedEventArgs& args) const;

    Util::ObjectRegistry& registry;
    Collision::Component& collision;
    Xaml::Ptr<GUIData> data;
    Xaml::FrameworkElement* collisionRender = nullptr;
    Xaml::FrameworkElement* renderContainer = nullptr;
    glm::ivec2 containerSize{0};
    // The button that went down on the preview and is not yet let go.
    std::optional<Xaml::MouseButton> held;
};

} // namespace Games::Components::Sandbox
