#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// A single-mesh model being built: vertices with normals and texture
// coordinates, and triangles.
struct Shape {
    std::vector<float> positions, normals, uvs;
    std::vector<uint32_t> indices;

    uint32_t vertex(float x, float y, float z, float nx, float ny, float nz, float u, float v);
    uint32_t vertex(glm::vec3 position, glm::vec3 normal, glm::vec2 uv);

    // A closed body of rings around an axis: each ring at `along` on the axis,
    // `radius` from it (0 closes the end to a point), `sides` corners round.
    // Normals point straight out of the axis, as low-poly shading wants.
    struct Ring {
        float along;
        float radius;
    };
    void lathe(glm::vec3 origin, glm::vec3 axis, glm::vec3 side, const std::vector<Ring>& rings, int sides,
               glm::vec2 uv);
    // Every position times the factor (normals stay as they are).
    void scale(float factor);
    // A flat fan from the first corner, seen from both sides (wings, tails, flags).
    void twoSidedPolygon(const std::vector<glm::vec3>& corners, glm::vec2 uv);

    // As <file>.gltf and <file>.bin: one node of the mesh, one material whose
    // base colour is the image (none: the game's default texture).
    void write(const std::filesystem::path& folder, const std::string& file, const std::string& node,
               const std::string& material, const std::string& image = "") const;
};
