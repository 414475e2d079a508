#pragma once

#include <vector>

namespace phi {

// A wing section's lift and drag against its angle of attack, read from a
// table in quarter degrees.
struct Airfoil {
    // Angle of attack in degrees, lift coefficient, drag coefficient.
    struct Row {
        float angle;
        float lift;
        float drag;
    };
    struct Coefficients {
        float lift;
        float drag;
    };

    // Rows in ascending angle; at least one.
    explicit Airfoil(const std::vector<Row>& rows);

    // The angle is mapped onto the row indices as though the rows were evenly
    // spaced over the range: the tables leave a few rows out, and the wings'
    // feel was tuned with this mapping, so it stays even where rows are missing.
    Coefficients sample(float angleDegrees) const;

    float minAngle;
    float maxAngle;
    // Never below 0: the flap term scales with it.
    float clMax = 0.0f;
    int maxIndex;
    std::vector<Row> rows;
};

} // namespace phi
