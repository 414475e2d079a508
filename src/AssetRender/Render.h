#pragma once

namespace AssetRender {

// One view drawn into the bound framebuffer of a leaf image.
class Render {
public:
    virtual ~Render() = default;
    virtual void draw() = 0;
};

} // namespace AssetRender
