#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace Graphics::Terrain::Biomes {

// How the card programs read the plant atlases, over the atlases' own
// filtering (which the land's canopy keeps): shrunk, the nearest texel of
// the one level the card asks for; magnified past the first level,
// filtered. A card's level gives it about a texel a pixel, so the nearest
// texel serves as well as a filtered read there, and a software rasteriser
// takes its cheaper path for every block whose pixels are all shrunk.
// Render thread only.
class PictureSampler {
public:
    PictureSampler();
    ~PictureSampler();
    PictureSampler(const PictureSampler&) = delete;
    PictureSampler& operator=(const PictureSampler&) = delete;

    // Binds the sampler over `units` until the scope ends, then puts back
    // the samplers that were there.
    class Scoped {
    public:
        Scoped(const PictureSampler& sampler, std::initializer_list<std::uint32_t> units);
        ~Scoped();
        Scoped(const Scoped&) = delete;
        Scoped& operator=(const Scoped&) = delete;

    private:
        std::vector<std::pair<std::uint32_t, std::uint32_t>> previous; // unit, sampler
    };

    std::uint32_t id() const { return sampler; }

    // The sampler the card programs share.
    static const PictureSampler& shared();

private:
    std::uint32_t sampler = 0;
};

} // namespace Graphics::Terrain::Biomes
