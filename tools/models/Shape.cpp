/*
 * Collects a mesh in flat arrays and writes it out as glTF. Both lathe and twoSidedPolygon add
 * corners through vertex, which keeps positions, normals and uvs in step, and then add triangles
 * that refer to them by number. Calls can be combined freely, since each one counts its indices
 * from the vertices already there.
 */
#include "Shape.h"

#include "GltfWriter.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <numbers>

uint32_t Shape::vertex(float x, float y, float z, float nx, float ny, float nz, float u, float v) {
    positions.insert(positions.end(), {x, y, z});
    normals.insert(normals.end(), {nx, ny, nz});
    uvs.insert(uvs.end(), {u, v});
    // Three floats make a vertex, so after the first call this is 3 / 3 - 1 = 0.
    return uint32_t(positions.size() / 3 - 1);
}

uint32_t Shape::vertex(glm::vec3 position, glm::vec3 normal, glm::vec2 uv) {
    return vertex(position.x, position.y, position.z, normal.x, normal.y, normal.z, uv.x, uv.y);
}

void Shape::lathe(glm::vec3 origin, glm::vec3 axis, glm::vec3 side, const std::vector<Ring>& rings, int sides,
                  glm::vec2 uv) {
    axis = glm::normalize(axis);
    // Takes out the part of side that runs along the axis, so side need only be roughly square to
    // it. It must not be parallel, as nothing would be left to normalise.
    side = glm::normalize(side - axis * glm::dot(side, axis));
    const glm::vec3 other = glm::cross(axis, side);
    uint32_t previous = 0;
    for (size_t r = 0; r < rings.size(); ++r) {
        const uint32_t first = uint32_t(positions.size() / 3);
        for (int s = 0; s < sides; ++s) {
            const float a = 2.0f * std::numbers::pi_v<float> * float(s) / float(sides);
            const glm::vec3 out = std::cos(a) * side + std::sin(a) * other;
            vertex(origin + axis * rings[r].along + out * rings[r].radius, out, uv);
        }
        if (r > 0)
            for (uint32_t s = 0; s < uint32_t(sides); ++s) {
                // Wraps the last corner back to the first: with 8 sides, s = 7 on the second ring
                // gives a = 7, b = 0, c = 15, d = 8.
                const uint32_t next = (s + 1) % uint32_t(sides);
                const uint32_t a = previous + s, b = previous + next, c = first + s, d = first + next;
                // This winding faces away from the axis when the rings go up along it, so the
                // order of the rings decides which side is the outside.
                indices.insert(indices.end(), {a, b, c, c, b, d});
            }
        previous = first;
    }
}

void Shape::scale(float factor) {
    // Scales about the origin, so a model standing on y = 0 stays there.
    for (float& value : positions)
        value *= factor;
}

void Shape::twoSidedPolygon(const std::vector<glm::vec3>& corners, glm::vec2 uv) {
    if (corners.size() < 3)
        return;
    // The first three corners set the normal for the whole fan, so they must not lie in one line.
    const glm::vec3 normal = glm::normalize(glm::cross(corners[1] - corners[0], corners[2] - corners[0]));
    // Each side gets its own vertices because the normals differ, and the second reverses the
    // winding: 4 corners give 8 vertices and 4 triangles.
    for (const float facing : {1.0f, -1.0f}) {
        const uint32_t first = uint32_t(positions.size() / 3);
        for (const glm::vec3& corner : corners)
            vertex(corner, facing * normal, uv);
        for (uint32_t k = 1; k + 1 < corners.size(); ++k) {
            if (facing > 0.0f)
                indices.insert(indices.end(), {first, first + k, first + k + 1});
            else
                indices.insert(indices.end(), {first, first + k + 1, first + k});
        }
    }
}

void Shape::write(const std::filesystem::path& folder, const std::string& file, const std::string& node,
                  const std::string& materialName, const std::string& image) const {
    GltfWriter gltf;
    const int position = gltf.floats(positions, 3, true);
    const int normal = gltf.floats(normals, 3);
    const int uv = gltf.floats(uvs, 2);
    const int index = gltf.indices(indices);
    // The names go into the JSON as they are, so they must not contain quotes or backslashes.
    std::string material = "\"materials\": [{\"name\": \"" + materialName + "\", \"pbrMetallicRoughness\": {";
    if (image.empty()) {
        material += "\"metallicFactor\": 0}}]";
    } else {
        gltf.members.push_back("\"images\": [{\"uri\": \"" + image + "\"}]");
        gltf.members.push_back("\"textures\": [{\"source\": 0}]");
        // glTF takes a missing metallicFactor as 1, fully metal, hence the explicit 0 in both
        // branches.
        material += "\"baseColorTexture\": {\"index\": 0}, \"metallicFactor\": 0}}]";
    }
    gltf.members.insert(gltf.members.begin(), {
        "\"scene\": 0",
        "\"scenes\": [{\"nodes\": [0]}]",
        "\"nodes\": [{\"name\": \"" + node + "\", \"mesh\": 0}]",
    });
    gltf.members.push_back(material);
    gltf.members.push_back("\"meshes\": [{\"name\": \"" + node + "\", \"primitives\": [{\"attributes\": {\"POSITION\": " +
                           std::to_string(position) + ", \"NORMAL\": " + std::to_string(normal) +
                           ", \"TEXCOORD_0\": " + std::to_string(uv) + "}, \"indices\": " + std::to_string(index) +
                           ", \"material\": 0}]}]");
    gltf.write(folder, file);
}
