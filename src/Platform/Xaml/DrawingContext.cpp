/*
 * Records drawing calls as a list of commands in view units and draws nothing itself. Stacks of
 * offsets, scales, opacities, clips and transforms hold the current state; a push combines its
 * value with the one on top, so the top entry alone is enough to place the next command, and a pop
 * brings back the outer state. Shapes, images and text skip empty input, then place their
 * geometry, fade their colour and take the clip and transform through stamp. Pushes and pops must
 * be paired by the caller, and Clear returns to the starting state.
 */
#include "Platform/Xaml/DrawingContext.h"

#include "Platform/Xaml/ShaderEffect.h"

#include <algorithm>
#include <cmath>

namespace Xaml {

void DrawingContext::PushOffset(Point offset) {
    // The offset is in local units, so the current scale applies to it: at scale 2 and offset (10,
    // 10), pushing (5, 0) gives (20, 10).
    offsets.push_back({offsets.back().x + offset.x * scales.back(), offsets.back().y + offset.y * scales.back()});
}
void DrawingContext::PushScale(float scale) {
    // Scales multiply, so 1.5 within 2 gives 3. The offset stays as it is, which makes local (0,
    // 0) the fixed point of the scaling.
    scales.push_back(scales.back() * scale);
    // A scale pairs with an offset level, so that PopOffset stays balanced.
    offsets.push_back(offsets.back());
}
void DrawingContext::PopScale() {
    // The base entry stays even after a surplus pop, because the pushes and place read back()
    // without a check. Offsets and opacities keep theirs for the same reason.
    if (scales.size() > 1)
        scales.pop_back();
    PopOffset();
}
void DrawingContext::PopOffset() {
    if (offsets.size() > 1)
        offsets.pop_back();
}
void DrawingContext::PushOpacity(float opacity) { opacities.push_back(opacities.back() * opacity); }
void DrawingContext::PopOpacity() {
    if (opacities.size() > 1)
        opacities.pop_back();
}

void DrawingContext::PushClip(Rect rect) {
    // Clips are kept in view units and go through scale and offset, not through the transforms.
    Rect placed = place(rect);
    if (!clips.empty()) {
        const Rect& outer = clips.back();
        const float x0 = std::max(placed.x, outer.x), y0 = std::max(placed.y, outer.y);
        const float x1 = std::min(placed.x + placed.width, outer.x + outer.width);
        const float y1 = std::min(placed.y + placed.height, outer.y + outer.height);
        // A clip can only shrink the one around it: an outer span of 0 to 100 and an inner one of
        // 80 to 130 leave 80 with width 20. Spans that do not meet give width 0, never a negative
        // one.
        placed = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    clips.push_back(placed);
}

void DrawingContext::PopClip() {
    if (!clips.empty())
        clips.pop_back();
}

void DrawingContext::PushTransform(const Matrix2D& local) {
    // From local units to view units and back around the local map.
    const float k = scales.back();
    const Point o = offsets.back();
    const Matrix2D toView{k, 0, 0, k, o.x, o.y};
    const Matrix2D fromView{1 / k, 0, 0, 1 / k, -o.x / k, -o.y / k};
    // Commands hold view units but the map is given in local ones, so a point goes back to local,
    // through the map and out again. At scale 2 and offset (10, 0), a local shift by 3 takes view
    // x 14 to local 2, then 5, then view 20, a move of 6.
    const Matrix2D view = Matrix2D::Compose(toView, Matrix2D::Compose(local, fromView));
    // The inner map applies first and the outer one after it. The scale and offset are fixed into
    // the matrix here, so later pushes do not alter it.
    transforms.push_back(transforms.empty() ? view : Matrix2D::Compose(transforms.back(), view));
}

void DrawingContext::PopTransform() {
    if (!transforms.empty())
        transforms.pop_back();
}

// Copies the state as it is now, so later pushes and pops leave recorded commands alone.
void DrawingContext::stamp(DrawCommand& command) const {
    if (!transforms.empty() && !transforms.back().IsIdentity()) {
        command.transformed = true;
        command.transform = transforms.back();
    }
    if (clips.empty())
        return;
    command.clipped = true;
    command.clip = clips.back();
}

Rect DrawingContext::place(Rect rect) const {
    const float k = scales.back();
    return {rect.x * k + offsets.back().x, rect.y * k + offsets.back().y, rect.width * k, rect.height * k};
}

Point DrawingContext::placePoint(Point point) const {
    return {point.x * scales.back() + offsets.back().x, point.y * scales.back() + offsets.back().y};
}

namespace {

// The outline of a rounded rectangle, clockwise from the top left corner,
// each corner an arc of the same number of points (so outlines pair up).
std::vector<Point> roundedOutline(Rect r, const Thickness& radii) {
    constexpr int steps = 8;
    // Half the shorter side is the most a radius can be before neighbouring arcs overlap: a 100 by
    // 20 rectangle with radius 30 gets 10. The size must not be negative, since std::clamp is
    // undefined when its upper bound is below its lower one.
    const float limit = std::min(r.width, r.height) / 2;
    // The four sides of the Thickness serve as corner radii: left is top left, top is top right,
    // right is bottom right and bottom is bottom left.
    const float corner[4] = {std::clamp(radii.left, 0.0f, limit), std::clamp(radii.top, 0.0f, limit),
                             std::clamp(radii.right, 0.0f, limit), std::clamp(radii.bottom, 0.0f, limit)};
    const Point centre[4] = {{r.x + corner[0], r.y + corner[0]},
                             {r.x + r.width - corner[1], r.y + corner[1]},
                             {r.x + r.width - corner[2], r.y + r.height - corner[2]},
                             {r.x + corner[3], r.y + r.height - corner[3]}};
    std::vector<Point> points;
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i <= steps; ++i) {
            // With y pointing down, angles grow clockwise. Corner 0 runs from pi (left) to 1.5 pi
            // (up), corner 1 from there to 2 pi (right), and so on round.
            const float angle = static_cast<float>(M_PI) * (1.0f + 0.5f * c + 0.5f * i / steps);
            points.push_back({centre[c].x + corner[c] * std::cos(angle), centre[c].y + corner[c] * std::sin(angle)});
        }
    return points;
}

} // namespace

void DrawingContext::FillRoundedRectangle(Rect rect, const Thickness& radii, Color color) {
    if (rect.width <= 0 || rect.height <= 0 || color.a <= 0)
        return;
    if (radii.left <= 0 && radii.top <= 0 && radii.right <= 0 && radii.bottom <= 0) {
        FillRectangle(rect, color);
        return;
    }
    const auto outline = roundedOutline(rect, radii);
    const Point centre{rect.x + rect.width / 2, rect.y + rect.height / 2};
    DrawCommand command;
    command.kind = DrawCommand::Kind::Triangles;
    command.color = fade(color);
    command.rect = place(rect);
    // The shape is convex, so a fan of triangles from its centre covers it. The modulo joins the
    // last outline point to the first and closes the fan.
    for (size_t i = 0; i < outline.size(); ++i)
        command.triangles.insert(command.triangles.end(), {placePoint(centre), placePoint(outline[i]),
                                                           placePoint(outline[(i + 1) % outline.size()])});
    stamp(command);
    commands.push_back(std::move(command));
}

void DrawingContext::DrawRoundedFrame(Rect rect, float thickness, const Thickness& radii, Color color) {
    if (rect.width <= 0 || rect.height <= 0 || color.a <= 0 || thickness <= 0)
        return;
    const Rect inner{rect.x + thickness, rect.y + thickness, std::max(0.0f, rect.width - 2 * thickness),
                     std::max(0.0f, rect.height - 2 * thickness)};
    // Taking the thickness off each radius keeps the band even round the corners: radius 10 with
    // thickness 4 leaves 6. A radius below the thickness gives a square inner corner.
    const Thickness innerRadii(std::max(0.0f, radii.left - thickness), std::max(0.0f, radii.top - thickness),
                               std::max(0.0f, radii.right - thickness), std::max(0.0f, radii.bottom - thickness));
    const auto outer = roundedOutline(rect, radii), hole = roundedOutline(inner, innerRadii);
    DrawCommand command;
    command.kind = DrawCommand::Kind::Triangles;
    command.color = fade(color);
    command.rect = place(rect);
    for (size_t i = 0; i < outer.size(); ++i) {
        const size_t j = (i + 1) % outer.size();
        // Equal indices lie on the same corner at the same angle in both outlines, so a, b, d, c
        // bound one piece of the band, cut into two triangles along a to d.
        const Point a = placePoint(outer[i]), b = placePoint(outer[j]), c = placePoint(hole[i]), d = placePoint(hole[j]);
        command.triangles.insert(command.triangles.end(), {a, b, d, a, d, c});
    }
    stamp(command);
    commands.push_back(std::move(command));
}

Color DrawingContext::fade(Color color) const { return {color.r, color.g, color.b, color.a * opacities.back()}; }

void DrawingContext::FillRectangle(Rect rect, Color color) {
    if (rect.width <= 0 || rect.height <= 0 || color.a <= 0)
        return;
    // The kind is left at the default of DrawCommand, which serves for plain rectangles.
    DrawCommand command;
    command.rect = place(rect);
    command.color = fade(color);
    stamp(command);
    commands.push_back(std::move(command));
}

void DrawingContext::DrawFrame(Rect rect, const Thickness& t, Color color) {
    // Top and bottom take the full width and the sides only the height between them, so no corner
    // is painted twice, which would show with a translucent colour. FillRectangle drops a side of
    // zero thickness.
    FillRectangle({rect.x, rect.y, rect.width, t.top}, color);
    FillRectangle({rect.x, rect.y + rect.height - t.bottom, rect.width, t.bottom}, color);
    FillRectangle({rect.x, rect.y + t.top, t.left, rect.height - t.height()}, color);
    FillRectangle({rect.x + rect.width - t.right, rect.y + t.top, t.right, rect.height - t.height()}, color);
}

void DrawingContext::DrawImage(Rect rect, const Ptr<ImageSource>& image, Rect source) {
    if (!image || rect.width <= 0 || rect.height <= 0)
        return;
    DrawCommand command;
    command.kind = DrawCommand::Kind::Image;
    command.rect = place(rect);
    // White adds no tint, so this carries just the current opacity.
    command.color = fade({1, 1, 1, 1});
    command.image = image;
    command.source = source;
    stamp(command);
    commands.push_back(std::move(command));
}

void DrawingContext::DrawText(const TextLayout& layout, Point origin, Color color, Color strokeColor,
                              float strokeThickness) {
    if (!layout.font || layout.glyphs.empty())
        return;
    DrawCommand command;
    command.kind = DrawCommand::Kind::Text;
    command.text = layout;
    command.origin = placePoint(origin);
    // Only the origin is placed here; the layout and stroke thickness keep their own units, and
    // the scale travels with them.
    command.scale = scales.back();
    command.color = fade(color);
    command.strokeColor = fade(strokeColor);
    command.strokeThickness = strokeThickness;
    stamp(command);
    commands.push_back(std::move(command));
}

// Recorded even for empty bounds, unlike the shapes, so that each EndEffect still has its
// beginning. What lies between the two in the list belongs to the effect, so their order matters.
void DrawingContext::BeginEffect(const Ptr<ShaderEffect>& effect, Rect bounds) {
    DrawCommand command;
    command.kind = DrawCommand::Kind::BeginEffect;
    command.rect = place(bounds);
    command.color = fade({1, 1, 1, 1});
    command.effect = effect;
    stamp(command);
    commands.push_back(std::move(command));
}

void DrawingContext::EndEffect() {
    DrawCommand command;
    command.kind = DrawCommand::Kind::EndEffect;
    commands.push_back(std::move(command));
}

void DrawingContext::Clear() {
    commands.clear();
    // These three get their base entries back and are not just emptied, because the next push or
    // draw reads back() straight away.
    offsets = {{0, 0}};
    scales = {1.0f};
    opacities = {1.0f};
    clips.clear();
    transforms.clear();
}

} // namespace Xaml
