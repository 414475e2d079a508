#pragma once

#include "Platform/Xaml/BaseObject.h"
#include "Platform/Xaml/Value.h"

#include <functional>
#include <memory>
#include <vector>
#include <string>

namespace Xaml {

class SolidColorBrush : public BaseObject {
public:
    SolidColorBrush() = default;
    explicit SolidColorBrush(Color color) : color(color) {}
    Color GetColor() const { return color; }
    void SetColor(Color value) { color = value; }

private:
    Color color{0, 0, 0, 1};
};

// Pixels of an image as the texture provider decoded them (RGBA, 8 bits,
// rows from the top, alpha not premultiplied).
struct TextureData {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;
};

// An image named by a URI; decoded on first use through the texture provider.
class ImageSource : public BaseObject {
public:
    ~ImageSource() override;
    // Deletes a texture the renderer made for an image that is going away.
    static std::function<void(unsigned)>& TextureReleaser();

    virtual int GetPixelWidth() = 0;
    virtual int GetPixelHeight() = 0;
    // The decoded pixels; empty when the image could not be read.
    virtual const TextureData& GetData() = 0;
    // Renderer-side texture name, 0 until uploaded.
    unsigned GetTextureName() const { return textureName; }
    void SetTextureName(unsigned name) { textureName = name; }
    // An image whose pixels live in a GL texture the caller owns.
    bool IsExternal() const { return external; }

protected:
    bool external = false;

private:
    unsigned textureName = 0;
};

class BitmapImage : public ImageSource {
public:
    BitmapImage() = default;
    explicit BitmapImage(std::string uri) : uri(std::move(uri)) {}
    ~BitmapImage() override;

    const std::string& GetUriSource() const { return uri; }
    // Names another file; its pixels are read on next use.
    void SetUriSource(const std::string& value);
    int GetPixelWidth() override { return GetData().width; }
    int GetPixelHeight() override { return GetData().height; }
    const TextureData& GetData() override;

private:
    std::string uri;
    bool loaded = false;
    TextureData data;
};

// Pixels handed over in memory (a save's thumbnail). They are copied when the
// source is made, on whatever thread makes it; the renderer uploads them the
// first time it draws the image.
class BitmapSource : public ImageSource {
public:
    enum class PixelFormat { RGB8, RGBA8 };

    // Rows from the top, `stride` bytes apart. A size or stride the pixels
    // cannot hold gives an empty handle.
    static Ptr<BitmapSource> Create(int width, int height, float dpiX, float dpiY, const unsigned char* pixels,
                                    int stride, PixelFormat format);

    int GetPixelWidth() override { return data.width; }
    int GetPixelHeight() override { return data.height; }
    const TextureData& GetData() override { return data; }
    float GetDpiX() const { return dpiX; }
    float GetDpiY() const { return dpiY; }

private:
    TextureData data;
    float dpiX = 96.0f, dpiY = 96.0f;
};

// A GL texture made elsewhere, as the renderer should read it.
class Texture : public BaseObject {
public:
    Texture(unsigned name, int width, int height, bool inverted, bool hasAlpha)
        : name(name), width(width), height(height), inverted(inverted), hasAlpha(hasAlpha) {}
    unsigned GetName() const { return name; }
    int GetWidth() const { return width; }
    int GetHeight() const { return height; }
    // Rows stored from the bottom up (as GL renders them).
    bool IsInverted() const { return inverted; }
    bool HasAlpha() const { return hasAlpha; }

private:
    unsigned name;
    int width, height;
    bool inverted, hasAlpha;
};

// An image of a fixed size whose texture is asked for every time it is drawn,
// so its owner can swap the texture underneath.
class DynamicTextureSource : public ImageSource {
public:
    using Callback = std::function<Texture*()>;
    DynamicTextureSource(int width, int height, Callback callback)
        : width(width), height(height), callback(std::move(callback)) {
        external = true;
    }
    int GetPixelWidth() override { return width; }
    int GetPixelHeight() override { return height; }
    const TextureData& GetData() override { return empty; }
    // The texture to draw now; null draws nothing.
    Texture* GetTexture() const { return callback ? callback() : nullptr; }

private:
    int width, height;
    Callback callback;
    TextureData empty;
};

// A GL texture made elsewhere, shown as an image.
class TextureSource : public ImageSource {
public:
    TextureSource(unsigned texture, int width, int height) : width(width), height(height) {
        SetTextureName(texture);
        external = true;
    }
    int GetPixelWidth() override { return width; }
    int GetPixelHeight() override { return height; }
    const TextureData& GetData() override { return empty; }

private:
    int width, height;
    TextureData empty;
};

} // namespace Xaml
