/*
 * Turns references and streams into usable data: a Uri is cut down to a relative path, a stream is
 * read whole into memory, and an image file is decoded to pixels. FileTextureProvider joins these
 * steps, taking a stream from its subclass, checking the size in the file's header and only then
 * decoding. Failures come back as an empty optional, and those found in the image data are also
 * logged.
 */
#include "Platform/Xaml/Providers.h"

#include "Platform/Xaml/GUI.h"

#include <cstring>
#include <string>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#include <stb/stb_image.h>

namespace Xaml {

namespace {
constexpr uint32_t maxImageFileBytes = 64u << 20;

bool withinBound(int width, int height, const ImageBound& bound) {
    // The product is taken in 64 bits, since 65536 x 65536 would wrap to 0 in 32. The caller has
    // already turned away sizes of zero or less.
    return width <= bound.largestSide && height <= bound.largestSide &&
           uint64_t(width) * uint64_t(height) <= bound.mostPixels;
}

std::nullopt_t refused(const Uri& uri, const std::string& why) {
    GUI::Log(GUI::Error, "image '" + uri.Str() + "' " + why);
    return std::nullopt;
}

std::string unreadable() {
    const char* reason = stbi_failure_reason();
    return std::string("could not be read: ") + (reason ? reason : "unknown reason");
}
} // namespace

// The prefixes are cut in order, then leading slashes of both kinds, so the result is relative:
// "/Kit;component/Images/a.png" gives "Images/a.png".
std::string Uri::GetPath() const {
    std::string path = text;
    if (auto scheme = path.find("://"); scheme != std::string::npos)
        path = path.substr(scheme + 3);
    if (auto component = path.find(";component/"); component != std::string::npos)
        path = path.substr(component + 11);
    while (!path.empty() && (path[0] == '/' || path[0] == '\\'))
        path.erase(0, 1);
    return path;
}

std::optional<std::vector<char>> Stream::ReadAll(uint32_t limit) {
    const uint32_t length = GetLength();
    if (length > limit)
        return std::nullopt;
    std::vector<char> bytes(length);
    SetPosition(0);
    uint32_t done = 0;
    // A read may return less than was asked for, so reading goes on until the length is reached. A
    // read of 0 ends it early, and the result is then cut to the bytes that arrived.
    while (done < length) {
        const uint32_t got = Read(bytes.data() + done, length - done);
        if (got == 0)
            break;
        done += got;
    }
    bytes.resize(done);
    return bytes;
}

uint32_t MemoryStream::Read(void* buffer, uint32_t size) {
    if (!buffer || size == 0)
        return 0;
    // The position never passes the length, as SetPosition clamps it and a read adds at most what
    // is left, so the subtraction cannot wrap. At the end the count is 0.
    const uint32_t count = std::min(size, GetLength() - position);
    std::memcpy(buffer, bytes.data() + position, count);
    position += count;
    return count;
}

std::optional<TextureData> FileTextureProvider::LoadTexture(const Uri& uri) {
    Ptr<Stream> stream = OpenStream(uri);
    if (!stream)
        return std::nullopt;
    auto bytes = stream->ReadAll(maxImageFileBytes);
    stream->Close();
    if (!bytes || bytes->empty())
        return std::nullopt;
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes->data());
    // The limit of 64 MiB on the file keeps this conversion within an int.
    const int size = static_cast<int>(bytes->size());
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(data, size, &width, &height, &channels) || width <= 0 || height <= 0)
        return refused(uri, unreadable());
    if (!withinBound(width, height, bound))
        return refused(uri, "is " + std::to_string(width) + " x " + std::to_string(height) + " pixels, more than the " +
                                std::to_string(bound.largestSide) + " x " + std::to_string(bound.largestSide) +
                                " an image here may have");
    // The last argument asks for four channels whatever the file holds, which is why the copy
    // below counts 4 bytes a pixel.
    stbi_uc* pixels = stbi_load_from_memory(data, size, &width, &height, &channels, 4);
    if (!pixels)
        return refused(uri, unreadable());
    TextureData texture;
    texture.width = width;
    texture.height = height;
    texture.pixels.assign(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    stbi_image_free(pixels);
    return texture;
}

} // namespace Xaml
