#include "Platform/Xaml/Render/ViewRenderer.h"

#include "Platform/Xaml/Render/RenderDevice.h"
#include "Platform/Xaml/ShaderEffect.h"
#include "Platform/Xaml/View.h"

namespace Xaml {

ViewRenderer::ViewRenderer(View& view) : view(view) {}
ViewRenderer::~ViewRenderer() = default;

void ViewRenderer::Init(RenderDevice* value) { device = Ptr<RenderDevice>(value); }
void ViewRenderer::Shutdown() { device.Reset(); }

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
    element.Render(tree);
    const bool clips = element.ClipsChildren();
    if (clips)
        tree.PushClip({0, 0, element.GetRenderSize().width, element.GetRenderSize().height});
    const bool scaled = element.GetChildScale() != 1;
    if (scaled)
        tree.PushScale(element.GetChildScale());
    for (int i = 0; i < element.GetVisualChildrenCount(); ++i)
        record(*element.GetVisualChild(i));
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

bool ViewRenderer::UpdateRenderTree() {
    tree.Clear();
    if (FrameworkElement* content = view.GetContent())
        record(*content);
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
