/*
 * Looks up lift and drag for an angle by linear interpolation in a table. The rows must not be
 * empty, must rise in angle and must be evenly spaced, because only the first and last angles are
 * used to find a row.
 */
#include "Controls/Flight/Airfoil.h"

#include <algorithm>
#include <cmath>

namespace phi {

Airfoil::Airfoil(const std::vector<Row>& rows)
    : minAngle(rows.front().angle), maxAngle(rows.back().angle), maxIndex(int(rows.size()) - 1), rows(rows) {
    for (const Row& row : rows)
        clMax = std::max(clMax, row.lift);
}

Airfoil::Coefficients Airfoil::sample(float angleDegrees) const {
    // A single row has no angle range, and the division below would be by zero.
    if (maxIndex == 0)
        return {rows[0].lift, rows[0].drag};
    const float angle = std::clamp(angleDegrees, minAngle, maxAngle);
    // With five rows from -10 to 10 degrees, an angle of 3 gives t = 2.6: row 2 blended 0.6 of the
    // way to row 3.
    const float t = (angle - minAngle) / (maxAngle - minAngle) * float(maxIndex);
    const int i = std::max(0, int(std::floor(t)));
    // At the largest angle t equals maxIndex, and there is no following row to blend with.
    if (i >= maxIndex)
        return {rows[maxIndex].lift, rows[maxIndex].drag};
    const float f = std::clamp(t - std::floor(t), 0.0f, 1.0f);
    const Row& a = rows[i];
    const Row& b = rows[i + 1];
    return {a.lift + (b.lift - a.lift) * f, a.drag + (b.drag - a.drag) * f};
}

} // namespace phi
