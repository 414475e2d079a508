/*
 * Measures, arranges and draws two elements, one for text and one for pictures. The text element
 * lays its text out while measuring and keeps the result, which arranging may redo for the final
 * width and aligns, and which hit testing and drawing then read. The picture element keeps no such
 * state: measuring and arranging both compute a size from the source, the part shown and the
 * stretch mode. Settings are read from dependency properties, each registered on the first call of
 * its accessor.
 */
#include "Platform/Xaml/TextBlock.h"

#include "Platform/Xaml/Controls.h"
#include "Platform/Xaml/DrawingContext.h"
#include "Platform/Xaml/Media.h"
#include "Platform/Xaml/Panels.h"

#include <cmath>

namespace Xaml {

XAML_IMPLEMENT_TYPE(TextBlock, "TextBlock", &FrameworkElement::StaticGetClassType())
XAML_IMPLEMENT_TYPE(Image, "Image", &FrameworkElement::StaticGetClassType())

const DependencyProperty& TextBlock::TextProperty() {
    // Runs once, on the first call, and adds the three properties that TextElement owns to this
    // type before Text is registered.
    static const auto& p = [] -> const DependencyProperty& {
        for (auto* text : {&TextElement::FontFamilyProperty(), &TextElement::FontSizeProperty(),
                           &TextElement::ForegroundProperty()})
            const_cast<TypeClass&>(StaticGetClassType()).AddDependencyProperty(text);
        return DependencyProperty::Register(StaticGetClassType(), "Text", ValueKind::String, {Value("")});
    }();
    return p;
}
const DependencyProperty& TextBlock::TextWrappingProperty() {
    // A name's place in the list is its number in TextWrapping, which format() reads back, so list
    // and enum must keep the same order. The other enum properties here follow the same rule.
    static const auto& p = DependencyProperty::Register(StaticGetClassType(), "TextWrapping", ValueKind::Enum, {Value(0)},
                                                        {"NoWrap", "Wrap", "WrapWithOverflow"});
    return p;
}
const DependencyProperty& TextBlock::TextAlignmentProperty() {
    static const auto& p = DependencyProperty::Register(StaticGetClassType(), "TextAlignment", ValueKind::Enum, {Value(0)},
                                                        {"Left", "Right", "Center", "Justify"});
    return p;
}
const DependencyProperty& TextBlock::TextTrimmingProperty() {
    static const auto& p = DependencyProperty::Register(StaticGetClassType(), "TextTrimming", ValueKind::Enum, {Value(0)},
                                                        {"None", "CharacterEllipsis"});
    return p;
}
const DependencyProperty& TextBlock::StrokeProperty() {
    static const auto& p = DependencyProperty::Register(StaticGetClassType(), "Stroke", ValueKind::Brush);
    return p;
}
const DependencyProperty& TextBlock::StrokeThicknessProperty() {
    static const auto& p =
        DependencyProperty::Register(StaticGetClassType(), "StrokeThickness", ValueKind::Double, {Value(0.0)});
    return p;
}
const DependencyProperty& TextBlock::CharacterSpacingProperty() {
    static const auto& p = DependencyProperty::Register(StaticGetClassType(), "CharacterSpacing", ValueKind::Int, {Value(0)});
    return p;
}
const DependencyProperty& TextBlock::PaddingProperty() {
    static const auto& p =
        DependencyProperty::Register(StaticGetClassType(), "Padding", ValueKind::Thickness, {Value(Thickness())});
    return p;
}

void TextBlock::SetFontSize(float size) { SetValue(TextElement::FontSizeProperty(), static_cast<double>(size)); }

void TextBlock::SetForeground(Color color) {
    SetValue(TextElement::ForegroundProperty(), Ptr<BaseObject>(new SolidColorBrush(color)));
}

// Gathers the properties into what LayoutText takes. The font size is held at 1 or more, so a zero
// or negative setting still gives a usable line height.
TextFormat TextBlock::format() const {
    TextFormat f;
    f.fontSize = std::max(1.0f, Get<float>(TextElement::FontSizeProperty()));
    f.characterSpacing = Get<int>(CharacterSpacingProperty());
    f.wrapping = Get<TextWrapping>(TextWrappingProperty());
    f.alignment = Get<TextAlignment>(TextAlignmentProperty());
    f.trimming = Get<TextTrimming>(TextTrimmingProperty());
    return f;
}

// Lays the text out in the width left inside the padding and keeps the layout for the later steps.
// Sizes are rounded up to whole pixels: an extent of 61.3 with 4 of padding on both sides asks for
// 70. An infinite width stays infinite here, so nothing wraps or trims. Without a font the layout
// is empty and only the padding is asked for.
Size TextBlock::MeasureOverride(Size available) {
    const Thickness padding = Get<Thickness>(PaddingProperty());
    Font* font = Fonts::Find(asString(GetValue(TextElement::FontFamilyProperty())));
    layout = LayoutText(GetText(), font, format(), available.width - padding.width());
    return {std::ceil(layout.extent.width) + padding.width(), std::ceil(layout.extent.height) + padding.height()};
}

Size TextBlock::ArrangeOverride(Size final) {
    const Thickness padding = Get<Thickness>(PaddingProperty());
    const TextFormat f = format();
    const bool fitted = f.wrapping != TextWrapping::NoWrap || f.trimming != TextTrimming::None;
    // Text that wraps or trims depends on the width, so it is laid out again when the final width
    // differs from the measured extent: with an extent of 80, a final width of 100 and 8 of
    // padding, it is redone for 92. Half a pixel of difference is let pass. The font found while
    // measuring is used again.
    if (fitted && std::fabs(final.width - padding.width() - layout.extent.width) > 0.5f)
        layout = LayoutText(GetText(), layout.font, f, final.width - padding.width());
    AlignText(layout, f.alignment, final.width - padding.width());
    return final;
}

// The point is not looked at. A block whose text is empty or all spaces has no glyphs and so is
// not hit.
bool TextBlock::HitTestCore(Point) const { return !layout.glyphs.empty(); }

void TextBlock::Render(DrawingContext& context) {
    Color color{0, 0, 0, 1}, stroke{0, 0, 0, 0};
    // A clear solid foreground is a clear text (its outline alone may show),
    // not the default black.
    if (auto* solid = dynamic_cast<SolidColorBrush*>(asObject(GetValue(TextElement::ForegroundProperty()))))
        color = solid->GetColor();
    brushColor(GetValue(StrokeProperty()), stroke);
    // Layout positions start at zero inside the padding, so its left and top are handed to
    // DrawText along with the layout.
    const Thickness padding = Get<Thickness>(PaddingProperty());
    context.DrawText(layout, {padding.left, padding.top}, color, stroke, Get<float>(StrokeThicknessProperty()));
}

// Image

const DependencyProperty& Image::SourceProperty() {
    static const auto& p = DependencyProperty::Register(StaticGetClassType(), "Source", ValueKind::ImageSource);
    return p;
}
const DependencyProperty& Image::StretchProperty() {
    static const auto& p = DependencyProperty::Register(StaticGetClassType(), "Stretch", ValueKind::Enum, {Value(2)},
                                                        {"None", "Fill", "Uniform", "UniformToFill"});
    return p;
}

const DependencyProperty& Image::SourceRectProperty() {
    static const auto& p = DependencyProperty::Register(StaticGetClassType(), "SourceRect", ValueKind::Rect, {Value(Rect{})});
    return p;
}

// Size the picture takes in the given space, shared by measuring and arranging. A 200 by 100
// source in 100 by 100 gives scales of 0.5 and 1: Uniform takes the smaller for 100 by 50,
// UniformToFill the larger for 200 by 100, and Fill uses both for 100 by 100. No source, or one
// without area, gives an empty size.
Size Image::fit(Size available) const {
    ImageSource* source = GetSource();
    if (!source)
        return {};
    const Rect part = Get<Rect>(SourceRectProperty());
    // Asks whether the part was set, not whether it is empty, because a part set to nothing must
    // give no size instead of the whole source's.
    const Size natural = !HasOwnValue(SourceRectProperty())
                             ? Size{static_cast<float>(source->GetPixelWidth()), static_cast<float>(source->GetPixelHeight())}
                             : Size{part.width, part.height};
    if (natural.width <= 0 || natural.height <= 0)
        return {};
    const auto stretch = Get<Stretch>(StretchProperty());
    const bool boundW = std::isfinite(available.width), boundH = std::isfinite(available.height);
    if (stretch == Stretch::None || (!boundW && !boundH))
        return natural;
    // The 0 for an unbounded side is a placeholder, replaced below before it is used. In a width
    // of 400 and unbounded height, a 200 by 100 source becomes 400 by 200, or 400 by 100 with
    // Fill.
    float sx = boundW ? available.width / natural.width : 0, sy = boundH ? available.height / natural.height : 0;
    // Fill keeps no proportions, so an unbounded side keeps its own size
    // (a stretched strip of a frame stays as thick as its source).
    if (!boundW)
        sx = stretch == Stretch::Fill ? 1 : sy;
    if (!boundH)
        sy = stretch == Stretch::Fill ? 1 : sx;
    if (stretch == Stretch::Uniform)
        sx = sy = std::min(sx, sy);
    else if (stretch == Stretch::UniformToFill)
        sx = sy = std::max(sx, sy);
    return {natural.width * sx, natural.height * sy};
}

Size Image::MeasureOverride(Size available) { return fit(available); }

Size Image::ArrangeOverride(Size final) { return fit(final); }

void Image::Render(DrawingContext& context) {
    ImageSource* source = GetSource();
    const Rect part = Get<Rect>(SourceRectProperty());
    // An uncropped picture is drawn with an empty Rect, so a part that was set but is empty has to
    // be told apart from it before the call.
    const bool cropped = HasOwnValue(SourceRectProperty());
    // An empty part shows nothing (a frame piece of no width), not the whole image.
    if (source && !(cropped && part.IsEmpty()))
        context.DrawImage({0, 0, renderSize.width, renderSize.height}, Ptr<ImageSource>(source), cropped ? part : Rect{});
}

} // namespace Xaml
