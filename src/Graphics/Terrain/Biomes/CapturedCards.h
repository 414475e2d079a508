#pragma once

#include "Platform/Kit/gl/GlslProg.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace Graphics::Terrain::Biomes {

// A billboard chunk's cards as its geometry stage last drew them: every
// corner of every card it drew, in the window's clip space, with what its
// pixels read, caught in a buffer (transform feedback) as they were drawn.
// While the camera stands still and nothing the cards are made from
// changes, the frames after draw the corners from the buffer, which on the
// software rasteriser spares the plant programs' run over the chunk's
// points: a fifth of their cost. Render thread only.
class CapturedCards {
public:
    // Corners a card may leave: two triangles.
    static constexpr std::size_t cornersACard = 6;
    // Bytes a corner keeps: its place (4 floats), then the card's values
    // (15 words), then for the blended views the four views' rectangles,
    // atlas layers, weights, numbers and the plant's turn (29 words).
    static constexpr std::size_t oneViewBytes = 76;
    static constexpr std::size_t blendedViewsBytes = oneViewBytes + 116;

    explicit CapturedCards(bool blendedViews);
    ~CapturedCards();
    CapturedCards(const CapturedCards&) = delete;
    CapturedCards& operator=(const CapturedCards&) = delete;

    // Whether the corners kept were drawn with everything they are made
    // from as `made` says now (the camera, the settings, the chunk's place).
    bool holds(const std::vector<float>& made) const { return kept && made == madeFrom; }
    // Draws `points` points by `drawPoints`, which draws them with the plant
    // program bound, and keeps the corners it draws, made from `made`.
    void capture(const std::vector<float>& made, int32_t points, const std::function<void()>& drawPoints);
    // Draws the corners kept with `program` (captured_cards.vert and .geom), whose
    // uniforms the caller set.
    void draw(const Kit::gl::GlslProg& program) const;
    // Forgets the corners: holds() is false until the next capture.
    void forget() { kept = false; }
    // How many times corners were kept.
    std::uint64_t captures() const { return madeCount; }
    // How many times every chunk's cards were kept, chunks gone included.
    static std::uint64_t allCaptures() { return madeEverywhere; }

private:
    void reserve(std::size_t bytes);
    void describeCorners() const;

    bool blendedViews;
    std::size_t bytesACorner;
    std::uint32_t buffer = 0;
    std::size_t bufferBytes = 0;
    std::uint32_t feedback = 0;
    std::uint32_t vertexArray = 0;
    bool kept = false;
    bool empty = true;
    std::vector<float> madeFrom;
    std::uint64_t madeCount = 0;
    static inline std::uint64_t madeEverywhere = 0;
};

} // namespace Graphics::Terrain::Biomes
