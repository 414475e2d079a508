// The height queries' branch-free outline test must answer exactly as the
// shared even-odd test, on the awkward quads as well as the plain ones.
#include "Simulation/Tools/QuadOutline.h"
#include "Util/Geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using Quad = std::array<glm::vec2, 4>;

TEST(QuadOutline, AnswersAsTheEvenOddTestOnRandomAndDegenerateQuads) {
    std::mt19937 random(23);
    std::uniform_real_distribution<float> coordinate(-1.5f, 2.5f);
    // Few distinct values make level edges, shared corners and points on edges common.
    std::uniform_int_distribution<int> coarse(-2, 3);
    for (int i = 0; i < 200000; ++i) {
        const bool snapped = i % 2 == 1;
        const auto value = [&] { return snapped ? float(coarse(random)) * 0.5f : coordinate(random); };
        Quad quad;
        for (glm::vec2& corner : quad)
            corner = {value(), value()};
        glm::vec2 p{value(), value()};
        if (i % 97 == 0)
            p = quad[0];
        if (i % 89 == 0)
            p = quad[2];
        ASSERT_EQ(Simulation::Tools::outlineContains(quad, p), Util::Geometry::quadContains(quad, p))
            << i << ": (" << p.x << ", " << p.y << ") in " << quad[0].x << "," << quad[0].y << " " << quad[1].x << ","
            << quad[1].y << " " << quad[2].x << "," << quad[2].y << " " << quad[3].x << "," << quad[3].y;
    }
    // Corners that are not numbers fail every comparison in both.
    const Quad broken{glm::vec2(NAN, 0.0f), glm::vec2(1.0f, 0.0f), glm::vec2(1.0f, 1.0f), glm::vec2(0.0f, NAN)};
    EXPECT_EQ(Simulation::Tools::outlineContains(broken, {0.5f, 0.5f}),
              Util::Geometry::quadContains(broken, {0.5f, 0.5f}));
}

} // namespace
