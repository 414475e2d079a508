/*
 * Picks GLSL fragment shaders by label and feeds them the values of two page effects. Each
 * effect's constructor hands its label to the ShaderEffect base, and CreatePixelShader compares
 * that same text, so a label must be changed in both places. GetConstants returns the floats in
 * the layout of the Buffer1_ps block that the matching source declares, so block and vector must
 * change together.
 */
#include "Graphics/GUI/DHNoesis/DHRenderContext.h"

#include "Util/Assert.h"

#include <fmt/format.h>

#include <string>

namespace Graphics::GUI::DHNoesis {

XAML_IMPLEMENT_TYPE(TintEffect, "durnholt.TintEffect", &Xaml::ShaderEffect::StaticGetClassType())
XAML_IMPLEMENT_TYPE(SaturationEffect, "durnholt.SaturationEffect", &Xaml::ShaderEffect::StaticGetClassType())

const char* DHRenderContext::tintSource() {
    // Colour channels are multiplied, while alpha is filled up: with a texel alpha of 0.25 and a
    // tint alpha of 0.5 the result is 0.5 * 0.75 + 0.25 = 0.625. The flat colour's alpha then
    // scales all four channels.
    return R"(#version 150
layout(std140) uniform Buffer1_ps { vec4 _color; };
uniform sampler2D pattern;
flat in vec4 color;
in vec2 uv0;
out vec4 fragColor;
void main() {
    vec4 t = texture(pattern, uv0);
    fragColor = vec4(t.r * _color.r, t.g * _color.g, t.b * _color.b, _color.a * (1.0 - t.a) + t.a) * color.a;
}
)";
}

const char* DHRenderContext::saturationSource() {
    // The weights of each row add up to 1 for any s, so greys keep their value. At s = 0 all rows
    // are equal; at s = 0.5 pure red becomes (0.6065, 0.1065, 0.1065).
    return R"(#version 150
layout(std140) uniform Buffer1_ps { float _saturation; };
uniform sampler2D pattern;
flat in vec4 color;
in vec2 uv0;
out vec4 fragColor;
void main() {
    vec4 t = texture(pattern, uv0);
    float s = _saturation;
    float r = (0.213 + 0.787 * s) * t.r + (0.715 - 0.715 * s) * t.g + (0.072 - 0.072 * s) * t.b;
    float g = (0.213 - 0.213 * s) * t.r + (0.715 + 0.285 * s) * t.g + (0.072 - 0.072 * s) * t.b;
    float b = (0.213 - 0.213 * s) * t.r + (0.715 - 0.715 * s) * t.g + (0.072 + 0.928 * s) * t.b;
    fragColor = vec4(r, g, b, t.a) * color.a;
}
)";
}

// The kit's own effect shader, used for labels this program does not know.
static const char* plainSource() {
    return R"(#version 150
uniform sampler2D pattern;
flat in vec4 color;
in vec2 uv0;
out vec4 fragColor;
void main() { fragColor = texture(pattern, uv0) * color.a; }
)";
}

// A null label counts as an unknown one: it is reported and gets the plain source, which uses no
// constants.
Xaml::Ptr<Xaml::PixelShader> DHRenderContext::CreatePixelShader(const char* label, uint8_t shaderIndex) {
    const std::string name = label ? label : "";
    const char* source = plainSource();
    if (name == "Tint")
        source = tintSource();
    else if (name == "Saturation")
        source = saturationSource();
    else
        DH_ASSERT(false, fmt::format("noesis: unknown shader label: {}", name));
    return Xaml::GLFactory::CreatePixelShader(device.GetPtr(), label, shaderIndex, source);
}

const Xaml::DependencyProperty& TintEffect::ColorProperty() {
    // The static reference makes registration happen once, on first use. The white default keeps
    // colours but, with its alpha of 1, fills transparent parts completely.
    static const auto& p = Xaml::DependencyProperty::Register(StaticGetClassType(), "Color", Xaml::ValueKind::Color,
                                                              {Xaml::Value(Xaml::Color{1, 1, 1, 1})});
    return p;
}

std::vector<float> TintEffect::GetConstants() const {
    const auto c = Get<Xaml::Color>(ColorProperty());
    return {c.r, c.g, c.b, c.a};
}

const Xaml::DependencyProperty& SaturationEffect::SaturationProperty() {
    static const auto& p = Xaml::DependencyProperty::Register(StaticGetClassType(), "Saturation", Xaml::ValueKind::Double,
                                                              {Xaml::Value(1.0)});
    return p;
}

// The three zeros pad the single float to a full four-float row, the size of a std140 vec4.
std::vector<float> SaturationEffect::GetConstants() const { return {Get<float>(SaturationProperty()), 0, 0, 0}; }

} // namespace Graphics::GUI::DHNoesis
