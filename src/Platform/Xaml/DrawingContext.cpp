#include "Platform/Xaml/DrawingContext.h"

#include "Platform/Xaml/ShaderEffect.h"

#include <algorithm>

namespace Xaml {

void DrawingContext::PushOffset(Point offset) { offsets.push_back({offsets.back().x + offset.x, offsets.back().y + offset.y}); }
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
    Rect placed = place(rect);
    if (!clips.empty()) {
        const Rect& outer = clips.back();
        const float x0 = std::max(placed.x, outer.x), y0 = std::max(placed.y, outer.y);
        const float x1 = std::min(placed.x + placed.width, outer.x + outer.width);
        const float y1 = std::min(placed.y + placed.height, outer.y + outer.height);
        placed = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    clips.push_back(placed);
}

void DrawingContext::PopClip() {
    if (!clips.empty())
        clips.pop_back();
}

void DrawingContext::stamp(DrawCommand& command) const {
    if (clips.empty())
        return;
    command.clipped = true;
    command.clip = clips.back();
}

Rect DrawingContext::place(Rect rect) const {
    return {rect.x + offsets.back().x, rect.y + offsets.back().y, rect.width, rect.height};
}

Color DrawingContext::fade(Color color) const { return {color.r, color.g, color.b, color.a * opacities.back()}; }

void DrawingContext::FillRectangle(Rect rect, Color color) {
    if (rect.width <= 0 || rect.height <= 0 || color.a <= 0)
        return;
    DrawCommand command;
    command.rect = place(rect);
    command.color = fade(color);
    stamp(command);
    commands.push_back(std::move(command));
}

void DrawingContext::DrawFrame(Rect rect, const Thickness& t, Color color) {
    FillRectangle({rect.x, rect.y, rect.width, t.top}, color);
    FillRectangle({rect.x, rect.y + rect.height - t.bottom, rect.width, t.bottom}, color);
    FillRectangle({rect.x, rect.y + t.top, t.left, rect.height - t.height()}, color);
    FillRectangle({rect.x + rect.width - t.right, rect.y + t.top, t.right, rect.height - t.height()}, color);
}

void DrawingContext::DrawImage(Rect rect, const Ptr<ImageSource>& image) {
    if (!image || rect.width <= 0 || rect.height <= 0)
        return;
    DrawCommand command;
    command.kind = DrawCommand::Kind::Image;
    command.rect = place(rect);
    command.color = fade({1, 1, 1, 1});
    command.image = image;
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
    command.origin = {origin.x + offsets.back().x, origin.y + offsets.back().y};
    command.color = fade(color);
    command.strokeColor = fade(strokeColor);
    command.strokeThickness = strokeThickness;
    stamp(command);
    commands.push_back(std::move(command));
}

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
    offsets = {{0, 0}};
    opacities = {1.0f};
    clips.clear();
}

} // namespace Xaml
