#pragma once

#include "Platform/Xaml/Render/RenderDevice.h"
#include "Platform/Xaml/ShaderEffect.h"

namespace Graphics::GUI::DHNoesis {

// Supplies the pixel shaders of the pages' custom effects "Tint" and "Saturation".
class DHRenderContext : public Xaml::RenderContext {
public:
    void setDevice(Xaml::RenderDevice* value) { device = Xaml::Ptr<Xaml::RenderDevice>(value); }
    Xaml::RenderDevice* getDevice() const { return device.GetPtr(); }
    const char* Description() const override { return "durnholt custom OpenGL render context"; }
    const char* ShaderLanguage() const { return "glsl"; }
    Xaml::Ptr<Xaml::PixelShader> CreatePixelShader(const char* label, uint8_t shaderIndex) override;

    static const char* tintSource();
    static const char* saturationSource();

private:
    Xaml::Ptr<Xaml::RenderDevice> device;
};

// Multiplies colour by a tint and fills the transparent part with the tint's alpha.
class TintEffect : public Xaml::ShaderEffect {
    XAML_DECLARE_TYPE(TintEffect)
public:
    static const Xaml::DependencyProperty& ColorProperty();
    TintEffect() : ShaderEffect("Tint") {}
    std::vector<float> GetConstants() const override;
};

// Scales colour saturation: 1 leaves it, 0 is grey.
class SaturationEffect : public Xaml::ShaderEffect {
    XAML_DECLARE_TYPE(SaturationEffect)
public:
    static const Xaml::DependencyProperty& SaturationProperty();
    SaturationEffect() : ShaderEffect("Saturation") {}
    std::vector<float> GetConstants() const override;
};

} // namespace Graphics::GUI::DHNoesis
