#pragma once

#include "Platform/Xaml/FrameworkElement.h"
#include "Platform/Xaml/Media.h"
#include "Platform/Xaml/Text.h"

namespace Xaml {

class TextBlock : public FrameworkElement {
    XAML_DECLARE_TYPE(TextBlock)
public:
    static const DependencyProperty& TextProperty();
    static const DependencyProperty& TextWrappingProperty();
    static const DependencyProperty& TextAlignmentProperty();
    // CharacterEllipsis: a line wider than the block ends in "…" inside it.
    static const DependencyProperty& TextTrimmingProperty();
    // Outline drawn around each glyph, and its width in pixels.
    static const DependencyProperty& StrokeProperty();
    static const DependencyProperty& StrokeThicknessProperty();
    // Thousandths of an em added after each character.
    static const DependencyProperty& CharacterSpacingProperty();
    static const DependencyProperty& PaddingProperty();

    std::string GetText() const { return asString(GetValue(TextProperty())); }
    void SetText(const std::string& text) { SetValue(TextProperty(), text); }
    void SetFontSize(float size);
    void SetForeground(Color color);

    const TextLayout& GetLayout() const { return layout; }

    bool HitTestCore(Point local) const override;
    void Render(DrawingContext& context) override;

protected:
    Size MeasureOverride(Size available) override;
    Size ArrangeOverride(Size final) override;

private:
    TextFormat format() const;
    TextLayout layout;
};

enum class Stretch : int { None = 0, Fill = 1, Uniform = 2, UniformToFill = 3 };

class Image : public FrameworkElement {
    XAML_DECLARE_TYPE(Image)
public:
    static const DependencyProperty& SourceProperty();
    static const DependencyProperty& StretchProperty();
    // The part of the source shown, in the source's pixels, when set (an
    // empty part shows nothing); the image's own size is then the part's size.
    static const DependencyProperty& SourceRectProperty();

    ImageSource* GetSource() const { return dynamic_cast<ImageSource*>(asObject(GetValue(SourceProperty()))); }
    void SetSource(ImageSource* source) { SetValue(SourceProperty(), Ptr<BaseObject>(source)); }

    bool HitTestCore(Point local) const override { return GetSource() != nullptr; }
    void Render(DrawingContext& context) override;

protected:
    Size MeasureOverride(Size available) override;
    Size ArrangeOverride(Size final) override;

private:
    Size fit(Size available) const;
};

} // namespace Xaml
