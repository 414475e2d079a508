#pragma once

#include "Graphics/GUI/DHNoesis/Interface.h"
#include "Platform/Xaml/Components.h"
#include "Platform/Xaml/Key.h"
#include "Util/ObjectRegistry.h"

#include <glm/vec2.hpp>

#include <mutex>
#include <optional>
#include <string>

namespace Graphics::GUI::DHNoesis {

class Manager;

// The object registry of the screen whose page is being made; page
// constructors read it to find what they need.
extern Util::ObjectRegistry* currentRegistry;

// One screen's page in the window: where it is drawn, the view's size kept in
// step with the window once the window has settled, and window input handed
// to the page in its own coordinates. The page template builds on it.
class ViewInterface : public virtual Interface {
public:
    // Frames a new window size must hold before the view follows it (the 17th
    // frame at a size applies it).
    static constexpr int settleFrames = 15;

    ViewInterface(Manager* manager, std::string xamlPath);
    ~ViewInterface() override;
    ViewInterface(const ViewInterface&) = delete;
    ViewInterface& operator=(const ViewInterface&) = delete;

    // Draws the page into its part of the window (nothing while invisible or
    // once the view is gone); the window size is kept either way. The page
    // drawn last is offered the input first, as it is seen on top.
    void drawView(glm::ivec2 windowSize);
    // The window size the view should be given this frame, if any.
    std::optional<glm::ivec2> settle(glm::ivec2 windowSize);
    glm::ivec2 viewportSize() const;
    glm::ivec2 viewportOffset() const;
    // A window position in the page's coordinates, by the last drawn window size.
    glm::ivec2 toView(glm::ivec2 windowPosition) const;
    // Middle before right before left, as the event's buttons include them.
    static Xaml::MouseButton viewButton(const Kit::MouseEvent& event);
    // A page sees one step of the wheel as this much rotation.
    static constexpr int wheelRotationPerStep = 40;
    static int wheelRotation(const Kit::MouseEvent& event);

    bool keyDown(int key) override;
    bool keyUp(int key) override;
    bool character(uint32_t character) override;
    bool mouseMove(Kit::MouseEvent& event) override;
    bool mouseDown(Kit::MouseEvent& event) override;
    bool mouseUp(Kit::MouseEvent& event) override;
    bool mouseWheel(Kit::MouseEvent& event) override;
    bool isVisible() override { return visible && takesInput; }
    // The whole window, as full-screen pages are laid out.
    void coverWindow() {
        relativePosition = {0, 0};
        absolutePosition = {0, 0};
        relativeSize = {1, 1};
        absoluteSize = {0, 0};
    }

    glm::vec2 relativePosition{0, 0};
    glm::vec2 absolutePosition{0, 0};
    glm::vec2 relativeSize{0, 0};
    glm::vec2 absoluteSize{300, 300};
    glm::ivec2 windowSize{0, 0};
    Manager* manager;
    bool visible = true;
    // Off while another screen lies over this one: it is still drawn, but a
    // click meant for the screen on top must not land on what shows through.
    bool takesInput = true;
    std::string viewName;
    int resizeCountdown = 0;
    glm::ivec2 previousWindowSize{0, 0};
    glm::ivec2 appliedSize{0, 0};

protected:
    // Has the manager make the view with the page class registered under its
    // kit name (under the class's lock), then joins the manager's screens.
    // The page's root, or null when the page did not load.
    Xaml::FrameworkElement* createPage(const std::string& typeName, Xaml::ComponentFactory factory,
                                       Util::ObjectRegistry& registry, std::mutex& classLock);

private:
    Xaml::View* liveView() const;
    bool registered = false;
};

} // namespace Graphics::GUI::DHNoesis
