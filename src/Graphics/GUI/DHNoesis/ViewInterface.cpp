/*
 * Makes a screen's page through the manager, draws it into its part of the window and passes
 * window input on to it. createPage joins the manager's screens and the destructor leaves them.
 * drawView records the window size from which viewport and input coordinates are worked out, so
 * input is placed by the last frame drawn. The view is held weakly and looked up at each use; once
 * it is gone, input methods return false.
 */
#include "Graphics/GUI/DHNoesis/ViewInterface.h"

#include "Graphics/GUI/DHNoesis/Manager.h"

namespace Graphics::GUI::DHNoesis {

Util::ObjectRegistry* currentRegistry = nullptr;

ViewInterface::ViewInterface(Manager* manager, std::string xamlPath) : manager(manager), viewName(std::move(xamlPath)) {}

ViewInterface::~ViewInterface() {
    if (registered && manager)
        manager->removeInterface(*this);
}

Xaml::FrameworkElement* ViewInterface::createPage(const std::string& typeName, Xaml::ComponentFactory factory,
                                                  Util::ObjectRegistry& registry, std::mutex& classLock) {
    // Held until the type name is unregistered, so pages made under the same lock cannot replace
    // each other's factory halfway.
    std::lock_guard lock(classLock);
    // Set before createView, as page constructors read it while the view is being built.
    currentRegistry = &registry;
    Xaml::RegisterComponent(typeName, std::move(factory));
    ViewHandle handle = manager->createView(viewName);
    Xaml::UnregisterComponent(typeName);
    view = handle;
    // Joined even when the page did not load; the null result is the caller's only sign of that.
    manager->addInterface(*this);
    registered = true;
    return handle && *handle ? (*handle)->GetContent() : nullptr;
}

Xaml::View* ViewInterface::liveView() const {
    auto held = view.lock();
    return held ? held->GetPtr() : nullptr;
}

// The first size applies at once, since the countdown starts at 0. If the window then goes from
// 800x600 to 1000x700, the first frame only notes the new size, the next 15 count down to 0 and
// the 17th applies it.
std::optional<glm::ivec2> ViewInterface::settle(glm::ivec2 size) {
    std::optional<glm::ivec2> apply;
    if (size != appliedSize) {
        if (resizeCountdown < 1) {
            apply = size;
            appliedSize = size;
            resizeCountdown = settleFrames;
        } else if (size == previousWindowSize) {
            --resizeCountdown;
        }
    }
    previousWindowSize = size;
    return apply;
}

glm::ivec2 ViewInterface::viewportSize() const {
    return {static_cast<int>(windowSize.x * relativeSize.x + absoluteSize.x),
            static_cast<int>(windowSize.y * relativeSize.y + absoluteSize.y)};
}

glm::ivec2 ViewInterface::viewportOffset() const {
    return {static_cast<int>(windowSize.x * relativePosition.x + absolutePosition.x),
            static_cast<int>(windowSize.y * relativePosition.y + absolutePosition.y)};
}

glm::ivec2 ViewInterface::toView(glm::ivec2 position) const { return position - viewportOffset(); }

void ViewInterface::drawView(glm::ivec2 size) {
    windowSize = size;
    auto held = view.lock();
    if (!held || !*held || !visible)
        return;
    Xaml::View& page = **held;
    if (auto apply = settle(size))
        page.SetSize(static_cast<uint32_t>(apply->x), static_cast<uint32_t>(apply->y));
    if (!manager)
        return;
    manager->renderView(page, viewportSize(), viewportOffset(), windowSize);
    // Drawn over the pages drawn before it this frame, so a click where they
    // overlap is this page's: a panel's button over a toolbar's takes it.
    if (registered)
        manager->offerFirst(*this);
}

Xaml::MouseButton ViewInterface::viewButton(const Kit::MouseEvent& event) {
    if (event.isMiddle() || event.isMiddleDown())
        return Xaml::MouseButton::Middle;
    if (event.isRight() || event.isRightDown())
        return Xaml::MouseButton::Right;
    return Xaml::MouseButton::Left;
}

int ViewInterface::wheelRotation(const Kit::MouseEvent& event) {
    // Multiplied before the cast, so half a step still turns the page by 20.
    return static_cast<int>(event.getWheelIncrement() * wheelRotationPerStep);
}

bool ViewInterface::keyDown(int key) {
    Xaml::View* page = liveView();
    return page && page->KeyDown(static_cast<Xaml::Key>(key));
}

bool ViewInterface::keyUp(int key) {
    Xaml::View* page = liveView();
    return page && page->KeyUp(static_cast<Xaml::Key>(key));
}

bool ViewInterface::character(uint32_t c) {
    Xaml::View* page = liveView();
    return page && page->Char(c);
}

bool ViewInterface::mouseMove(Kit::MouseEvent& event) {
    Xaml::View* page = liveView();
    const glm::ivec2 at = toView(event.getPos());
    return page && page->MouseMove(at.x, at.y);
}

bool ViewInterface::mouseDown(Kit::MouseEvent& event) {
    Xaml::View* page = liveView();
    const glm::ivec2 at = toView(event.getPos());
    return page && page->MouseButtonDown(at.x, at.y, viewButton(event));
}

bool ViewInterface::mouseUp(Kit::MouseEvent& event) {
    Xaml::View* page = liveView();
    const glm::ivec2 at = toView(event.getPos());
    return page && page->MouseButtonUp(at.x, at.y, viewButton(event));
}

bool ViewInterface::mouseWheel(Kit::MouseEvent& event) {
    Xaml::View* page = liveView();
    const glm::ivec2 at = toView(event.getPos());
    return page && page->MouseWheel(at.x, at.y, wheelRotation(event));
}

} // namespace Graphics::GUI::DHNoesis
