#pragma once

#include <memory>
#include <stdexcept>
#include <string>

namespace Kit {

// The OpenGL renderer's options: what the window's context is created with.
struct RendererGl {
    struct Options {
        bool coreProfile = true;
        int versionMajor = 4;
        int versionMinor = 5;
        int msaaSamples = 0;
        bool stencil = false;
        int stencilBits = 8;
        int colorChannelBits = 8;
        int depthBufferDepth = 24;
        bool debug = false;
        bool multiGpu = false;

        Options& core(bool value) { coreProfile = value; return *this; }
        Options& version(int major, int minor) { versionMajor = major; versionMinor = minor; return *this; }
        Options& msaa(int samples) { msaaSamples = samples; return *this; }
        Options& enableStencil(bool value) { stencil = value; return *this; }
        Options& colorBits(int bits) { colorChannelBits = bits; return *this; }
        Options& depthBits(int bits) { depthBufferDepth = bits; return *this; }
        Options& debugContext(bool value) { debug = value; return *this; }
        Options& multiGpuMode(bool value) { multiGpu = value; return *this; }
    };

    RendererGl();
    explicit RendererGl(Options options) : options(options) {}
    Options options;
};

inline RendererGl::RendererGl() : options(Options()) {}

using RendererRef = std::shared_ptr<RendererGl>;

// Raised while a window's OpenGL context is made, when the driver cannot give
// one with the renderer's options.
class RendererAllocationException : public std::runtime_error {
public:
    explicit RendererAllocationException(const std::string& what) : std::runtime_error(what) {}
};

} // namespace Kit
