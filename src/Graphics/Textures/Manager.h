#pragma once

#include "Graphics/Textures/TextureReference.h"

#include "Platform/Kit/gl/Texture2d.h"
#include "Platform/Kit/gl/Texture3d.h"
#include "Util/Singleton.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace Graphics::Textures {

// The process-wide cache of textures from the asset folder's "images": single
// images, arrays of equal-sized images, and named arrays whose layers are
// registered while models load and built afterwards. Main thread only.
class Manager : public Util::Singleton<Manager> {
public:
    using Format = Kit::gl::TextureFormat;

    // With `cache`, a name loaded before returns its first texture, whatever the format.
    Kit::gl::Texture2dRef loadTexture(const std::string& name, const Format& format, bool cache);
    // Cached by the list of names in order.
    Kit::gl::Texture3dRef loadTextureArray(const std::vector<std::string>& files, const Format& format);

    void add(const std::string& arrayName, const Format& format);
    TextureReference addArrayLayer(const std::string& arrayName, const std::string& fileName);
    void finalise(const std::string& arrayName);
    Kit::gl::Texture3dRef get(const std::string& arrayName);

    static bool isAlphaFormat(GLint internalFormat);
    // How a tiled surface image is sampled: repeating, mipmapped, linear,
    // RGBA8; `target` picks a single image or an array.
    static Format tiledSurface(GLenum target);

private:
    friend class Util::Singleton<Manager>;
    Manager() = default;

    struct NamedArray {
        std::vector<std::string> files;
        Format format;
        bool finalised = false;
        Kit::gl::Texture3dRef texture;
    };

    std::unordered_map<std::string, Kit::gl::Texture2dRef> textures;
    std::unordered_map<std::string, Kit::gl::Texture3dRef> arrays;
    std::unordered_map<std::string, NamedArray> namedArrays;
};

} // namespace Graphics::Textures
