/*
 * Loads images from the assets' images folder into 2-D textures and stacks them into array
 * textures, with caches keyed by file names. A named array is built in order: add registers it,
 * addArrayLayer appends files and hands out layer indices, finalise uploads the stack, and get
 * returns it. The array path goes through loadTexture's cache and reads the pixels back from those
 * textures, so a layer's content depends on how its file was first loaded.
 */
#include "Graphics/Textures/Manager.h"

#include "Platform/Kit/Assets.h"
#include "Platform/Kit/ImageIo.h"
#include "Util/Assert.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>

namespace Graphics::Textures {

namespace {

// Luminance weights of the kit's colour-to-grey conversion.
Kit::Surface8u toGrey(const Kit::Surface8u& image) {
    Kit::Surface8u grey(image.getWidth(), image.getHeight(), false);
    for (int32_t y = 0; y < image.getHeight(); ++y)
        for (int32_t x = 0; x < image.getWidth(); ++x) {
            const uint8_t* in = image.getData(x, y);
            // The weights add up to 256, so the shift by 8 divides by their sum: white stays 255
            // and pure green gives 255 * 183 >> 8 = 182.
            const auto value = uint8_t((in[0] * 54 + in[1] * 183 + in[2] * 19) >> 8);
            uint8_t* out = grey.getData(x, y);
            out[0] = out[1] = out[2] = value;
        }
    return grey;
}

Kit::Surface8u loadImage(const std::string& name) {
    return Kit::loadImage8u(Kit::Assets::getPath("images/" + name));
}

// The layer copies only what lies inside both the image and the array's layer.
void copyLayer(const Kit::Surface8u& image, uint8_t* layer, int32_t width, int32_t height) {
    const int32_t rows = std::min(height, image.getHeight());
    const int32_t columns = std::min(width, image.getWidth());
    for (int32_t y = 0; y < rows; ++y) {
        // Rows are spaced by the layer's width, not the image's, so a narrower image still lines
        // up.
        uint8_t* out = layer + size_t(y) * size_t(width) * 4;
        const uint8_t* in = image.getRow(y);
        for (int32_t x = 0; x < columns; ++x, in += image.getPixelInc(), out += 4) {
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
            out[3] = image.hasAlpha() ? in[3] : 255;
        }
    }
}

} // namespace

Manager::Format Manager::tiledSurface(GLenum target) {
    return Format()
        .target(target)
        .wrap(GL_REPEAT)
        .minFilter(GL_LINEAR_MIPMAP_LINEAR)
        .magFilter(GL_LINEAR)
        .mipmap(true)
        .internalFormat(GL_RGBA8);
}

bool Manager::isAlphaFormat(GLint internalFormat) {
    static constexpr GLint alphaFormats[] = {
        GL_ALPHA,    GL_RGBA,     GL_RGBA2,    GL_RGBA4,          GL_RGB5_A1,
        GL_RGBA8,    GL_RGBA12,   GL_RGBA16,   GL_COMPRESSED_RGBA_S3TC_DXT1_EXT,
        GL_COMPRESSED_RGBA_S3TC_DXT3_EXT,      GL_COMPRESSED_RGBA_S3TC_DXT5_EXT,
        GL_COMPRESSED_RGBA, GL_RGBA32F, GL_RGBA16F, GL_SRGB8_ALPHA8, GL_COMPRESSED_SRGB_ALPHA};
    return std::find(std::begin(alphaFormats), std::end(alphaFormats), internalFormat) != std::end(alphaFormats);
}

Kit::gl::Texture2dRef Manager::loadTexture(const std::string& name, const Format& format, bool cache) {
    if (cache) {
        // The name alone is the key: a hit returns the texture in the format it was first cached
        // with, whatever format is passed now.
        if (auto found = textures.find(name); found != textures.end())
            return found->second;
    }
    const Kit::Surface8u image = loadImage(name);
    Kit::gl::Texture2dRef texture;
    if (format.getInternalFormat() == GL_R8) {
        texture = Kit::gl::Texture2d::create(toGrey(image), format);
    } else {
        if (!format.isAutoInternalFormat())
            DH_ASSERT(image.hasAlpha() == isAlphaFormat(format.getInternalFormat()),
                      "Texture format alpha mismatch with loaded image- this will cause heap corruption!!");
        // The upload describes the image's own channels, so a mismatch costs
        // a wrong alpha, never a read past the pixels.
        texture = Kit::gl::Texture2d::create(image, format);
    }
    if (cache)
        textures.emplace(name, texture);
    return texture;
}

Kit::gl::Texture3dRef Manager::loadTextureArray(const std::vector<std::string>& files, const Format& format) {
    DH_ASSERT(format.getTarget() == GL_TEXTURE_2D_ARRAY, "wrong format");
    // The key keeps the files' order, "a.png" and "b.png" giving "a.png..b.png..", so another
    // order makes another array. The format is not part of it.
    std::string key;
    for (const auto& file : files)
        key += file + "..";
    if (auto found = arrays.find(key); found != arrays.end())
        return found->second;

    const auto layerFormat = Format()
                                 .target(GL_TEXTURE_2D)
                                 .wrap(GL_REPEAT)
                                 .minFilter(GL_NEAREST)
                                 .magFilter(GL_NEAREST)
                                 .internalFormat(GL_RGBA8);
    // The first file sets the layer size. For an empty list at() throws std::out_of_range, which
    // finalise avoids by checking first.
    const auto first = loadTexture(files.at(0), layerFormat, true);
    const int32_t width = first->getWidth();
    const int32_t height = first->getHeight();
    const size_t layerBytes = size_t(width) * size_t(height) * 4;
    // Zero-filled, so texels that copyLayer does not reach stay transparent black.
    std::vector<uint8_t> buffer(layerBytes * files.size(), 0);
    for (size_t i = 0; i < files.size(); ++i) {
        const auto layer = loadTexture(files[i], layerFormat, true);
        DH_ASSERT(layer->getWidth() == width, "Different sized textures cannot be combined into a 3d Texture");
        DH_ASSERT(layer->getHeight() == height, "Different sized textures cannot be combined into a 3d Texture");
        copyLayer(layer->readSurface8u(), buffer.data() + i * layerBytes, width, height);
    }

    Format arrayFormat = format;
    // Replaces the caller's mipmap setting: a 16 x 1 image gets none.
    arrayFormat.mipmap(width > 1 && height > 1);
    auto array = Kit::gl::Texture3d::create(buffer.data(), GL_RGBA, width, height, int(files.size()), arrayFormat);
    arrays.emplace(key, array);
    return array;
}

void Manager::add(const std::string& arrayName, const Format& format) {
    // A name already registered keeps its format and files, as try_emplace leaves an existing
    // entry alone.
    namedArrays.try_emplace(arrayName, NamedArray{{}, format, false, nullptr});
}

TextureReference Manager::addArrayLayer(const std::string& arrayName, const std::string& fileName) {
    auto found = namedArrays.find(arrayName);
    if (found == namedArrays.end()) {
        DH_ASSERT(false, "texture not found");
        return {};
    }
    // The layer index is the file's place in the list: the third file gets 2, and a file added
    // twice takes two layers.
    found->second.files.push_back(fileName);
    return {int32_t(found->second.files.size() - 1), arrayName, fileName, nullptr};
}

void Manager::finalise(const std::string& arrayName) {
    auto found = namedArrays.find(arrayName);
    if (found == namedArrays.end()) {
        DH_ASSERT(false, "texture not found");
        return;
    }
    auto& entry = found->second;
    // Must come before the array is built: files not yet cached are loaded with the entry's
    // format, and loadTextureArray then finds them by name instead of applying its own layer
    // format.
    for (const auto& file : entry.files)
        loadTexture(file, entry.format, true);
    if (!entry.files.empty())
        entry.texture = loadTextureArray(entry.files, Format().target(GL_TEXTURE_2D_ARRAY));
    // An entry without files is finalised too, with a null texture.
    entry.finalised = true;
}

Kit::gl::Texture3dRef Manager::get(const std::string& arrayName) {
    auto found = namedArrays.find(arrayName);
    if (found == namedArrays.end() || !found->second.finalised) {
        DH_ASSERT(false, "texture not finalised before use");
        // If the assertion lets execution go on, the array is built on demand here; an unknown
        // name still ends as null below.
        finalise(arrayName);
        found = namedArrays.find(arrayName);
    }
    return found == namedArrays.end() ? nullptr : found->second.texture;
}

} // namespace Graphics::Textures
