#pragma once

#include "Graphics/Terrain/Biomes/RowStamp.h"
#include "Graphics/Terrain/DataTexture.h"

#include "Platform/Kit/gl/Texture2d.h"
#include "Platform/Kit/gl/Vbo.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

typedef struct __GLsync* GLsync;

namespace Graphics::Terrain::Biomes {

// A billboard chunk's cards, one a point, worked out on the GPU from the
// chunk's data rows once when they change (plant_cards.glsl): where each
// plant stands, its turn, height, tint and colour variation (read from the
// colour atlas by a per-plant number). The plant
// programs read a point's card instead of the rows themselves every frame.
// The same pass marks which points hold a plant; the marks are read back
// once the GPU has them, without waiting, so that the chunk can leave out
// the points that never draw. Render thread only.
class PlantCards {
public:
    // The rows the cards are made of: "plants" (ground), the kind's store
    // and its colours, in the order the chunk asks for them.
    static constexpr std::size_t rows = 3;
    // The storage binding the plant programs read the cards at.
    static constexpr unsigned binding = 4;

    PlantCards() = default;
    ~PlantCards();
    PlantCards(const PlantCards&) = delete;
    PlantCards& operator=(const PlantCards&) = delete;

    // Writes the cards anew when a row or the chunk's placement changed
    // since the last time; returns whether cards are there to read.
    bool update(const std::vector<DataTexture>& data, const Kit::gl::Texture2dRef& variations, glm::ivec2 size,
                glm::ivec3 worldOffset, float cellsAPoint, bool mirrored);
    // Binds the cards for a draw.
    void bind() const;
    // The marks of the points holding a plant (a bit a point, in point
    // order) once the GPU has them and not before; each set of marks is
    // handed out once.
    std::optional<std::vector<std::uint32_t>> takePlantBits();
    // How many times the cards have been written.
    std::uint64_t writings() const { return written; }

private:
    void write(const std::vector<DataTexture>& data, const Kit::gl::Texture2dRef& variations, glm::ivec2 size,
               glm::ivec3 worldOffset, float cellsAPoint, bool mirrored);
    void forgetFence();

    Kit::gl::VboRef cards;
    Kit::gl::VboRef plantBits;
    std::array<RowStamp, rows> writtenFrom;
    bool valid = false;
    bool mirroredWritten = false;
    const void* variationsWritten = nullptr;
    GLsync bitsReady = nullptr;
    std::uint64_t written = 0;
};

} // namespace Graphics::Terrain::Biomes
