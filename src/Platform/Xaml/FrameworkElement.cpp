/*
 * Gives an element its style, its box in the layout and its upward searches for names and
 * resources. Layout runs in two passes: Measure turns the space on offer into a desired size, then
 * Arrange places the element in the slot its parent chose. Arrange relies on the size Measure
 * stored in unclippedDesired, so Measure has to come first. Both take the margin off before
 * calling MeasureOverride or ArrangeOverride, which derived classes replace to lay out their
 * content. A changed style or data context comes in through OnPropertyChanged, which reapplies the
 * style or refreshes bindings down the tree.
 */
#include "Platform/Xaml/FrameworkElement.h"

#include "Platform/Xaml/GUI.h"
#include "Platform/Xaml/ResourceDictionary.h"
#include "Platform/Xaml/Style.h"

#include <cmath>

namespace Xaml {

XAML_IMPLEMENT_TYPE(FrameworkElement, "FrameworkElement", &UIElement::StaticGetClassType())

namespace {

// Each accessor below keeps the result in a function static, so a property is registered once, on
// the accessor's first call.
const DependencyProperty& length(const char* name, double fallback) {
    return DependencyProperty::Register(FrameworkElement::StaticGetClassType(), name, ValueKind::Double,
                                        {Value(fallback)});
}

// The lower bound is applied last and so wins when the two conflict: a value of 50 with low 80 and
// high 60 gives 80.
float clampLength(float value, float low, float high) { return std::max(low, std::min(value, high)); }

} // namespace

const DependencyProperty& FrameworkElement::WidthProperty() {
    // NaN stands for "no fixed width"; Measure and Arrange test for it with isnan, since NaN
    // compares unequal even to itself.
    static const auto& p = length("Width", std::nan(""));
    return p;
}
const DependencyProperty& FrameworkElement::HeightProperty() {
    static const auto& p = length("Height", std::nan(""));
    return p;
}
const DependencyProperty& FrameworkElement::MinWidthProperty() {
    static const auto& p = length("MinWidth", 0.0);
    return p;
}
const DependencyProperty& FrameworkElement::MinHeightProperty() {
    static const auto& p = length("MinHeight", 0.0);
    return p;
}
const DependencyProperty& FrameworkElement::MaxWidthProperty() {
    // Infinity leaves the upper bound without effect in clampLength until a maximum is set.
    static const auto& p = length("MaxWidth", INFINITY);
    return p;
}
const DependencyProperty& FrameworkElement::MaxHeightProperty() {
    static const auto& p = length("MaxHeight", INFINITY);
    return p;
}
const DependencyProperty& FrameworkElement::MarginProperty() {
    static const auto& p =
        DependencyProperty::Register(StaticGetClassType(), "Margin", ValueKind::Thickness, {Value(Thickness())});
    return p;
}
const DependencyProperty& FrameworkElement::HorizontalAlignmentProperty() {
    // The names are listed in the order of the HorizontalAlignment enum, whose numbers Get casts
    // to, so the default 3 is Stretch.
    static const auto& p = DependencyProperty::Register(StaticGetClassType(), "HorizontalAlignment", ValueKind::Enum,
                                                        {Value(3)}, {"Left", "Center", "Right", "Stretch"});
    return p;
}
const DependencyProperty& FrameworkElement::VerticalAlignmentProperty() {
    static const auto& p = DependencyProperty::Register(StaticGetClassType(), "VerticalAlignment", ValueKind::Enum,
                                                        {Value(3)}, {"Top", "Center", "Bottom", "Stretch"});
    return p;
}
const DependencyProperty& FrameworkElement::DataContextProperty() {
    static const auto& p =
        DependencyProperty::Register(StaticGetClassType(), "DataContext", ValueKind::Object, {Value(), nullptr, true});
    return p;
}
const DependencyProperty& FrameworkElement::TagProperty() {
    static const auto& p = DependencyProperty::Register(StaticGetClassType(), "Tag", ValueKind::Any);
    return p;
}

const DependencyProperty& FrameworkElement::StyleProperty() {
    static const auto& p = DependencyProperty::Register(StaticGetClassType(), "Style", ValueKind::Object);
    return p;
}

FrameworkElement::~FrameworkElement() = default;

void FrameworkElement::EnsureStyle() {
    if (!styleApplied)
        applyStyle();
}

void FrameworkElement::applyStyle() {
    // Set before any value is applied, so that an EnsureStyle call made while the style is being
    // applied returns at once.
    styleApplied = true;
    Ptr<Style> style(dynamic_cast<Style*>(asObject(GetValue(StyleProperty()))));
    // Also reached when the Style property holds an object of another class, as the cast then
    // gives null. The key is made from the element's own class name; base class names are not
    // tried.
    if (!style && GetClassType())
        style = Ptr<Style>(dynamic_cast<Style*>(FindResource(Style::ImplicitKey(GetClassType()->GetName()))));
    // Clearing first keeps values of an earlier style from lingering where the new one sets
    // nothing. With no style found, the element ends up with no style values.
    ClearStyleValues();
    if (style)
        style->Apply(*this);
}

// The nearest scope decides alone: a name missing there is not looked for in scopes further out,
// unlike the search in FindResource.
BaseObject* FrameworkElement::FindName(const std::string& wanted) const {
    for (const UIElement* element = this; element; element = element->GetParent())
        if (auto framework = dynamic_cast<const FrameworkElement*>(element); framework && framework->nameScope)
            return framework->nameScope->Find(wanted);
    return nullptr;
}

ResourceDictionary* FrameworkElement::GetResources() {
    // Made on first request, so HasResources stays false, and FindResource passes the element by,
    // until someone asks for the dictionary.
    if (!resources)
        resources = MakePtr<ResourceDictionary>();
    return resources.GetPtr();
}

// Walks outwards from this element and takes the first match, so an inner resource hides an outer
// one with the same key. A dictionary without the key does not end the walk; the application's
// resources come last.
BaseObject* FrameworkElement::FindResource(const std::string& key) const {
    for (const UIElement* element = this; element; element = element->GetParent())
        if (auto framework = dynamic_cast<const FrameworkElement*>(element); framework && framework->resources)
            if (BaseObject* found = framework->resources->Get(key))
                return found;
    if (auto application = GUI::GetApplicationResources())
        return application->Get(key);
    return nullptr;
}

void FrameworkElement::OnPropertyChanged(const DependencyProperty& property, const Value& oldValue,
                                         const Value& newValue) {
    // Before the first style pass nothing needs doing, because EnsureStyle will read the newest
    // Style value itself.
    if (&property == &StyleProperty() && styleApplied)
        applyStyle();
    if (&property == &DataContextProperty()) {
        // The element's other bindings read this data context too, like a
        // visibility bound beside the data context it takes. Re-reading them
        // re-reads the data context's own binding, which must not start over.
        static thread_local const FrameworkElement* refreshing = nullptr;
        if (refreshing != this) {
            // Refreshing this element can change the data context of another, which then enters
            // here too. Putting the outer element back afterwards keeps its own guard working for
            // the rest of its refresh.
            const FrameworkElement* outer = refreshing;
            refreshing = this;
            RefreshOwnBindings();
            refreshing = outer;
        }
        // Runs on a nested entry as well, so the children re-read their bindings after the latest
        // change of the data context.
        for (int i = 0; i < GetVisualChildrenCount(); ++i)
            GetVisualChild(i)->RefreshBindings();
    }
}

void FrameworkElement::Measure(Size available) {
    // The style comes first because the visibility, margin and lengths read below may be set by
    // it.
    EnsureStyle();
    // A collapsed element takes no room, not even its margin, and its content is not measured.
    if (GetVisibility() == Visibility::Collapsed) {
        desiredSize = {};
        return;
    }
    const Thickness margin = Get<Thickness>(MarginProperty());
    const float width = Get<float>(WidthProperty()), height = Get<float>(HeightProperty());
    const float minW = Get<float>(MinWidthProperty()), maxW = Get<float>(MaxWidthProperty());
    const float minH = Get<float>(MinHeightProperty()), maxH = Get<float>(MaxHeightProperty());

    Size inner{std::max(0.0f, available.width - margin.width()), std::max(0.0f, available.height - margin.height())};
    // A fixed width replaces the space on offer but still obeys the limits: Width 300 with
    // MaxWidth 200 measures the content at 200. Without one, 200 on offer less margins of 20 gives
    // 180.
    inner.width = std::isnan(width) ? clampLength(inner.width, minW, maxW) : clampLength(width, minW, maxW);
    inner.height = std::isnan(height) ? clampLength(inner.height, minH, maxH) : clampLength(height, minH, maxH);

    Size desired = MeasureOverride(inner);
    // Clamped again because the content may answer with any size; a fixed width overrides that
    // answer altogether.
    desired.width = std::isnan(width) ? clampLength(desired.width, minW, maxW) : clampLength(width, minW, maxW);
    desired.height = std::isnan(height) ? clampLength(desired.height, minH, maxH) : clampLength(height, minH, maxH);
    // The parent is told the size with margins, cut to what it offered: content of 50 with margins
    // of 20 reports 70, or 60 if only 60 was available.
    desiredSize = {std::min(desired.width + margin.width(), std::max(0.0f, available.width)),
                   std::min(desired.height + margin.height(), std::max(0.0f, available.height))};
    if (std::isinf(available.width))
        desiredSize.width = desired.width + margin.width();
    if (std::isinf(available.height))
        desiredSize.height = desired.height + margin.height();
    // Kept without margins and before the cut to the available space, for Arrange to size elements
    // that do not stretch.
    unclippedDesired = desired;
}

void FrameworkElement::Arrange(Rect slot) {
    if (GetVisibility() == Visibility::Collapsed) {
        visualOffset = {slot.x, slot.y};
        renderSize = {};
        return;
    }
    const Thickness margin = Get<Thickness>(MarginProperty());
    const float width = Get<float>(WidthProperty()), height = Get<float>(HeightProperty());
    const float minW = Get<float>(MinWidthProperty()), maxW = Get<float>(MaxWidthProperty());
    const float minH = Get<float>(MinHeightProperty()), maxH = Get<float>(MaxHeightProperty());
    const auto horizontal = Get<HorizontalAlignment>(HorizontalAlignmentProperty());
    const auto vertical = Get<VerticalAlignment>(VerticalAlignmentProperty());

    const float spaceW = std::max(0.0f, slot.width - margin.width());
    const float spaceH = std::max(0.0f, slot.height - margin.height());
    // Stretch fills the space unless a width is fixed; other alignments take the measured size, as
    // far as it fits.
    float w = horizontal == HorizontalAlignment::Stretch && std::isnan(width) ? spaceW : std::min(unclippedDesired.width, spaceW);
    float h = vertical == VerticalAlignment::Stretch && std::isnan(height) ? spaceH : std::min(unclippedDesired.height, spaceH);
    // A fixed width is not cut to the space, so it may overflow the slot: 150 centred in a space
    // of 100 starts 25 before it.
    if (!std::isnan(width))
        w = clampLength(width, minW, maxW);
    if (!std::isnan(height))
        h = clampLength(height, minH, maxH);
    // Limits hold for stretched elements too. One with MaxWidth 120 in a space of 180 gets 120 and
    // stays at the left, as Stretch shifts nothing below.
    w = clampLength(w, minW, maxW);
    h = clampLength(h, minH, maxH);

    // Alignment uses the size the override returns, not the one passed in: 50 centred in a space
    // of 180 moves right by 65.
    const Size arranged = ArrangeOverride({w, h});
    float x = slot.x + margin.left, y = slot.y + margin.top;
    if (horizontal == HorizontalAlignment::Center)
        x += (spaceW - arranged.width) / 2;
    else if (horizontal == HorizontalAlignment::Right)
        x += spaceW - arranged.width;
    if (vertical == VerticalAlignment::Center)
        y += (spaceH - arranged.height) / 2;
    else if (vertical == VerticalAlignment::Bottom)
        y += spaceH - arranged.height;
    visualOffset = {x, y};
    renderSize = arranged;
}

// Children share the same space, so the result is the largest width and the largest height,
// perhaps from different children: 50 by 10 and 20 by 40 give 50 by 40. Without children it is
// zero.
Size FrameworkElement::MeasureOverride(Size available) {
    Size desired;
    for (int i = 0; i < GetVisualChildrenCount(); ++i) {
        UIElement* child = GetVisualChild(i);
        child->Measure(available);
        desired.width = std::max(desired.width, child->GetDesiredSize().width);
        desired.height = std::max(desired.height, child->GetDesiredSize().height);
    }
    return desired;
}

// Each child's slot is the whole area, starting at 0, 0 because child offsets count from this
// element's corner.
Size FrameworkElement::ArrangeOverride(Size final) {
    for (int i = 0; i < GetVisualChildrenCount(); ++i)
        GetVisualChild(i)->Arrange({0, 0, final.width, final.height});
    return final;
}

} // namespace Xaml
