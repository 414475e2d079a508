/*
 * Binds the page's named elements to the collision sandbox and to the page's data. The constructor
 * only subscribes to the initialised event; once that arrives, the preview texture and data
 * context are set and the pointer and button handlers are hooked. The pointer handlers share the
 * held button: a press sets it, moves read it to choose between drag, turn and hover, and the
 * matching release clears it. The per-frame update then polls the sandbox and the data and pushes
 * their state to the elements.
 */
#include "Games/Components/Sandbox/GUIView.h"

#include "Games/Components/GameUI/ViewFunctions.h"
#include "Games/Components/Sandbox/Collision/Component.h"
#include "Graphics/GUI/DHNoesis/ViewInterface.h"
#include "Platform/Xaml/RoutedEvent.h"
#include "Util/Assert.h"

#include <fmt/format.h>

#include <functional>

namespace Games::Components::Sandbox {

XAML_IMPLEMENT_TYPE(GUIView, "Page.Sandbox", &Xaml::Page::StaticGetClassType())

GUIView::GUIView()
    : registry(*Graphics::GUI::DHNoesis::currentRegistry), collision(registry.get<Collision::Component>()),
      data(Xaml::MakePtr<GUIData>(registry)) {
    GameUI::consumeMouseEvents(this);
    // The sender test limits setup to the page's own event, so one reporting another sender cannot
    // hook the handlers a second time.
    AddHandler(InitializedEvent, [this](Xaml::BaseObject* sender, const Xaml::RoutedEventArgs&) {
        if (sender == this)
            initialise();
    });
}

void GUIView::initialise() {
    data->setCollisionRender(collision.getRenderTexture());
    SetDataContext(data.GetPtr());
    hookPreview();
    hookButtons();
}

// The cast is unchecked, so only mouse events may come here. The fraction is cut after subtracting
// the corner: a pointer at 130.7 over bounds starting at 100 gives 30. While the pointer is
// captured the result can be negative or beyond the preview's size.
glm::ivec2 GUIView::previewPosition(const Xaml::RoutedEventArgs& args) const {
    const auto& mouse = static_cast<const Xaml::MouseEventArgs&>(args);
    const Xaml::Rect bounds = collisionRender->GetViewBounds();
    return {int(mouse.position.x - bounds.x), int(mouse.position.y - bounds.y)};
}

// The preview takes the pointer as the land does in play: the left button
// moves a handle it lands on and pans the view otherwise, the middle button
// turns it and the wheel zooms toward the pointer. A held button keeps the
// pointer until it is let go, even off the preview.
void GUIView::hookPreview() {
    renderContainer = FindName<Xaml::FrameworkElement>("CollisionRenderContainer");
    DH_ASSERT(renderContainer != nullptr, "CollisionRenderContainer not found");
    collisionRender = FindName<Xaml::FrameworkElement>("CollisionRender");
    DH_ASSERT(collisionRender != nullptr, "CollisionRender not found");
    // Without the preview there is nothing to hook. The container may still be null past this
    // point, which is why update tests it before use.
    if (!collisionRender)
        return;
    collisionRender->AddHandler(MouseDownEvent, [this](Xaml::BaseObject*, const Xaml::RoutedEventArgs& args) {
        pressPreview(static_cast<const Xaml::MouseButtonEventArgs&>(args));
    });
    collisionRender->AddHandler(MouseMoveEvent, [this](Xaml::BaseObject*, const Xaml::RoutedEventArgs& args) {
        const glm::ivec2 at = previewPosition(args);
        // An empty held compares unequal to both buttons, so a move with nothing pressed falls
        // through to hover.
        if (held == Xaml::MouseButton::Left)
            collision.drag(at);
        else if (held == Xaml::MouseButton::Middle)
            collision.turn(at);
        else
            collision.hover(at);
    });
    collisionRender->AddHandler(MouseUpEvent, [this](Xaml::BaseObject*, const Xaml::RoutedEventArgs& args) {
        // Letting go of another button during a drag changes nothing: capture ends only with the
        // button that is held.
        if (!held || static_cast<const Xaml::MouseButtonEventArgs&>(args).button != *held)
            return;
        held.reset();
        collisionRender->ReleaseMouseCapture();
    });
    collisionRender->AddHandler(MouseWheelEvent, [this](Xaml::BaseObject*, const Xaml::RoutedEventArgs& args) {
        const auto& wheel = static_cast<const Xaml::MouseWheelEventArgs&>(args);
        // Both counts become floats before the division, so half a wheel step zooms by 0.5 instead
        // of being cut to 0.
        collision.zoom(previewPosition(args),
                       float(wheel.wheelRotation) / float(Graphics::GUI::DHNoesis::ViewInterface::wheelRotationPerStep));
        args.handled = true;
    });
}

void GUIView::pressPreview(const Xaml::MouseButtonEventArgs& press) {
    if (press.button == Xaml::MouseButton::Right)
        return;
    // A release the window never saw (let go outside it) ends with the next press.
    held = press.button;
    collisionRender->CaptureMouse();
    if (press.button == Xaml::MouseButton::Left)
        collision.pick(previewPosition(press));
    else
        collision.hover(previewPosition(press));
    press.handled = true;
}

void GUIView::hookButtons() {
    struct Hook {
        const char* name;
        const char* missing;
        std::function<void()> click;
    };
    // The table lives only for this call, so each handler below takes its own copy of the click
    // function.
    const Hook hooks[] = {
        {"CollisionStart", "CollisionStart button not found", [this] { collision.start(); }},
        {"CollisionPause", "CollisionPause button not found", [this] { collision.pause(); }},
        {"CollisionReset", "CollisionReset button not found", [this] { collision.reset(); }},
        {"CollisionStartGame", "CollisionStartGame button not found", [this] { startGameClicked.emit(true); }},
        {"BackButton", "BackButton not found", [this] { backClicked.emit(true); }},
    };
    for (const Hook& hook : hooks) {
        auto* button = FindName<Xaml::ButtonBase>(hook.name);
        DH_ASSERT(button != nullptr, hook.missing);
        if (button)
            button->AddHandler(Xaml::ButtonBase::ClickEvent,
                               [click = hook.click](Xaml::BaseObject*, const Xaml::RoutedEventArgs&) { click(); });
    }
}

void GUIView::update(const Simulation::Data::TimeElapsed&) {
    CollisionGUIData& buttons = *data->getCollision();
    buttons.setStartEnabled(!collision.isRunning());
    buttons.setPauseEnabled(collision.isRunning());
    if (renderContainer) {
        const glm::ivec2 size{int(renderContainer->GetActualWidth()), int(renderContainer->GetActualHeight())};
        // Sizes are compared in whole units, so a change from 800.2 to 800.6 resizes nothing. The
        // texture is fetched again after a resize so that the page shows the one the sandbox has
        // now.
        if (size != containerSize) {
            containerSize = size;
            collision.resize(size);
            data->setCollisionRender(collision.getRenderTexture());
        }
    }
    // Panels the page does not name are skipped. A selected tab outside 0 to 3 matches no panel
    // and collapses them all.
    for (int tab = 0; tab < tabCount; ++tab)
        if (auto* panel = FindName<Xaml::UIElement>(fmt::format("Tab{}", tab)))
            panel->SetVisibility(tab == data->getSelectedTab() ? Xaml::Visibility::Visible
                                                               : Xaml::Visibility::Collapsed);
}

} // namespace Games::Components::Sandbox
