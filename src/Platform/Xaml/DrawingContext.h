#pragma once

#include "Platform/Xaml/Geometry.h"
#include "Platform/Xaml/Media.h"
#include "Platform/Xaml/Text.h"
#include "Platform/Xaml/Value.h"

#include <vector>

namespace Xaml {

class ShaderEffect;

// One thing to draw, in view units, in drawing order.
struct DrawCommand {
    enum class Kind { Rectangle, Image, Text, BeginEffect, EndEffect, Triangles };
    Kind kind = Kind::Rectangle;
    Rect rect;
    Color color;
    Ptr<ImageSource> image;
    TextLayout text;
    Point origin;
    Color strokeColor;
    float strokeThickness = 0;
    Ptr<ShaderEffect> effect;
    // Text drawn larger or smaller by an enclosing scale (a Viewbox).
    float scale = 1;
    // Kind Triangles: corners of filled triangles, three by three (view units).
    std::vector<Point> triangles;
    // Drawing stays inside this rectangle (view units) when there is one.
    bool clipped = false;
    Rect clip;
};

// What elements draw into; the renderer turns it into GL calls.
class DrawingContext {
public:
    void PushOffset(Point offset);
    void PopOffset();
    // Everything drawn until PopScale is scaled about the current origin.
    void PushScale(float scale);
    void PopScale();
    void PushOpacity(float opacity);
    void PopOpacity();
    // Everything drawn until PopClip stays inside the rectangle (and any outer one).
    void PushClip(Rect rect);
    void PopClip();

    void FillRectangle(Rect rect, Color color);
    // A frame of the given thickness inside the rectangle.
    void DrawFrame(Rect rect, const Thickness& thickness, Color color);
    // Corner radii in the order top left, top right, bottom right, bottom left
    // (a Thickness's left, top, right, bottom). A frame takes its width from
    // the thickness's left.
    void FillRoundedRectangle(Rect rect, const Thickness& radii, Color color);
    void DrawRoundedFrame(Rect rect, float thickness, const Thickness& radii, Color color);
    void DrawImage(Rect rect, const Ptr<ImageSource>& image);
    void DrawText(const TextLayout& layout, Point origin, Color color, Color strokeColor, float strokeThickness);
    // Everything drawn until EndEffect is drawn through the effect.
    void BeginEffect(const Ptr<ShaderEffect>& effect, Rect bounds);
    void EndEffect();

    const std::vector<DrawCommand>& GetCommands() const { return commands; }
    void Clear();

private:
    Rect place(Rect rect) const;
    Color fade(Color color) const;
    void stamp(DrawCommand& command) const;
    Point placePoint(Point point) const;

    std::vector<DrawCommand> commands;
    std::vector<Point> offsets{{0, 0}};
    std::vector<float> scales{1.0f};
    std::vector<float> opacities{1.0f};
    std::vector<Rect> clips;
};

} // namespace Xaml
