/*
 * Records a view's visible elements as draw commands and passes them to a shared RenderDevice.
 * UpdateRenderTree rebuilds the list, then RenderOffscreen prepares the effect pictures and Render
 * draws, in that order and from the same list. Without a device the two drawing calls do nothing,
 * while recording still works.
 */
#include "Platform/Xaml/Render/ViewRenderer.h"

#include "Platform/Xaml/Render/RenderDevice.h"
#include "Platform/Xaml/Popup.h"
#include "Platform/Xaml/ShaderEffect.h"
#include "Platform/Xaml/Transform.h"
#include "Platform/Xaml/View.h"

namespace Xaml {

ViewRenderer::ViewRenderer(View& view) : view(view) {}
ViewRenderer::~ViewRenderer() { Shutdown(); }

// Leaves the old device first, so the pictures it keeps for this tree are freed.
void ViewRenderer::Init(RenderDevice* value) {
    Shutdown();
    device = Ptr<RenderDevice>(value);
}

// The device knows the tree by address, so its pictures must go before the tree does. Calling this
// again is harmless.
void ViewRenderer::Shutdown() {
    if (device)
        device->ForgetPictures(tree);
    device.Reset();
}

// A hidden or fully clear element returns before anything is pushed, which drops its whole subtree
// and keeps the stacks balanced. Pops mirror the pushes in reverse.
void ViewRenderer::record(UIElement& element) {
    if (element.GetVisibility() != Visibility::Visible)
        return;
    const float opacity = element.Get<float>(UIElement::OpacityProperty());
    if (opacity <= 0)
        return;
    tree.PushOffset(element.GetVisualOffset());
    tree.PushOpacity(opacity);
    auto* transform = dynamic_cast<Transform*>(asObject(element.GetValue(UIElement::RenderTransformProperty())));
    if (transform)
        tree.PushTransform(transform->GetMatrix());
    auto* effect = dynamic_cast<ShaderEffect*>(asObject(element.GetValue(UIElement::EffectProperty())));
    if (effect)
        tree.BeginEffect(Ptr<ShaderEffect>(effect), {0, 0, element.GetRenderSize().width, element.GetRenderSize().height});
    // Drawn before the clip is pushed: the clip cuts the children, not the element itself.
    element.Render(tree);
    const bool clips = element.ClipsChildren();
    if (clips)
        tree.PushClip({0, 0, element.GetRenderSize().width, element.GetRenderSize().height});
    const bool scaled = element.GetChildScale() != 1;
    if (scaled)
        tree.PushScale(element.GetChildScale());
    for (int i = 0; i < element.GetVisualChildrenCount(); ++i) {
        UIElement& child = *element.GetVisualChild(i);
        // Set aside to be recorded after the main content, and so on top of it.
        if (Popup::Is(child))
            popups.push_back(&child);
        else
            record(child);
    }
    if (scaled)
        tree.PopScale();
    if (clips)
        tree.PopClip();
    if (effect)
        tree.EndEffect();
    if (transform)
        tree.PopTransform();
    tree.PopOpacity();
    tree.PopOffset();
}

// Rebuilds the offset, opacity, transform and scale of the ancestors from the root down, as record
// had them. Their clips and effects are left out, so a popup can reach beyond its owner.
void ViewRenderer::recordPopup(UIElement& popup) {
    std::vector<UIElement*> ancestors;
    for (UIElement* element = popup.GetParent(); element; element = element->GetParent())
        ancestors.push_back(element);
    std::vector<bool> transformed;
    for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it) {
        UIElement& ancestor = **it;
        const float opacity = ancestor.Get<float>(UIElement::OpacityProperty());
        if (ancestor.GetVisibility() != Visibility::Visible || opacity <= 0)
            break;
        tree.PushOffset(ancestor.GetVisualOffset());
        tree.PushOpacity(opacity);
        auto* transform = dynamic_cast<Transform*>(asObject(ancestor.GetValue(UIElement::RenderTransformProperty())));
        if (transform)
            tree.PushTransform(transform->GetMatrix());
        tree.PushScale(ancestor.GetChildScale());
        transformed.push_back(transform != nullptr);
    }
    // A hidden ancestor ends the loop early, the counts differ and the popup is not recorded. Only
    // what was pushed is undone below.
    if (transformed.size() == ancestors.size())
        record(popup);
    for (auto it = transformed.rbegin(); it != transformed.rend(); ++it) {
        tree.PopScale();
        if (*it)
            tree.PopTransform();
        tree.PopOpacity();
        tree.PopOffset();
    }
}

// Returns whether there is anything to draw. The popup loop goes by index because recording a
// popup can append to the list and move its storage.
bool ViewRenderer::UpdateRenderTree() {
    tree.Clear();
    popups.clear();
    if (FrameworkElement* content = view.GetContent())
        record(*content);
    // A popup inside a popup joins the list as its owner is drawn.
    for (size_t i = 0; i < popups.size(); ++i)
        recordPopup(*popups[i]);
    popups.clear();
    return !tree.GetCommands().empty();
}

void ViewRenderer::RenderOffscreen() {
    if (device)
        device->RenderOffscreen(tree, view.GetScale());
}

void ViewRenderer::Render(bool flipY, bool clear) {
    if (device)
        device->Render(tree, view.GetScale(), flipY, clear);
}

} // namespace Xaml
