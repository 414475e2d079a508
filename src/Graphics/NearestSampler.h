#pragma once

#include <cstdint>

namespace Graphics {

// Reads a texture nearest, clamped to its edges, whatever filter the texture
// itself keeps for its other readers. A full-screen pass that reads its
// source one texel a pixel gets the same texels either way, and on a
// software renderer the nearest path is the cheaper of the two.
class NearestSampler {
public:
    NearestSampler();
    ~NearestSampler();
    NearestSampler(const NearestSampler&) = delete;
    NearestSampler& operator=(const NearestSampler&) = delete;

    // Binds the sampler over `unit` until the scope ends, then puts back the
    // sampler that was there.
    class Scoped {
    public:
        Scoped(const NearestSampler& sampler, std::uint32_t unit);
        ~Scoped();
        Scoped(const Scoped&) = delete;
        Scoped& operator=(const Scoped&) = delete;

    private:
        std::uint32_t unit;
        std::uint32_t previous = 0;
    };

    std::uint32_t id() const { return sampler; }

private:
    std::uint32_t sampler = 0;
};

} // namespace Graphics
