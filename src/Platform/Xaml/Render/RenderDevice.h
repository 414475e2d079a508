#pragma once

#include "Platform/Xaml/BaseObject.h"
#include "Platform/Xaml/DrawingContext.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Xaml {

class GlyphAtlas;
class RenderContext;

// A compiled pixel shader of a custom effect.
class PixelShader : public BaseObject {
public:
    explicit PixelShader(unsigned program) : program(program) {}
    ~PixelShader() override;
    unsigned GetProgram() const { return program; }

private:
    unsigned program;
};

// The GL objects every view shares: programs, buffers, the glyph atlas and
// the effect shaders, made on the thread whose context is current.
class RenderDevice : public BaseObject {
public:
    explicit RenderDevice(bool sRGB);
    ~RenderDevice() override;

    // Where effect shaders come from (by label); without one, effects are skipped.
    void SetRenderContext(RenderContext* context) { renderContext = context; }

    // Draws the tree's effect segments into offscreen pictures, kept for the
    // tree from frame to frame while their sizes hold.
    void RenderOffscreen(const DrawingContext& tree, float scale);
    void Render(const DrawingContext& tree, float scale, bool flipY, bool clear);
    // Frees the pictures kept for a tree (its page goes).
    void ForgetPictures(const DrawingContext& tree);
    // The sizes in pixels of the pictures kept for a tree.
    std::vector<std::pair<int, int>> PictureSizes(const DrawingContext& tree) const;

    // Compiles a pixel shader of the effect interface (sampler "pattern",
    // inputs "color" and "uv0", uniform block "Buffer1_ps"); null on failure.
    Ptr<PixelShader> CreatePixelShader(const char* label, const char* source);

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
    RenderContext* renderContext = nullptr;
};

// The program's source of effect shaders, asked by label.
class RenderContext : public BaseObject {
public:
    // The context registered as a component under name + "RenderContext";
    // null when there is none.
    static Ptr<RenderContext> Create(const char* name);

    virtual const char* Description() const = 0;
    virtual Ptr<PixelShader> CreatePixelShader(const char* label, uint8_t shaderIndex) = 0;
};

namespace GLFactory {
Ptr<RenderDevice> CreateDevice(bool sRGB);
// Wraps a GL texture the caller keeps alive; the kit never deletes it.
Ptr<Texture> WrapTexture(unsigned name, int width, int height, int mipmapLevels, bool inverted, bool hasAlpha);
Ptr<PixelShader> CreatePixelShader(RenderDevice* device, const char* label, uint8_t shaderIndex, const char* source);
} // namespace GLFactory

} // namespace Xaml
