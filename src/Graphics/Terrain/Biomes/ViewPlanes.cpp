/*
 * Works out the facing, right and up axes of every atlas view on the CPU and hands them to a
 * program as three uniform arrays with matching indices.
 */
#include "Graphics/Terrain/Biomes/ViewPlanes.h"

#include "Util/Geometry.h"

#include <glm/geometric.hpp>

#include <array>
#include <cmath>

namespace Graphics::Terrain::Biomes {

void setViewPlanes(const Kit::gl::GlslProgRef& program) {
    std::array<glm::vec3, viewCount> normals, ups, rights;
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) {
            const int k = 6 * i + j;
            const glm::vec3 d = Util::Geometry::decodeOctahedral(glm::vec2(0.2f * float(j), 0.2f * float(i)));
            // theta turns about the vertical axis from +z and phi rises from the horizon: a view
            // along +z has both at 0, giving right (1, 0, 0) and up (0, 1, 0).
            const float theta = std::atan2(d.x, d.z);
            const float phi = std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z));
            normals[k] = d;
            rights[k] = glm::normalize(glm::vec3(std::cos(theta), 0.0f, -std::sin(theta)));
            ups[k] = glm::normalize(
                glm::vec3(-std::sin(phi) * std::sin(theta), std::cos(phi), -std::sin(phi) * std::cos(theta)));
        }
    program->uniform("PLANE_NORMALS", normals.data(), viewCount);
    program->uniform("PLANE_UPS", ups.data(), viewCount);
    program->uniform("PLANE_RIGHTS", rights.data(), viewCount);
}

} // namespace Graphics::Terrain::Biomes
