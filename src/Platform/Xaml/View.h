#pragma once

#include "Platform/Xaml/FrameworkElement.h"
#include "Platform/Xaml/Key.h"

#include <cstdint>
#include <memory>

namespace Xaml {

class ViewRenderer;

// Render flags a view may be given (kept for the renderer to read).
enum RenderFlags : uint32_t { RenderFlags_PPAA = 16, RenderFlags_LCD = 32 };

// A page on screen: its size and scale, its clock, the input it takes and
// the renderer that draws it. Every input call returns whether the page took
// the event; a pointer over nothing the page paints is not taken.
class View : public BaseObject {
public:
    explicit View(Ptr<FrameworkElement> content);
    ~View() override;

    FrameworkElement* GetContent() const { return content.GetPtr(); }

    void SetSize(uint32_t width, uint32_t height);
    uint32_t GetWidth() const { return width; }
    uint32_t GetHeight() const { return height; }
    // Layout units per pixel: a scale of 2 draws everything twice as large.
    void SetScale(float scale);
    float GetScale() const { return scale; }
    void SetFlags(uint32_t value) { flags = value; }
    uint32_t GetFlags() const { return flags; }

    // Advances the view's clock (seconds) and lays the page out.
    bool Update(double time);
    double GetTime() const { return time; }

    bool MouseMove(int x, int y);
    bool MouseButtonDown(int x, int y, MouseButton button);
    bool MouseButtonUp(int x, int y, MouseButton button);
    bool MouseWheel(int x, int y, int wheelRotation);
    bool KeyDown(Key key);
    bool KeyUp(Key key);
    bool Char(uint32_t character);

    ViewRenderer* GetRenderer() const { return renderer.get(); }

private:
    Point toLayout(int x, int y) const;
    UIElement* target(Point position);
    UIElement* keyTarget() const;
    void updateHover(UIElement* over, Point position);
    bool mouseButton(int x, int y, MouseButton button, bool down);

    Ptr<FrameworkElement> content;
    uint32_t width = 0, height = 0;
    float scale = 1.0f;
    uint32_t flags = 0;
    double time = 0;
    Ptr<UIElement> hovered;
    std::unique_ptr<ViewRenderer> renderer;
};

} // namespace Xaml
