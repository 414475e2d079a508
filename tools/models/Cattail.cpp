#include "Cattail.h"

#include "GltfWriter.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

struct Shape {
    std::vector<float> positions, normals, uvs;
    std::vector<uint32_t> indices;

    uint32_t vertex(float x, float y, float z, float nx, float ny, float nz, float u, float v) {
        positions.insert(positions.end(), {x, y, z});
        normals.insert(normals.end(), {nx, ny, nz});
        uvs.insert(uvs.end(), {u, v});
        return uint32_t(positions.size() / 3 - 1);
    }

    // An open six-sided tube from y0 to y1; v of the texture marks the part
    // (stalk low, head high), which the grass program does not read.
    void tube(float radius, float y0, float y1, float v) {
        constexpr int sides = 6;
        const uint32_t first = uint32_t(positions.size() / 3);
        for (int s = 0; s <= sides; ++s) {
            const float a = 2.0f * std::numbers::pi_v<float> * float(s) / sides;
            const float c = std::cos(a), n = std::sin(a);
            vertex(radius * c, y0, radius * n, c, 0, n, float(s) / sides, v);
            vertex(radius * c, y1, radius * n, c, 0, n, float(s) / sides, v);
        }
        for (uint32_t s = 0; s < sides; ++s) {
            const uint32_t a = first + 2 * s;
            indices.insert(indices.end(), {a, a + 1, a + 2, a + 2, a + 1, a + 3});
        }
    }

    // A flat leaf bending away from the stalk, seen from both sides.
    void leaf(float turn, float length) {
        const float dx = std::cos(turn), dz = std::sin(turn);
        const uint32_t first = uint32_t(positions.size() / 3);
        const float width = 0.08f;
        for (int k = 0; k <= 4; ++k) {
            const float t = float(k) / 4.0f;
            const float out = 0.6f * t * t * length, up = length * t;
            const float w = width * (1.0f - t);
            vertex(dx * out - dz * w, up, dz * out + dx * w, dx, 0.3f, dz, 0, 0.2f);
            vertex(dx * out + dz * w, up, dz * out - dx * w, dx, 0.3f, dz, 1, 0.2f);
        }
        for (uint32_t k = 0; k < 4; ++k) {
            const uint32_t a = first + 2 * k;
            indices.insert(indices.end(), {a, a + 1, a + 2, a + 2, a + 1, a + 3});
        }
    }
};

} // namespace

void writeCattail(const std::filesystem::path& folder) {
    Shape shape;
    shape.tube(0.04f, 0.0f, 4.0f, 0.1f);
    shape.tube(0.12f, 2.8f, 3.6f, 0.9f);
    shape.leaf(0.4f, 2.6f);
    shape.leaf(3.0f, 2.2f);
    GltfWriter gltf;
    const int position = gltf.floats(shape.positions, 3, true);
    const int normal = gltf.floats(shape.normals, 3);
    const int uv = gltf.floats(shape.uvs, 2);
    const int index = gltf.indices(shape.indices);
    gltf.members = {
        "\"scene\": 0",
        "\"scenes\": [{\"nodes\": [0]}]",
        "\"nodes\": [{\"name\": \"Cattail\", \"mesh\": 0}]",
        "\"materials\": [{\"name\": \"Reed\", \"pbrMetallicRoughness\": {\"metallicFactor\": 0}}]",
        "\"meshes\": [{\"name\": \"Cattail\", \"primitives\": [{\"attributes\": {\"POSITION\": " +
            std::to_string(position) + ", \"NORMAL\": " + std::to_string(normal) +
            ", \"TEXCOORD_0\": " + std::to_string(uv) + "}, \"indices\": " + std::to_string(index) +
            ", \"material\": 0}]}]",
    };
    gltf.write(folder, "bush_cattail_generic_single_mature_a");
}
