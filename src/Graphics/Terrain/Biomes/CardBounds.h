#pragma once

#include "Platform/Kit/gl/Texture3d.h"
#include "Platform/Kit/gl/Vbo.h"

#include <cstdint>
#include <memory>

namespace Graphics::Terrain::Biomes {

// The part of each plant view's rectangle its picture covers, found on the
// GPU from the colour atlas (card_bounds.glsl) and read by the card
// programs, which draw a card over that part only: most of a tree's card
// is its picture's clear margin, and every pixel of it was shaded. Found
// again when the atlas or the plant records' buffer is another. Render
// thread only.
class CardBounds {
public:
    // The storage binding the card programs read the bounds at.
    static constexpr unsigned binding = 6;
    // The bytes of a plant's record in the plant buffer, as
    // plant_record.glsl lays one out: eight floats and 36 views of 72 bytes.
    static constexpr std::size_t plantBytes = 8 * 4 + 36 * 72;

    // Finds the bounds of every view of the plant records bound for the
    // plant programs (storage binding 0) in `colours`, unless they are
    // those of the last call; whether there are bounds to read.
    bool update(const Kit::gl::Texture3dRef& colours);
    void bind() const;
    // How many times bounds were found: what was drawn from the last ones
    // is out of date once it moves on.
    std::uint64_t finds() const { return found; }

    // The bounds the card programs share.
    static CardBounds& shared();

private:
    Kit::gl::VboRef bounds;
    std::weak_ptr<Kit::gl::Texture3d> foundFrom;
    std::int32_t recordsBuffer = 0;
    std::int64_t recordsBytes = 0;
    std::uint64_t found = 0;
};

} // namespace Graphics::Terrain::Biomes
