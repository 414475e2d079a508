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

glm::ivec2 GUIView::previewPosition(const Xaml::RoutedEventArgs& args) const {
    const auto& mouse = static_cast<const Xaml::MouseEventArgs&>(args);
    const Xaml::Rect bounds = collisionRender->GetViewBounds();
    return {int(mouse.position.x - bounds.x), int(mouse.position.y - bounds.y)};
}

void GUIView::hookPreview() {
    renderContainer = FindName<Xaml::FrameworkElement>("CollisionRenderContainer");
    DH_ASSERT(renderContainer != nullptr, "CollisionRenderContainer not found");
    collisionRender = FindName<Xaml::FrameworkElement>("CollisionRender");
    DH_ASSERT(collisionRender != nullptr, "CollisionRender not found");
    if (!collisionRender)
        return;
    collisionRender->AddHandler(MouseLeftButtonDownEvent, [this](Xaml::BaseObject*, const Xaml::RoutedEventArgs& args) {
        dragging = true;
        collisionRender->CaptureMouse();
        collision.pick(previewPosition(args));
        args.handled = true;
    });
    collisionRender->AddHandler(MouseMoveEvent, [this](Xaml::BaseObject*, const Xaml::RoutedEventArgs& args) {
        if (dragging)
            collision.drag(previewPosition(args));
    });
    collisionRender->AddHandler(MouseLeftButtonUpEvent, [this](Xaml::BaseObject*, const Xaml::RoutedEventArgs&) {
        dragging = false;
        collisionRender->ReleaseMouseCapture();
    });
}

void GUIView::hookButtons() {
    struct Hook {
        const char* name;
        const char* missing;
        std::function<void()> click;
    };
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
        if (size != containerSize) {
            containerSize = size;
            collision.resize(size);
            data->setCollisionRender(collision.getRenderTexture());
        }
    }
    for (int tab = 0; tab < tabCount; ++tab)
        if (auto* panel = FindName<Xaml::UIElement>(fmt::format("Tab{}", tab)))
            panel->SetVisibility(tab == data->getSelectedTab() ? Xaml::Visibility::Visible
                                                               : Xaml::Visibility::Collapsed);
}

} // namespace Games::Components::Sandbox
