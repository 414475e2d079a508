#pragma once

#include "Platform/Xaml/Controls.h"

namespace NineSlice {

// A frame cut from an image: the control works out the nine parts of the
// image (corners, edges, middle) from its Slices; its template draws them.
class NineSliceImage : public Xaml::ContentControl {
    XAML_DECLARE_TYPE(NineSliceImage)
public:
    static const Xaml::DependencyProperty& ImageSourceProperty();
    static const Xaml::DependencyProperty& SlicesProperty();
    static const Xaml::DependencyProperty& TopLeftViewboxProperty();
    static const Xaml::DependencyProperty& TopCenterViewboxProperty();
    static const Xaml::DependencyProperty& TopRightViewboxProperty();
    static const Xaml::DependencyProperty& CenterLeftViewboxProperty();
    static const Xaml::DependencyProperty& CenterViewboxProperty();
    static const Xaml::DependencyProperty& CenterRightViewboxProperty();
    static const Xaml::DependencyProperty& BottomLeftViewboxProperty();
    static const Xaml::DependencyProperty& BottomCenterViewboxProperty();
    static const Xaml::DependencyProperty& BottomRightViewboxProperty();

    // Makes the eleven properties known to XAML (before the first page names them).
    static void registerProperties();

    void updateViewboxes();
};

} // namespace NineSlice
