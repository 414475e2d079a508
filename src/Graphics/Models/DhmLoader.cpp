/*
 * Loads a model file into a ModelData with live textures, and saves one back. DhmFile handles the
 * bytes, while this code supplies the stream and its size and then makes textures from the names
 * and texels that were read. Saving goes the other way and fetches the animation texture from the
 * graphics card first.
 */
#include "Graphics/Models/DhmLoader.h"

#include "Graphics/Models/DhmFile.h"
#include "Graphics/Textures/Manager.h"

#include <cereal/details/helpers.hpp>

#include <fstream>

namespace Graphics::Models {

namespace {

// Leaves the stream back at the start, where the archive expects its first byte.
uint64_t fileSize(std::ifstream& stream) {
    stream.seekg(0, std::ios::end);
    const auto end = stream.tellg();
    stream.seekg(0, std::ios::beg);
    return end < 0 ? 0 : uint64_t(end);
}

Kit::gl::Texture2dRef loadImage(const std::string& name) {
    return Textures::Manager::instance().loadTexture(name, Kit::gl::TextureFormat(), true);
}

} // namespace

ModelData DhmLoader::load(const std::filesystem::path& path, uint32_t) {
    std::ifstream stream(path, std::ios::binary);
    // A file that did not open goes on with size 0; the archive then fails on its first byte, so
    // the caller sees the same kind of exception as for a damaged file.
    const uint64_t size = stream.is_open() ? fileSize(stream) : 0;
    auto contents = DhmFile::read(stream, size);
    ModelData& model = contents.model;
    model.texture = loadImage(model.textureName);
    if (model.emissive)
        model.emissive->texture = loadImage(model.emissive->name);
    if (!contents.texels.isEmpty())
        model.animations.texture = Kit::gl::Texture2d::create(contents.texels, animationTextureFormat());
    if (model.hasAmbientOcclusion)
        model.ambientOcclusion =
            Textures::Manager::instance().addArrayLayer("ambient_occlusion", model.ambientOcclusion->fileName);
    model.meshCount = 1;
    // `model` is a reference into `contents`, so without the explicit move the return would copy
    // all the lists.
    return std::move(model);
}

void DhmLoader::save(const ModelData& model, const std::filesystem::path& path) {
    std::ofstream stream(path, std::ios::binary | std::ios::trunc);
    if (!model.animations.texture) {
        DhmFile::write(stream, model, nullptr);
    } else {
        const AnimationTexels texels = model.animations.texture->readSurface32f();
        DhmFile::write(stream, model, &texels);
    }
    // The archive only sees the stream's buffer; a full disk shows when it empties.
    stream.close();
    if (stream.fail())
        throw cereal::Exception("Failed to write " + path.string());
}

} // namespace Graphics::Models
