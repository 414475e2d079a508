/*
 * Splits an image into a grid of three by three rectangles and publishes them as dependency
 * properties. A change to either input, the image or the slice widths, runs a callback that works
 * out the nine outputs again. The outputs carry no callback, so writing them does not start
 * another round.
 */
#include "Graphics/GUI/NineSlice/NineSliceImage.h"

#include "Platform/Xaml/Media.h"

#include <algorithm>

namespace NineSlice {

XAML_IMPLEMENT_TYPE(NineSliceImage, "NoesisGUIExtensions.NineSliceImage", &Xaml::ContentControl::StaticGetClassType())

namespace {

// Registers a property whose change recomputes the rectangles. The cast relies on the property
// being registered for NineSliceImage, so the object handed to the callback is one.
const Xaml::DependencyProperty& input(const char* name, Xaml::ValueKind kind, Xaml::Value fallback) {
    return Xaml::DependencyProperty::Register(
        NineSliceImage::StaticGetClassType(), name, kind,
        {std::move(fallback), [](Xaml::DependencyObject& o, const Xaml::Value&, const Xaml::Value&) {
             static_cast<NineSliceImage&>(o).updateViewboxes();
         }});
}

const Xaml::DependencyProperty& viewbox(const char* name) {
    return Xaml::DependencyProperty::Register(NineSliceImage::StaticGetClassType(), name, Xaml::ValueKind::Rect,
                                              {Xaml::Value(Xaml::Rect{})});
}

} // namespace

// The static local registers the property on the first call and hands out the same reference from
// then on.
const Xaml::DependencyProperty& NineSliceImage::ImageSourceProperty() {
    static const auto& p = input("ImageSource", Xaml::ValueKind::ImageSource, {});
    return p;
}
const Xaml::DependencyProperty& NineSliceImage::SlicesProperty() {
    static const auto& p = input("Slices", Xaml::ValueKind::Thickness, Xaml::Value(Xaml::Thickness()));
    return p;
}

// The macro argument gives both the accessor's name and the registered string, so the two cannot
// drift apart.
#define NINE_SLICE_VIEWBOX(Name)                                                                                   \
    const Xaml::DependencyProperty& NineSliceImage::Name##Property() {                                            \
        static const auto& p = viewbox(#Name);                                                                     \
        return p;                                                                                                  \
    }
NINE_SLICE_VIEWBOX(TopLeftViewbox)
NINE_SLICE_VIEWBOX(TopCenterViewbox)
NINE_SLICE_VIEWBOX(TopRightViewbox)
NINE_SLICE_VIEWBOX(CenterLeftViewbox)
NINE_SLICE_VIEWBOX(CenterViewbox)
NINE_SLICE_VIEWBOX(CenterRightViewbox)
NINE_SLICE_VIEWBOX(BottomLeftViewbox)
NINE_SLICE_VIEWBOX(BottomCenterViewbox)
NINE_SLICE_VIEWBOX(BottomRightViewbox)
#undef NINE_SLICE_VIEWBOX

void NineSliceImage::registerProperties() {
    // Calling an accessor is what registers its property, so the returned references can be
    // ignored.
    for (auto* accessor : {&ImageSourceProperty, &SlicesProperty, &TopLeftViewboxProperty, &TopCenterViewboxProperty,
                           &TopRightViewboxProperty, &CenterLeftViewboxProperty, &CenterViewboxProperty,
                           &CenterRightViewboxProperty, &BottomLeftViewboxProperty, &BottomCenterViewboxProperty,
                           &BottomRightViewboxProperty})
        accessor();
}

void NineSliceImage::updateViewboxes() {
    // With no image set both sizes are 0, which brings every edge to 0 and leaves nine empty
    // rectangles.
    auto* image = dynamic_cast<Xaml::ImageSource*>(Xaml::asObject(GetValue(ImageSourceProperty())));
    const float w = image ? static_cast<float>(image->GetPixelWidth()) : 0;
    const float h = image ? static_cast<float>(image->GetPixelHeight()) : 0;
    const auto slices = Get<Xaml::Thickness>(SlicesProperty());
    // Edges are whole pixels, cut toward zero.
    const int x1 = static_cast<int>(std::min(w, slices.left));
    // The middle takes what the two borders leave, and never less than nothing. A 100 pixel wide
    // image with 30 on the left and 20 on the right gets edges at 30, 80 and 100, so columns of
    // 30, 50 and 20.
    const int x2 = x1 + static_cast<int>(std::max(0.0f, w - slices.left - slices.right));
    const int x3 = x2 + static_cast<int>(std::min(w, slices.right));
    const int y1 = static_cast<int>(std::min(h, slices.top));
    const int y2 = y1 + static_cast<int>(std::max(0.0f, h - slices.top - slices.bottom));
    const int y3 = y2 + static_cast<int>(std::min(h, slices.bottom));
    const int columns[] = {0, x1, x2, x3}, rows[] = {0, y1, y2, y3};
    // The order is row by row from the top left, to match the index below: row 2, column 1 is
    // entry 7, the bottom centre. Reordering the list would hand rectangles to the wrong parts.
    const Xaml::DependencyProperty* boxes[] = {&TopLeftViewboxProperty(),     &TopCenterViewboxProperty(),
                                               &TopRightViewboxProperty(),    &CenterLeftViewboxProperty(),
                                               &CenterViewboxProperty(),      &CenterRightViewboxProperty(),
                                               &BottomLeftViewboxProperty(),  &BottomCenterViewboxProperty(),
                                               &BottomRightViewboxProperty()};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            SetValue(*boxes[row * 3 + column],
                     Xaml::Rect{static_cast<float>(columns[column]), static_cast<float>(rows[row]),
                                static_cast<float>(columns[column + 1] - columns[column]),
                                static_cast<float>(rows[row + 1] - rows[row])});
}

} // namespace NineSlice
