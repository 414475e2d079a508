/*
 * Declares the containers that place child elements, from grids and stacks to a scaling box and a
 * framed box. Each one overrides a measure step and an arrange step, and the second uses what the
 * first left behind. Values that belong to a child's place in its container are stored on the
 * child through static setters, so one element can carry them before it has a parent.
 */
#pragma once

#include "Platform/Xaml/FrameworkElement.h"

#include <vector>

namespace Xaml {

// A colour brush's colour, or none for an empty or transparent brush (which
// paints nothing and takes no clicks).
bool brushColor(const Value& brush, Color& color);

// Base of the containers with a list of children. It gives the inherited visual-child calls public
// names and paints the background, while placing the children is left to the derived classes. The
// index order matters to stacks and dock panels, which hand out space in that order.
class Panel : public FrameworkElement {
    XAML_DECLARE_TYPE(Panel)
public:
    static const DependencyProperty& BackgroundProperty();

    void AddChild(const Ptr<UIElement>& child) { AddVisualChild(child); }
    void InsertChild(int index, const Ptr<UIElement>& child) { InsertVisualChild(index, child); }
    void RemoveChild(UIElement* child) { RemoveVisualChild(child); }
    void ClearChildren() { ClearVisualChildren(); }
    int GetChildrenCount() const { return GetVisualChildrenCount(); }
    UIElement* GetChild(int index) const { return GetVisualChild(index); }

    bool HitTestCore(Point local) const override;
    void Render(DrawingContext& context) override;
};

// Row and column sizes: a number of pixels, "Auto" (the content's size) or
// "n*" (a share of what is left).
struct GridLength {
    // The defaults mean "*". They apply when a grid has no definitions on an axis and when a size
    // text cannot be parsed.
    enum class Unit { Pixel, Auto, Star } unit = Unit::Star;
    // Pixels for Pixel and a weight for Star; Auto does not use it.
    float value = 1;
    // Gives no value for text that is neither Auto, nor a number, nor a number with a star, and
    // for negative or infinite numbers.
    static std::optional<GridLength> Parse(const std::string& text);
};

class RowDefinition : public DependencyObject {
    XAML_DECLARE_TYPE(RowDefinition)
public:
    static const DependencyProperty& HeightProperty();
    GridLength GetHeight() const;
};

class ColumnDefinition : public DependencyObject {
    XAML_DECLARE_TYPE(ColumnDefinition)
public:
    static const DependencyProperty& WidthProperty();
    GridLength GetWidth() const;
};

// Places children in cells of rows and columns. An axis without definitions acts as one star
// track, so an empty grid definition gives a single cell that fills the space.
class Grid : public Panel {
    XAML_DECLARE_TYPE(Grid)
public:
    static const DependencyProperty& RowProperty();
    static const DependencyProperty& ColumnProperty();
    static const DependencyProperty& RowSpanProperty();
    static const DependencyProperty& ColumnSpanProperty();

    // Takes any number; layout clamps it to the rows that exist, so 7 in a grid of 3 rows lands in
    // the last one.
    static void SetRow(UIElement* element, int row) { element->SetValue(RowProperty(), row); }
    static void SetColumn(UIElement* element, int column) { element->SetValue(ColumnProperty(), column); }

    // Returns the list itself, so edits show once the next measure rebuilds the tracks. Entries
    // must not be null, because building the tracks reads each one.
    std::vector<Ptr<RowDefinition>>& GetRowDefinitions() { return rows; }
    std::vector<Ptr<ColumnDefinition>>& GetColumnDefinitions() { return columns; }

protected:
    Size MeasureOverride(Size available) override;
    Size ArrangeOverride(Size final) override;

private:
    // A row or column during layout: the length asked for, and the size worked out so far.
    struct Track {
        GridLength length;
        float size = 0;
    };
    // Indexes and spans after clamping, so they can be used on the track lists without another
    // range check.
    struct Cell {
        int row, column, rowSpan, columnSpan;
    };
    std::vector<Track> makeTracks(bool forRows) const;
    Cell cellOf(UIElement* child, size_t rowCount, size_t columnCount) const;
    static void resolveStars(std::vector<Track>& tracks, float available);

    std::vector<Ptr<RowDefinition>> rows;
    std::vector<Ptr<ColumnDefinition>> columns;
    // Written by measuring and only read by arranging; empty until the first measure.
    std::vector<Track> measuredRows, measuredColumns;
};

// The numbers are indexes into the names registered with the property, so the order must match
// there. The same goes for Dock.
enum class Orientation : int { Horizontal = 0, Vertical = 1 };

class StackPanel : public Panel {
    XAML_DECLARE_TYPE(StackPanel)
public:
    static const DependencyProperty& OrientationProperty();

protected:
    Size MeasureOverride(Size available) override;
    Size ArrangeOverride(Size final) override;
};

// Puts each child at its own offset and desired size. Children do not affect one another or the
// size the canvas asks for.
class Canvas : public Panel {
    XAML_DECLARE_TYPE(Canvas)
public:
    static const DependencyProperty& LeftProperty();
    static const DependencyProperty& TopProperty();
    // The property is registered as a double, so the float is widened before it is stored; the
    // getter reads it back as a float.
    static void SetLeft(UIElement* element, float left) { element->SetValue(LeftProperty(), static_cast<double>(left)); }
    static void SetTop(UIElement* element, float top) { element->SetValue(TopProperty(), static_cast<double>(top)); }
    static float GetLeft(const UIElement* element) { return element->Get<float>(LeftProperty()); }
    static float GetTop(const UIElement* element) { return element->Get<float>(TopProperty()); }

protected:
    Size MeasureOverride(Size available) override;
    Size ArrangeOverride(Size final) override;
};

// Scales its one child to fill it, keeping the child's proportions
// (Stretch None leaves it at its own size); the child is centred.
class Viewbox : public FrameworkElement {
    XAML_DECLARE_TYPE(Viewbox)
public:
    static const DependencyProperty& StretchProperty();
    UIElement* GetChild() const { return GetVisualChildrenCount() ? GetVisualChild(0) : nullptr; }
    void SetChild(const Ptr<UIElement>& child);

protected:
    Size MeasureOverride(Size available) override;
    Size ArrangeOverride(Size final) override;

private:
    // The common scale for both axes, used by measuring with the offered size and by arranging
    // with the final one.
    float fit(Size space, Size content) const;
};

enum class Dock : int { Left = 0, Top = 1, Right = 2, Bottom = 3 };

// Children take the edges in order (Left, Top, Right or Bottom); the last
// fills what is left unless LastChildFill is false.
class DockPanel : public Panel {
    XAML_DECLARE_TYPE(DockPanel)
public:
    static const DependencyProperty& DockProperty();
    static const DependencyProperty& LastChildFillProperty();
    // Stored as a plain int, the form in which the enum property keeps its default too.
    static void SetDock(UIElement* element, Dock dock) { element->SetValue(DockProperty(), static_cast<int>(dock)); }

protected:
    Size MeasureOverride(Size available) override;
    Size ArrangeOverride(Size final) override;
};

// Draws a background and a frame around at most one child, which sits inside the border and the
// padding.
class Border : public FrameworkElement {
    XAML_DECLARE_TYPE(Border)
public:
    static const DependencyProperty& BackgroundProperty();
    static const DependencyProperty& BorderBrushProperty();
    static const DependencyProperty& BorderThicknessProperty();
    static const DependencyProperty& PaddingProperty();
    static const DependencyProperty& CornerRadiusProperty();

    UIElement* GetChild() const { return GetVisualChildrenCount() ? GetVisualChild(0) : nullptr; }
    void SetChild(const Ptr<UIElement>& child);

    bool HitTestCore(Point local) const override;
    void Render(DrawingContext& context) override;

protected:
    Size MeasureOverride(Size available) override;
    Size ArrangeOverride(Size final) override;
};

} // namespace Xaml
