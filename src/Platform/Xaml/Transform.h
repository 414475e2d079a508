#pragma once

#include "Platform/Xaml/DependencyObject.h"
#include "Platform/Xaml/Geometry.h"

namespace Xaml {

// An affine map of the plane: x' = m11 x + m21 y + dx, y' = m12 x + m22 y + dy.
struct Matrix2D {
    float m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;

    Point Apply(Point p) const { return {m11 * p.x + m21 * p.y + dx, m12 * p.x + m22 * p.y + dy}; }
    bool IsIdentity() const { return m11 == 1 && m12 == 0 && m21 == 0 && m22 == 1 && dx == 0 && dy == 0; }
    // The map that applies inner first, then outer.
    static Matrix2D Compose(const Matrix2D& outer, const Matrix2D& inner);
};

// How an element is drawn moved, turned or sized relative to where layout put
// it; layout and hit testing keep the untransformed box.
class Transform : public DependencyObject {
    XAML_DECLARE_TYPE(Transform)
public:
    // In the element's own units, from its top left corner.
    virtual Matrix2D GetMatrix() const = 0;
};

// Turns clockwise by Angle degrees about (CenterX, CenterY).
class RotateTransform : public Transform {
    XAML_DECLARE_TYPE(RotateTransform)
public:
    static const DependencyProperty& AngleProperty();
    static const DependencyProperty& CenterXProperty();
    static const DependencyProperty& CenterYProperty();

    double GetAngle() const { return Get<double>(AngleProperty()); }
    void SetAngle(double degrees) { SetValue(AngleProperty(), degrees); }
    Matrix2D GetMatrix() const override;
};

} // namespace Xaml
