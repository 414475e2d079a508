/*
 * Builds the matrices that elements are drawn through. A rotation keeps its angle and centre as
 * dependency properties, and GetMatrix works the matrix out from their current values on each
 * call, so nothing has to be refreshed when one changes. Compose joins two maps into one.
 */
#include "Platform/Xaml/Transform.h"

#include <cmath>

namespace Xaml {

XAML_IMPLEMENT_TYPE(Transform, "Transform", &DependencyObject::StaticGetClassType())
XAML_IMPLEMENT_TYPE(RotateTransform, "RotateTransform", &Transform::StaticGetClassType())

Matrix2D Matrix2D::Compose(const Matrix2D& outer, const Matrix2D& inner) {
    // Order matters. With an outer map that doubles and an inner one that moves by 3, dx is 2 * 3
    // + 0 = 6, so x = 1 goes to 8, which is (1 + 3) * 2.
    return {outer.m11 * inner.m11 + outer.m21 * inner.m12,
            outer.m12 * inner.m11 + outer.m22 * inner.m12,
            outer.m11 * inner.m21 + outer.m21 * inner.m22,
            outer.m12 * inner.m21 + outer.m22 * inner.m22,
            outer.m11 * inner.dx + outer.m21 * inner.dy + outer.dx,
            outer.m12 * inner.dx + outer.m22 * inner.dy + outer.dy};
}

const DependencyProperty& RotateTransform::AngleProperty() {
    static const auto& p = DependencyProperty::Register(StaticGetClassType(), "Angle", ValueKind::Double, {Value(0.0)});
    return p;
}
const DependencyProperty& RotateTransform::CenterXProperty() {
    static const auto& p = DependencyProperty::Register(StaticGetClassType(), "CenterX", ValueKind::Double, {Value(0.0)});
    return p;
}
const DependencyProperty& RotateTransform::CenterYProperty() {
    static const auto& p = DependencyProperty::Register(StaticGetClassType(), "CenterY", ValueKind::Double, {Value(0.0)});
    return p;
}

Matrix2D RotateTransform::GetMatrix() const {
    const double radians = GetAngle() * M_PI / 180.0;
    const auto c = static_cast<float>(std::cos(radians)), s = static_cast<float>(std::sin(radians));
    // The offsets are chosen so that the centre maps to itself. For 90 degrees about (10, 0), c is
    // 0 and s is 1, which gives dx = 10 and dy = -10: (10, 0) stays put and (20, 0) goes to (10,
    // 10), below the centre.
    const float cx = Get<float>(CenterXProperty()), cy = Get<float>(CenterYProperty());
    // Screen y points down, so this turns clockwise as seen.
    return {c, s, -s, c, cx - c * cx + s * cy, cy - s * cx - c * cy};
}

} // namespace Xaml
