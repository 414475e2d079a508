/*
 * Keeps the one installed source in a function-local static, built on first use; current() lends a
 * bare pointer, null before install().
 */
#include "Graphics/Terrain/BiomeTextures.h"

namespace Graphics::Terrain {

namespace {

std::shared_ptr<BiomeTextures>& installed() {
    static std::shared_ptr<BiomeTextures> source;
    return source;
}

} // namespace

void BiomeTextures::install(std::shared_ptr<BiomeTextures> source) { installed() = std::move(source); }

BiomeTextures* BiomeTextures::current() { return installed().get(); }

} // namespace Graphics::Terrain
