#pragma once

#include <glm/vec3.hpp>
#include <gtest/gtest.h>

// Each component of a vector near the expected one.
inline void expectVec(glm::vec3 actual, glm::vec3 expected, float tolerance) {
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "component " << i;
}
