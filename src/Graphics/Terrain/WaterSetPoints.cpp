/*
 * Uploads the depth curves to a program's uniform arrays, from one shared instance built on first
 * use with the header's defaults.
 */
#include "Graphics/Terrain/WaterSetPoints.h"

namespace Graphics::Terrain {

void WaterSetPoints::setUniforms(const Kit::gl::GlslProg& program) const {
    program.uniform("colourSetPoints", colour.data(), int(colour.size()));
    program.uniform("alphaSetPoints", alpha.data(), int(alpha.size()));
}

WaterSetPoints& WaterSetPoints::instance() {
    static WaterSetPoints points;
    return points;
}

} // namespace Graphics::Terrain
