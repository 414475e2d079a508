#pragma once

#include "Platform/Xaml/BaseObject.h"
#include "Platform/Xaml/Media.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Xaml {

// A page, image or font reference as written in XAML. Only the path part
// matters to providers; a scheme or a "/Assembly;component/" prefix is dropped.
class Uri {
public:
    Uri() = default;
    explicit Uri(std::string text) : text(std::move(text)) {}
    const std::string& Str() const { return text; }
    std::string GetPath() const;

private:
    std::string text;
};

class Stream : public BaseObject {
public:
    virtual void SetPosition(uint32_t position) = 0;
    virtual uint32_t GetPosition() const = 0;
    virtual uint32_t GetLength() const = 0;
    virtual uint32_t Read(void* buffer, uint32_t size) = 0;
    // Streams over memory may hand out their bytes; files do not.
    virtual const void* GetMemoryBase() const { return nullptr; }
    virtual void Close() {}

    // Reads everything, up to a limit; nothing when the stream is longer.
    std::optional<std::vector<char>> ReadAll(uint32_t limit);
};

class MemoryStream : public Stream {
public:
    explicit MemoryStream(std::vector<char> bytes) : bytes(std::move(bytes)) {}
    void SetPosition(uint32_t value) override { position = std::min<uint32_t>(value, GetLength()); }
    uint32_t GetPosition() const override { return position; }
    uint32_t GetLength() const override { return static_cast<uint32_t>(bytes.size()); }
    uint32_t Read(void* buffer, uint32_t size) override;
    const void* GetMemoryBase() const override { return bytes.data(); }

private:
    std::vector<char> bytes;
    uint32_t position = 0;
};

class XamlProvider : public BaseObject {
public:
    virtual Ptr<Stream> LoadXaml(const Uri& uri) = 0;
};

class TextureProvider : public BaseObject {
public:
    // The decoded image; nothing when it cannot be read.
    virtual std::optional<TextureData> LoadTexture(const Uri& uri) = 0;
};

// The largest image one use of the provider takes, checked against the
// file's header before anything is decoded.
struct ImageBound {
    int largestSide = 0;
    uint64_t mostPixels = 0;
};

// Decodes PNG and JPEG files from the streams a subclass opens. An image
// beyond the bound is refused with an error in the log that names its size.
class FileTextureProvider : public TextureProvider {
public:
    explicit FileTextureProvider(ImageBound bound) : bound(bound) {}
    std::optional<TextureData> LoadTexture(const Uri& uri) override;
    const ImageBound& GetBound() const { return bound; }

protected:
    virtual Ptr<Stream> OpenStream(const Uri& uri) = 0;

private:
    ImageBound bound;
};

enum class FontWeight : int { Normal = 400, Medium = 500, Bold = 700 };
enum class FontStretch : int { Normal = 5 };
enum class FontStyle : int { Normal = 0, Italic = 1 };

struct FontSource {
    std::string filename;
    Ptr<Stream> file;
    uint32_t faceIndex = 0;
};

class FontProvider : public BaseObject {
public:
    virtual FontSource MatchFont(const Uri& baseUri, const char* familyName, FontWeight weight, FontStretch stretch,
                                 FontStyle style) = 0;
    virtual bool FamilyExists(const Uri& baseUri, const char* familyName) = 0;
    // Families tried in order for a character the asked family has no glyph
    // for; each is opened only when such a character first comes up.
    virtual std::vector<std::string> FallbackFamilies() { return {}; }
};

} // namespace Xaml
