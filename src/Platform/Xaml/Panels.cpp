/*
 * Lays out and paints the container elements. Layout takes two steps: measuring asks each child
 * for its wish within a limit and returns the container's own wish, then arranging hands each
 * child a rectangle. Arranging reads the desired sizes that measuring left in the children, so
 * measuring has to come first; the grid also carries its track sizes from one step to the other.
 * Settings are dependency properties, and some of them (cell, offset, edge) are stored on the
 * child and read by its container. Painting and hit testing share one brush check, so an element
 * whose brushes show nothing is not hit.
 */
#include "Platform/Xaml/Panels.h"

#include "Platform/Xaml/DrawingContext.h"

#include <cmath>
#include <numeric>

namespace Xaml {

// The third argument follows the C++ base class declared in Panels.h; keep the two in step when a
// base changes.
XAML_IMPLEMENT_TYPE(Panel, "Panel", &FrameworkElement::StaticGetClassType())
XAML_IMPLEMENT_TYPE(RowDefinition, "RowDefinition", &DependencyObject::StaticGetClassType())
XAML_IMPLEMENT_TYPE(ColumnDefinition, "ColumnDefinition", &DependencyObject::StaticGetClassType())
XAML_IMPLEMENT_TYPE(Grid, "Grid", &Panel::StaticGetClassType())
XAML_IMPLEMENT_TYPE(StackPanel, "StackPanel", &Panel::StaticGetClassType())
XAML_IMPLEMENT_TYPE(Canvas, "Canvas", &Panel::StaticGetClassType())
XAML_IMPLEMENT_TYPE(Border, "Border", &FrameworkElement::StaticGetClassType())
XAML_IMPLEMENT_TYPE(DockPanel, "DockPanel", &Panel::StaticGetClassType())
XAML_IMPLEMENT_TYPE(Viewbox, "Viewbox", &FrameworkElement::StaticGetClassType())

bool brushColor(const Value& brush, Color& color) {
    // The cast gives null both for an empty value and for a brush of another kind, so either
    // counts as no colour. The output is written only on success, and callers must not read it
    // after a false result.
    auto* solid = dynamic_cast<SolidColorBrush*>(asObject(brush));
    if (!solid || solid->GetColor().a <= 0)
        return false;
    color = solid->GetColor();
    return true;
}

namespace {

// The owner is a parameter because Panel and Border each register a "Background" of their own.
// These are two separate properties, so code must use the one of the class it works on.
const DependencyProperty& brush(const TypeClass& owner, const char* name) {
    return DependencyProperty::Register(owner, name, ValueKind::Brush);
}

// For properties that are set on a child but belong to the container's type. The fallback is what
// a child that never set the property reads: cell 0 and a span of 1 in a grid.
const DependencyProperty& attachedInt(const TypeClass& owner, const char* name, int fallback) {
    return DependencyProperty::Register(owner, name, ValueKind::Int, {Value(fallback)});
}

} // namespace

// Panel

const DependencyProperty& Panel::BackgroundProperty() {
    // Registered on the first call and kept in a function-local static, so later calls return the
    // same property and nothing depends on the initialisation order of globals. The other property
    // getters here work the same way.
    static const auto& p = brush(StaticGetClassType(), "Background");
    return p;
}

// The point is ignored: with a visible background the whole panel counts as hit, and without one
// the panel itself does not.
bool Panel::HitTestCore(Point) const {
    Color color;
    return brushColor(GetValue(BackgroundProperty()), color);
}

void Panel::Render(DrawingContext& context) {
    Color color;
    if (brushColor(GetValue(BackgroundProperty()), color))
        context.FillRectangle({0, 0, renderSize.width, renderSize.height}, color);
}

// Grid

std::optional<GridLength> GridLength::Parse(const std::string& raw) {
    // Spaces are dropped wherever they stand, so "2 *" reads as "2*". Tabs and other blanks stay
    // in the text and go on to the number parser.
    std::string text;
    for (char c : raw)
        if (c != ' ')
            text += c;
    if (text == "Auto" || text == "auto")
        return GridLength{Unit::Auto, 0};
    // A lone star has weight 1, and "2.5*" has weight 2.5. Zero is accepted as a weight and gives
    // the track no share, while a negative or infinite number makes the whole text invalid.
    if (!text.empty() && text.back() == '*') {
        if (text.size() == 1)
            return GridLength{Unit::Star, 1};
        auto n = parseNumber(text.substr(0, text.size() - 1));
        if (!n || *n < 0 || !std::isfinite(*n))
            return std::nullopt;
        return GridLength{Unit::Star, static_cast<float>(*n)};
    }
    auto n = parseNumber(text);
    if (!n || *n < 0 || !std::isfinite(*n))
        return std::nullopt;
    return GridLength{Unit::Pixel, static_cast<float>(*n)};
}

const DependencyProperty& RowDefinition::HeightProperty() {
    // The size is kept as text and parsed again on each read. An unset row is "*", the same as the
    // default GridLength.
    static const auto& p = DependencyProperty::Register(StaticGetClassType(), "Height", ValueKind::String, {Value("*")});
    return p;
}
GridLength RowDefinition::GetHeight() const {
    // Text that cannot be parsed falls back to one star, so a bad height gives a row that shares
    // the free space and layout still goes on.
    return GridLength::Parse(asString(GetValue(HeightProperty()))).value_or(GridLength{});
}

const DependencyProperty& ColumnDefinition::WidthProperty() {
    static const auto& p = DependencyProperty::Register(StaticGetClassType(), "Width", ValueKind::String, {Value("*")});
    return p;
}
GridLength ColumnDefinition::GetWidth() const {
    return GridLength::Parse(asString(GetValue(WidthProperty()))).value_or(GridLength{});
}

const DependencyProperty& Grid::RowProperty() {
    static const auto& p = attachedInt(StaticGetClassType(), "Row", 0);
    return p;
}
const DependencyProperty& Grid::ColumnProperty() {
    static const auto& p = attachedInt(StaticGetClassType(), "Column", 0);
    return p;
}
const DependencyProperty& Grid::RowSpanProperty() {
    static const auto& p = attachedInt(StaticGetClassType(), "RowSpan", 1);
    return p;
}
const DependencyProperty& Grid::ColumnSpanProperty() {
    static const auto& p = attachedInt(StaticGetClassType(), "ColumnSpan", 1);
    return p;
}

std::vector<Grid::Track> Grid::makeTracks(bool forRows) const {
    std::vector<Track> tracks;
    if (forRows)
        for (auto& row : rows)
            tracks.push_back({row->GetHeight()});
    else
        for (auto& column : columns)
            tracks.push_back({column->GetWidth()});
    // A grid without definitions on this axis still has one star track. The result is therefore
    // never empty, which the clamping in cellOf and the check for saved tracks in ArrangeOverride
    // both rely on.
    if (tracks.empty())
        tracks.push_back({GridLength{}});
    // Pixel tracks are final from here on. Automatic ones start at 0 and grow with their children,
    // and star ones start at 0 until resolveStars shares out the space.
    for (auto& track : tracks)
        track.size = track.length.unit == GridLength::Unit::Pixel ? track.length.value : 0;
    return tracks;
}

Grid::Cell Grid::cellOf(UIElement* child, size_t rowCount, size_t columnCount) const {
    Cell cell;
    // The index is clamped first, then the span to the tracks left after it. With 3 rows, Row 5
    // and RowSpan 4 become row 2 and a span of 1. Both counts must be at least 1, or the clamp
    // would get an upper bound below its lower one.
    cell.row = std::clamp(child->Get<int>(RowProperty()), 0, static_cast<int>(rowCount) - 1);
    cell.column = std::clamp(child->Get<int>(ColumnProperty()), 0, static_cast<int>(columnCount) - 1);
    cell.rowSpan = std::clamp(child->Get<int>(RowSpanProperty()), 1, static_cast<int>(rowCount) - cell.row);
    cell.columnSpan = std::clamp(child->Get<int>(ColumnSpanProperty()), 1, static_cast<int>(columnCount) - cell.column);
    return cell;
}

// Stars share what the fixed and automatic tracks leave, by their weights.
void Grid::resolveStars(std::vector<Track>& tracks, float available) {
    float used = 0, weights = 0;
    for (auto& track : tracks)
        if (track.length.unit == GridLength::Unit::Star)
            weights += track.length.value;
        else
            used += track.size;
    // With no star weight there is nothing to share, and an infinite size has no remainder. The
    // star tracks keep the size they had, so a caller that wants them at 0 has to reset them
    // first.
    if (weights <= 0 || !std::isfinite(available))
        return;
    // With 300 available, an automatic track of 60 and stars "1*" and "2*", 240 is left and the
    // stars get 80 and 160. When the other tracks already take more than is available, the stars
    // get 0 instead of a negative size.
    const float left = std::max(0.0f, available - used);
    for (auto& track : tracks)
        if (track.length.unit == GridLength::Unit::Star)
            track.size = left * track.length.value / weights;
}

namespace {

// Doubles as a position: summing from track 0 up to a cell's index gives the offset where that
// cell starts. A count of 0 gives 0.
float spanSize(const auto& tracks, int first, int count) {
    float size = 0;
    for (int i = first; i < first + count; ++i)
        size += tracks[static_cast<size_t>(i)].size;
    return size;
}

bool spansUnit(const auto& tracks, int first, int count, GridLength::Unit unit) {
    for (int i = first; i < first + count; ++i)
        if (tracks[static_cast<size_t>(i)].length.unit == unit)
            return true;
    return false;
}

// Grows the automatic tracks of a span (the last one takes what is missing)
// so that the span holds the child's wish. With no auto track, nothing grows.
void growAuto(auto& tracks, int first, int count, float wanted) {
    // Two automatic tracks of 20 and 10 under a child that wants 50 are 20 short, so the last
    // becomes 30 and the first stays 20. A child that already fits changes nothing, so tracks
    // never shrink here.
    const float missing = wanted - spanSize(tracks, first, count);
    if (missing <= 0)
        return;
    for (int i = first + count - 1; i >= first; --i)
        if (tracks[static_cast<size_t>(i)].length.unit == GridLength::Unit::Auto) {
            tracks[static_cast<size_t>(i)].size += missing;
            return;
        }
}

} // namespace

Size Grid::MeasureOverride(Size available) {
    auto rowTracks = makeTracks(true);
    auto columnTracks = makeTracks(false);
    const int childCount = GetChildrenCount();

    // Children of one cell go before spanning ones, so that a span only adds
    // what the single cells did not already give its tracks. Within each,
    // children outside star tracks go first: they decide the auto sizes.
    std::vector<bool> measured(static_cast<size_t>(childCount), false);
    // This makes four rounds: single cells without stars, single cells with stars, then the same
    // two for spanning children. Stars are shared out after each round, so the next one measures
    // against sizes that allow for the automatic tracks grown so far.
    for (int spanning = 0; spanning < 2; ++spanning)
        for (int pass = 0; pass < 2; ++pass) {
            for (int i = 0; i < childCount; ++i) {
                UIElement* child = GetChild(i);
                const Cell cell = cellOf(child, rowTracks.size(), columnTracks.size());
                // A child that spans on either axis waits for the second half, even if it covers a
                // single track on the other axis.
                if ((cell.rowSpan > 1 || cell.columnSpan > 1) != (spanning == 1))
                    continue;
                const bool starRow = spansUnit(rowTracks, cell.row, cell.rowSpan, GridLength::Unit::Star);
                const bool starColumn = spansUnit(columnTracks, cell.column, cell.columnSpan, GridLength::Unit::Star);
                if (pass == 0 && (starRow || starColumn))
                    continue;
                // The second pass visits all children of its half again; the flag keeps those
                // measured in the first pass from being measured twice.
                if (pass == 1 && measured[static_cast<size_t>(i)])
                    continue;
                const bool autoColumn = spansUnit(columnTracks, cell.column, cell.columnSpan, GridLength::Unit::Auto);
                const bool autoRow = spansUnit(rowTracks, cell.row, cell.rowSpan, GridLength::Unit::Auto);
                // An automatic track anywhere in the span lifts the limit, because its size is
                // meant to come from the child's wish. A star track on an unbounded axis has no
                // size yet and is treated alike. Otherwise the child gets exactly the sum of its
                // tracks.
                const float width = autoColumn || (starColumn && !std::isfinite(available.width))
                                        ? Infinity
                                        : spanSize(columnTracks, cell.column, cell.columnSpan);
                const float height = autoRow || (starRow && !std::isfinite(available.height))
                                         ? Infinity
                                         : spanSize(rowTracks, cell.row, cell.rowSpan);
                child->Measure({width, height});
                measured[static_cast<size_t>(i)] = true;
                // This must follow Measure, which sets the desired size. Later children in the
                // same pass already see the grown tracks.
                growAuto(columnTracks, cell.column, cell.columnSpan, child->GetDesiredSize().width);
                growAuto(rowTracks, cell.row, cell.rowSpan, child->GetDesiredSize().height);
            }
            resolveStars(columnTracks, available.width);
            resolveStars(rowTracks, available.height);
        }

    // Without a bound, stars take their content's size (the largest per weight).
    for (auto* tracks : {&columnTracks, &rowTracks}) {
        const bool columnsHere = tracks == &columnTracks;
        // On a bounded axis resolveStars has already sized the stars, and content must not widen
        // them.
        if (std::isfinite(columnsHere ? available.width : available.height))
            continue;
        for (int i = 0; i < childCount; ++i) {
            UIElement* child = GetChild(i);
            const Cell cell = cellOf(child, rowTracks.size(), columnTracks.size());
            const int first = columnsHere ? cell.column : cell.row;
            const int span = columnsHere ? cell.columnSpan : cell.rowSpan;
            const float wanted = columnsHere ? child->GetDesiredSize().width : child->GetDesiredSize().height;
            // The span is tested on the current axis only, so a child over two rows and one column
            // still counts for its column's width. A child that spans several stars adds nothing
            // to them here.
            if (span == 1 && (*tracks)[static_cast<size_t>(first)].length.unit == GridLength::Unit::Star)
                (*tracks)[static_cast<size_t>(first)].size = std::max((*tracks)[static_cast<size_t>(first)].size, wanted);
        }
    }

    // Saved for ArrangeOverride, which needs the automatic sizes found here and has no other way
    // to get them.
    measuredRows = rowTracks;
    measuredColumns = columnTracks;
    const auto total = [](const std::vector<Track>& tracks) {
        float sum = 0;
        for (auto& track : tracks)
            if (track.length.unit != GridLength::Unit::Star || true)
                sum += track.size;
        return sum;
    };
    // On a bounded axis with a star of positive weight the stars take up the rest, so the grid
    // asks for at least the whole available size. Without such stars it asks only for what its
    // tracks add up to.
    return {total(columnTracks), total(rowTracks)};
}

Size Grid::ArrangeOverride(Size final) {
    // Works on copies, so arranging again with another size starts from the same measured tracks.
    // The saved lists are empty only before the first measure; the fallback then knows the pixel
    // sizes, but automatic tracks are 0.
    auto rowTracks = measuredRows.empty() ? makeTracks(true) : measuredRows;
    auto columnTracks = measuredColumns.empty() ? makeTracks(false) : measuredColumns;
    // resolveStars leaves the sizes alone when it has nothing to share. Without this reset, star
    // sizes from measuring could survive into the final layout.
    for (auto* tracks : {&rowTracks, &columnTracks})
        for (auto& track : *tracks)
            if (track.length.unit == GridLength::Unit::Star)
                track.size = 0;
    // The stars are shared again from the final size, which may differ from the one offered in
    // measuring. Pixel and automatic tracks keep their measured sizes.
    resolveStars(columnTracks, final.width);
    resolveStars(rowTracks, final.height);
    for (int i = 0; i < GetChildrenCount(); ++i) {
        UIElement* child = GetChild(i);
        // The counts come from the tracks in use, not from the definition lists, so each index
        // stays in range even if definitions changed after measuring.
        const Cell cell = cellOf(child, rowTracks.size(), columnTracks.size());
        const float x = spanSize(columnTracks, 0, cell.column);
        const float y = spanSize(rowTracks, 0, cell.row);
        child->Arrange({x, y, spanSize(columnTracks, cell.column, cell.columnSpan),
                        spanSize(rowTracks, cell.row, cell.rowSpan)});
    }
    return final;
}

// StackPanel

const DependencyProperty& StackPanel::OrientationProperty() {
    // The names are listed in the order of the Orientation values, so the default 1 is Vertical.
    static const auto& p = DependencyProperty::Register(StaticGetClassType(), "Orientation", ValueKind::Enum, {Value(1)},
                                                        {"Horizontal", "Vertical"});
    return p;
}

Size StackPanel::MeasureOverride(Size available) {
    const bool vertical = Get<Orientation>(OrientationProperty()) == Orientation::Vertical;
    Size desired;
    for (int i = 0; i < GetChildrenCount(); ++i) {
        UIElement* child = GetChild(i);
        // Children are unlimited along the stack and bounded across it. The wishes add up along
        // the stack, and the largest one counts across it: vertical children of 40 by 20 and 60 by
        // 30 give 60 by 50.
        child->Measure(vertical ? Size{available.width, Infinity} : Size{Infinity, available.height});
        const Size wish = child->GetDesiredSize();
        if (vertical) {
            desired.width = std::max(desired.width, wish.width);
            desired.height += wish.height;
        } else {
            desired.width += wish.width;
            desired.height = std::max(desired.height, wish.height);
        }
    }
    return desired;
}

Size StackPanel::ArrangeOverride(Size final) {
    const bool vertical = Get<Orientation>(OrientationProperty()) == Orientation::Vertical;
    float at = 0;
    for (int i = 0; i < GetChildrenCount(); ++i) {
        UIElement* child = GetChild(i);
        const Size wish = child->GetDesiredSize();
        if (vertical) {
            // Each child gets the full width but only its own wished height, so wishes of 20 and
            // 30 start at 0 and 20. Nothing is cut to the final height; a long stack runs past its
            // end.
            child->Arrange({0, at, final.width, wish.height});
            at += wish.height;
        } else {
            child->Arrange({at, 0, wish.width, final.height});
            at += wish.width;
        }
    }
    return final;
}

// Canvas

const DependencyProperty& Canvas::LeftProperty() {
    static const auto& p = DependencyProperty::Register(StaticGetClassType(), "Left", ValueKind::Double, {Value(0.0)});
    return p;
}
const DependencyProperty& Canvas::TopProperty() {
    static const auto& p = DependencyProperty::Register(StaticGetClassType(), "Top", ValueKind::Double, {Value(0.0)});
    return p;
}

Size Canvas::MeasureOverride(Size) {
    // The result is not used for the canvas's own size, but the children must be measured because
    // arranging reads their desired sizes.
    for (int i = 0; i < GetChildrenCount(); ++i)
        GetChild(i)->Measure({Infinity, Infinity});
    // A canvas asks for no space, however far its children reach; its size comes from its
    // container.
    return {};
}

Size Canvas::ArrangeOverride(Size final) {
    for (int i = 0; i < GetChildrenCount(); ++i) {
        UIElement* child = GetChild(i);
        const float left = GetLeft(child), top = GetTop(child);
        // A NaN or infinite offset counts as 0, so it cannot spoil the child's rectangle. Negative
        // offsets are kept and place the child outside the canvas.
        child->Arrange({std::isfinite(left) ? left : 0, std::isfinite(top) ? top : 0, child->GetDesiredSize().width,
                        child->GetDesiredSize().height});
    }
    return final;
}

// Viewbox

const DependencyProperty& Viewbox::StretchProperty() {
    static const auto& p = DependencyProperty::Register(StaticGetClassType(), "Stretch", ValueKind::Enum, {Value(2)},
                                                        {"None", "Fill", "Uniform", "UniformToFill"});
    return p;
}

void Viewbox::SetChild(const Ptr<UIElement>& child) {
    // Clearing first keeps the view box at one child, which GetChild relies on when it reads index
    // 0. Border does the same.
    ClearVisualChildren();
    AddVisualChild(child);
}

// Gives one factor for both axes, so proportions hold. Content of 100 by 25 in a space of 200 by
// 100 has ratios 2 and 4: Uniform takes 2 and fits inside, UniformToFill takes 4 and overflows in
// width. Content without area is left at 1, which avoids dividing by zero.
float Viewbox::fit(Size space, Size content) const {
    const int stretch = Get<int>(StretchProperty());
    if (stretch == 0 || content.width <= 0 || content.height <= 0)
        return 1;
    const float x = space.width / content.width, y = space.height / content.height;
    const bool boundX = std::isfinite(x), boundY = std::isfinite(y);
    if (!boundX && !boundY)
        return 1;
    // An unbounded axis sets no limit, so the other one decides alone, whatever the stretch mode.
    // If both are unbounded the child keeps its own size.
    if (!boundX || !boundY)
        return boundX ? x : y;
    // Fill would need two scales; it keeps proportions like Uniform.
    return stretch == 3 ? std::max(x, y) : std::min(x, y);
}

Size Viewbox::MeasureOverride(Size available) {
    UIElement* child = GetChild();
    if (!child)
        return {};
    // Measured without a limit, so the desired size is the child's natural one and the scale can
    // be worked out from it.
    child->Measure({Infinity, Infinity});
    const Size content = child->GetDesiredSize();
    const float scale = fit(available, content);
    return {content.width * scale, content.height * scale};
}

Size Viewbox::ArrangeOverride(Size final) {
    UIElement* child = GetChild();
    if (!child)
        return final;
    const Size content = child->GetDesiredSize();
    // Worked out anew, because the final size may differ from the one offered when measuring.
    const float scale = fit(final, content);
    childScale = scale;
    // The rectangle is in the child's own units, before scaling, hence the division. With a final
    // size of 200 by 100 and content of 50 by 50 the scale is 2, the space is 100 by 50 in those
    // units, and the child starts at 25, 0.
    child->Arrange({(final.width / scale - content.width) / 2, (final.height / scale - content.height) / 2,
                    content.width, content.height});
    return final;
}

// DockPanel

const DependencyProperty& DockPanel::DockProperty() {
    static const auto& p = DependencyProperty::Register(StaticGetClassType(), "Dock", ValueKind::Enum, {Value(0)},
                                                        {"Left", "Top", "Right", "Bottom"});
    return p;
}
const DependencyProperty& DockPanel::LastChildFillProperty() {
    static const auto& p = DependencyProperty::Register(StaticGetClassType(), "LastChildFill", ValueKind::Bool, {Value(true)});
    return p;
}

Size DockPanel::MeasureOverride(Size available) {
    // used: what the docked children so far take; desired: the panel's wish.
    Size used, desired;
    for (int i = 0; i < GetChildrenCount(); ++i) {
        UIElement* child = GetChild(i);
        // Each child is offered what the earlier ones left, so the order of the children changes
        // the result. The floor of 0 matters once they have used up the space.
        child->Measure({std::max(0.0f, available.width - used.width), std::max(0.0f, available.height - used.height)});
        const Size wish = child->GetDesiredSize();
        const Dock dock = child->Get<Dock>(DockProperty());
        if (dock == Dock::Left || dock == Dock::Right) {
            // A side child needs its height beside what top and bottom children already took, but
            // its width is used up for all later ones. After a left child of 30 by 50 and a top
            // child of 40 by 20, used is 30 by 20 and desired is 70 by 50.
            desired.height = std::max(desired.height, used.height + wish.height);
            used.width += wish.width;
        } else {
            desired.width = std::max(desired.width, used.width + wish.width);
            used.height += wish.height;
        }
    }
    // The used totals are compared last because a docked child adds to only one side of desired: a
    // single left child of 30 by 50 leaves its width in used alone.
    return {std::max(desired.width, used.width), std::max(desired.height, used.height)};
}

Size DockPanel::ArrangeOverride(Size final) {
    float left = 0, top = 0, right = 0, bottom = 0;
    const int count = GetChildrenCount();
    const bool fill = Get<bool>(LastChildFillProperty());
    for (int i = 0; i < count; ++i) {
        UIElement* child = GetChild(i);
        const Size wish = child->GetDesiredSize();
        Rect slot{left, top, std::max(0.0f, final.width - left - right), std::max(0.0f, final.height - top - bottom)};
        // The last child skips the docking when filling is on and takes the whole remaining slot,
        // whatever its Dock says.
        if (i < count - 1 || !fill) {
            switch (child->Get<Dock>(DockProperty())) {
            case Dock::Left: slot.width = std::min(wish.width, slot.width); left += slot.width; break;
            case Dock::Right:
                // With a width of 100, 60 taken on the left and a wish of 50, the child would
                // start at 50 and cover its neighbour. The maximum moves it to 60, and the next
                // line cuts its width to the 40 left. Bottom does the same for heights.
                slot.x = std::max(left, final.width - right - wish.width);
                slot.width = std::min(wish.width, slot.width);
                right += slot.width;
                break;
            case Dock::Top: slot.height = std::min(wish.height, slot.height); top += slot.height; break;
            case Dock::Bottom:
                slot.y = std::max(top, final.height - bottom - wish.height);
                slot.height = std::min(wish.height, slot.height);
                bottom += slot.height;
                break;
            }
        }
        child->Arrange(slot);
    }
    return final;
}

// Border

const DependencyProperty& Border::BackgroundProperty() {
    static const auto& p = brush(StaticGetClassType(), "Background");
    return p;
}
const DependencyProperty& Border::BorderBrushProperty() {
    static const auto& p = brush(StaticGetClassType(), "BorderBrush");
    return p;
}
const DependencyProperty& Border::BorderThicknessProperty() {
    static const auto& p =
        DependencyProperty::Register(StaticGetClassType(), "BorderThickness", ValueKind::Thickness, {Value(Thickness())});
    return p;
}
const DependencyProperty& Border::PaddingProperty() {
    static const auto& p =
        DependencyProperty::Register(StaticGetClassType(), "Padding", ValueKind::Thickness, {Value(Thickness())});
    return p;
}
const DependencyProperty& Border::CornerRadiusProperty() {
    // A Thickness serves here as a set of four corner radii, not as widths.
    static const auto& p =
        DependencyProperty::Register(StaticGetClassType(), "CornerRadius", ValueKind::Thickness, {Value(Thickness())});
    return p;
}

void Border::SetChild(const Ptr<UIElement>& child) {
    ClearVisualChildren();
    AddVisualChild(child);
}

bool Border::HitTestCore(Point) const {
    Color color;
    // Either brush is enough, and the whole area counts as hit, not just the painted part. The
    // thickness is not looked at.
    return brushColor(GetValue(BackgroundProperty()), color) || brushColor(GetValue(BorderBrushProperty()), color);
}

void Border::Render(DrawingContext& context) {
    Color color;
    const Rect bounds{0, 0, renderSize.width, renderSize.height};
    const Thickness radii = Get<Thickness>(CornerRadiusProperty());
    const bool rounded = radii.left > 0 || radii.top > 0 || radii.right > 0 || radii.bottom > 0;
    // The background goes first and covers the full bounds, so the frame is drawn over its edge.
    if (brushColor(GetValue(BackgroundProperty()), color))
        context.FillRoundedRectangle(bounds, radii, color);
    if (brushColor(GetValue(BorderBrushProperty()), color)) {
        const Thickness thickness = Get<Thickness>(BorderThicknessProperty());
        // A rounded frame has a single line width, taken from the left side; the square one uses
        // all four.
        if (rounded)
            context.DrawRoundedFrame(bounds, thickness.left, radii, color);
        else
            context.DrawFrame(bounds, thickness, color);
    }
}

Size Border::MeasureOverride(Size available) {
    const Thickness border = Get<Thickness>(BorderThicknessProperty());
    const Thickness padding = Get<Thickness>(PaddingProperty());
    const float w = border.width() + padding.width(), h = border.height() + padding.height();
    // Border and padding are asked for even without a child. If they add up to 10 across and 100
    // is available, the child is offered 90, and a wish of 50 makes the border ask for 60.
    Size desired{w, h};
    if (UIElement* child = GetChild()) {
        child->Measure({std::max(0.0f, available.width - w), std::max(0.0f, available.height - h)});
        desired.width += child->GetDesiredSize().width;
        desired.height += child->GetDesiredSize().height;
    }
    return desired;
}

Size Border::ArrangeOverride(Size final) {
    const Thickness border = Get<Thickness>(BorderThicknessProperty());
    const Thickness padding = Get<Thickness>(PaddingProperty());
    // Takes off the same border and padding as measuring did; the two must stay in step. The child
    // gets all the space inside, even beyond its wish, and a size of 0 when the edges leave none.
    if (UIElement* child = GetChild())
        child->Arrange({border.left + padding.left, border.top + padding.top,
                        std::max(0.0f, final.width - border.width() - padding.width()),
                        std::max(0.0f, final.height - border.height() - padding.height())});
    return final;
}

} // namespace Xaml
