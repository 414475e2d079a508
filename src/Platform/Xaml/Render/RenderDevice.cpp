#include "Platform/Xaml/Render/RenderDevice.h"

namespace Xaml {

struct RenderDevice::Impl {};

PixelShader::~PixelShader() = default;
RenderDevice::RenderDevice(bool) : impl(std::make_unique<Impl>()) {}
RenderDevice::~RenderDevice() = default;
void RenderDevice::RenderOffscreen(const DrawingContext&, float) {}
void RenderDevice::Render(const DrawingContext&, float, bool, bool) {}
Ptr<PixelShader> RenderDevice::CreatePixelShader(const char*, const char*) { return nullptr; }

namespace GLFactory {
Ptr<RenderDevice> CreateDevice(bool sRGB) { return MakePtr<RenderDevice>(sRGB); }
Ptr<PixelShader> CreatePixelShader(RenderDevice* device, const char* label, uint8_t, const char* source) {
    return device ? device->CreatePixelShader(label, source) : nullptr;
}
} // namespace GLFactory

} // namespace Xaml
