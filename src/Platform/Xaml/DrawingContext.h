#pragma once

#include "Platform/Xaml/Geometry.h"
#include "Platform/Xaml/Media.h"
#include "Platform/Xaml/Text.h"
#include "Platform/Xaml/Transform.h"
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
    // Kind Image: the part of the image drawn, in its pixels; empty is all of it.
    Rect source;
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
    // Drawn through this map of view units (an element's render transform);
    // a transformed command is not cut by a clip.
    bool transformed = false;
    Matrix2D transform;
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
    // Everything drawn until PopTransform goes through the map, given in the
    // current local units (from the current origin).
    void PushTransform(const Matrix2D& local);
    void PopTransform();

    void FillRectangle(Rect rect, Color color);
    // A frame of the given thickness inside the rectangle.
    void DrawFrame(Rect rect, const Thickness& thickness, Color color);
    // Corner radii in the order top left, top right, bottom right, bottom left
    // (a Thickness's left, top, right, bottom). A frame takes its width from
    // the thickness's left.
    void FillRoundedRectangle(Rect rect, const Thickness& radii, Color color);
    void DrawRoundedFrame(Rect rect, float thickness, const Thickness& radii, Color color);
    void DrawImage(Rect rect, const Ptr<ImageSource>& image, Rect source = {});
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
    std::vector<Matrix2D> transforms;
};

} // namespace Xaml
