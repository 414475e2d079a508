#pragma once

#include "Platform/Xaml/DependencyObject.h"

#include <string>
#include <vector>

namespace Xaml {

// An element effect drawn by a pixel shader that the render context supplies
// by label. The element is drawn offscreen first; the shader then samples it as
// "pattern" with its constants in the uniform block "Buffer1_ps".
class ShaderEffect : public DependencyObject {
    XAML_DECLARE_TYPE(ShaderEffect)
public:
    explicit ShaderEffect(std::string label = {}, uint8_t shaderIndex = 0) : label(std::move(label)), shaderIndex(shaderIndex) {}

    const std::string& GetLabel() const { return label; }
    uint8_t GetShaderIndex() const { return shaderIndex; }
    // The std140 bytes of the uniform block.
    virtual std::vector<float> GetConstants() const { return {}; }

private:
    std::string label;
    uint8_t shaderIndex;
};

} // namespace Xaml
