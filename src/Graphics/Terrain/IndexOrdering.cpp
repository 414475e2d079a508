#include "Graphics/Terrain/IndexOrdering.h"

#include "Graphics/Terrain/Biomes/PlantAtlases.h"
#include "Platform/Kit/CameraPersp.h"
#include "Util/Assert.h"

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace Graphics::Terrain {

namespace {

constexpr size_t maximumPoints = 65536;
// Every billboard is lifted to one height for the projected key.
constexpr float projectedHeight = 12.0f;

Biomes::PlantOffsets plantOffsets() {
    auto* atlases = Biomes::PlantAtlases::current();
    return atlases ? atlases->plantOffsets() : Biomes::PlantOffsets{};
}

// The map repeats over the chunk; its rows run from the far edge.
glm::vec2 offsetAt(const Biomes::PlantOffsets& offsets, int x, int z) {
    if (offsets.empty())
        return glm::vec2(0.0f);
    const int column = std::clamp(x % offsets.size.x, 0, offsets.size.x - 1);
    const int row = std::clamp(offsets.size.y - 1 - z % offsets.size.y, 0, offsets.size.y - 1);
    return offsets.values[size_t(row) * size_t(offsets.size.x) + size_t(column)];
}

// A float's bits turned so that unsigned order is descending float order.
uint32_t descendingBits(float key) {
    uint32_t bits;
    std::memcpy(&bits, &key, sizeof bits);
    bits = (bits & 0x80000000u) ? ~bits : bits ^ 0x80000000u;
    return ~bits;
}

// Least-significant-digit radix sort of (key << 32 | index) records by their
// key, a byte at a time; a byte every record shares costs no pass.
void radixSort(std::vector<uint64_t>& records, std::vector<uint64_t>& scratch) {
    scratch.resize(records.size());
    for (int shift = 32; shift < 64; shift += 8) {
        std::array<size_t, 257> counts{};
        for (const uint64_t record : records)
            ++counts[((record >> shift) & 0xFF) + 1];
        if (std::any_of(counts.begin() + 1, counts.end(), [&](size_t c) { return c == records.size(); }))
            continue;
        for (size_t digit = 1; digit < counts.size(); ++digit)
            counts[digit] += counts[digit - 1];
        for (const uint64_t record : records)
            scratch[counts[(record >> shift) & 0xFF]++] = record;
        records.swap(scratch);
    }
}

void depthKeys(std::vector<float>& keys, glm::ivec2 size, glm::vec2 origin, const Kit::CameraPersp& camera,
               bool projected) {
    Kit::CameraPersp local = camera;
    local.setEyePoint(camera.getEyePoint() - glm::vec3(origin.x, 0.0f, origin.y));
    const glm::vec3 eye = local.getEyePoint();
    const glm::vec3 view = local.getViewDirection();
    const glm::vec2 along = glm::vec2(view.x, view.z) / std::sqrt(view.x * view.x + view.z * view.z);
    const glm::mat4 viewProjection = local.getProjectionMatrix() * local.getViewMatrix();
    const bool downOrUp = std::abs(view.y) > 0.9f;
    const auto offsets = plantOffsets();

    keys.assign(size_t(size.x) * size_t(size.y), 0.0f);
    for (int z = 0; z < size.y; ++z)
        for (int x = 0; x < size.x; ++x) {
            const glm::vec2 p = glm::vec2(x, z) + offsetAt(offsets, x, z);
            float& key = keys[size_t(z) * size_t(size.x) + size_t(x)];
            if (projected) {
                const glm::vec4 clip = viewProjection * glm::vec4(p.x, projectedHeight, p.y, 1.0f);
                key = clip.z / clip.w * 0.5f + 0.5f;
            } else if (downOrUp) {
                const glm::vec3 d = eye - glm::vec3(p.x, 0.0f, p.y);
                key = glm::dot(d, d);
            } else {
                key = along.x * p.x + along.y * p.y;
            }
        }
}

// Each sorting thread keeps its buffers, so a sort of a chunk the size of
// the last one allocates nothing.
struct SortBuffers {
    std::vector<float> keys;
    std::vector<uint64_t> records, scratch;
};

} // namespace

std::vector<uint16_t> sequentialIndices(glm::ivec2 size) {
    std::vector<uint16_t> indices(size_t(std::max(0, size.x)) * size_t(std::max(0, size.y)));
    for (size_t i = 0; i < indices.size(); ++i)
        indices[i] = uint16_t(i);
    return indices;
}

void sortIndicesByDepth(std::vector<uint16_t>& indices, glm::ivec2 size, glm::vec2 origin,
                        const Kit::CameraPersp& camera, bool projected) {
    const size_t n = size_t(std::max(0, size.x)) * size_t(std::max(0, size.y));
    DH_REQUIRE(n <= maximumPoints, "too many indices");
    DH_REQUIRE(indices.size() == n, "wrong number of indices");
    // An index past the grid would read a key that does not exist.
    DH_REQUIRE(std::all_of(indices.begin(), indices.end(), [n](uint16_t i) { return i < n; }),
               "wrong number of indices");

    thread_local SortBuffers buffers;
    depthKeys(buffers.keys, size, origin, camera, projected);
    auto& records = buffers.records;
    records.resize(n);
    for (size_t i = 0; i < n; ++i)
        records[i] = uint64_t(descendingBits(buffers.keys[indices[i]])) << 32 | indices[i];
    radixSort(records, buffers.scratch);
    for (size_t i = 0; i < n; ++i)
        indices[i] = uint16_t(records[i] & 0xFFFF);
}

} // namespace Graphics::Terrain
