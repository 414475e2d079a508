#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Just enough glTF 2.0 for our generated models: one buffer file beside the
// .gltf, accessors over tightly packed views, and JSON written by hand.
class GltfWriter {
public:
    // Float data of `components` per element (SCALAR, VEC2, VEC3, VEC4, MAT4 by count); returns the accessor.
    int floats(const std::vector<float>& values, int components, bool withBounds = false);
    int indices(const std::vector<uint32_t>& values);
    int joints(const std::vector<uint8_t>& values);

    // Raw JSON members of the top-level object after "asset", "buffers",
    // "bufferViews" and "accessors": e.g. "\"meshes\": [...]".
    std::vector<std::string> members;

    void write(const std::filesystem::path& folder, const std::string& name) const;

private:
    int view(const void* data, size_t bytes, int target);
    int accessor(int view, int componentType, size_t count, const std::string& type, const std::string& bounds);

    std::vector<uint8_t> buffer;
    std::vector<std::string> views;
    std::vector<std::string> accessors;
};

std::string number(float value);
