#pragma once

#include "Platform/Xaml/BaseObject.h"
#include "Platform/Xaml/DrawingContext.h"

#include <vector>

namespace Xaml {

class RenderDevice;
class UIElement;
class View;

// Draws one view with a render device: the render tree is rebuilt from the
// page, effects are drawn offscreen, then everything goes into the bound
// framebuffer and viewport. GL state it touches is put back afterwards.
class ViewRenderer {
public:
    explicit ViewRenderer(View& view);
    ~ViewRenderer();
    ViewRenderer(const ViewRenderer&) = delete;
    ViewRenderer& operator=(const ViewRenderer&) = delete;

    void Init(RenderDevice* device);
    void Shutdown();
    // Walks the page and records what to draw; returns whether there is anything.
    bool UpdateRenderTree();
    void RenderOffscreen();
    void Render(bool flipY = false, bool clear = false);

    const DrawingContext& GetRenderTree() const { return tree; }

private:
    void record(UIElement& element);
    // A popup after the page, under its ancestors' offsets and scales alone.
    void recordPopup(UIElement& popup);

    View& view;
    Ptr<RenderDevice> device;
    DrawingContext tree;
    // Popups met while recording, drawn once the page is.
    std::vector<UIElement*> popups;
};

} // namespace Xaml
