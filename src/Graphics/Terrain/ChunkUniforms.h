#pragma once

#include "Platform/Kit/gl/GlslProg.h"

#include <string>

namespace Graphics {
class Lighting;
}

namespace Graphics::Terrain {

class Mesh;
struct DataTexture;

// Where a chunk lies: "localOffset", "worldOffset", "cameraOffset",
// "resolution" and "fResolution", as every chunk program reads them.
void setChunkPlacement(const Kit::gl::GlslProg& program, const Mesh& mesh, const Lighting& lighting);

// "<prefix>_resolution", "<prefix>_size" and "<prefix>_offset" of one answer.
void setDataTexturePlacement(const Kit::gl::GlslProg& program, const std::string& prefix, const DataTexture& texture);

// The display switches that decide how grid points move and which diagonal
// a cell takes, so every terrain layer drapes over the same surface.
void setDiagonalSwitches(const Kit::gl::GlslProg& program);

// The signed scale as a factor: cells per vertex, or a fraction of a cell.
float fractionalResolution(int resolution);

} // namespace Graphics::Terrain
