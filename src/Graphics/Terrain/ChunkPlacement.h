#pragma once

#include "Platform/Kit/gl/GlslProg.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

namespace Graphics {
class Lighting;
} // namespace Graphics

namespace Graphics::Terrain {

class Mesh;
struct DataTexture;

// "localOffset", "worldOffset", "cameraOffset", "resolution" and
// "fResolution": where a chunk's grid lies, which every chunk program reads
// the same way.
void setChunkPlacement(const Kit::gl::GlslProg& program, const Mesh& mesh, const Lighting& lighting);

// "<prefix>_resolution", "<prefix>_size" and "<prefix>_offset" of one answer.
void setDataTexturePlacement(const Kit::gl::GlslProg& program, const std::string& prefix, const DataTexture& texture);

// The three cell-diagonal switches ("useWaterOffset", "useTriangleSwitching",
// "trianglesOpposite"), so every layer drawn over the land bends its cells
// the way the land does.
void setDisplaySwitches(const Kit::gl::GlslProg& program);

// Each sampler uniform to its texture unit.
void setSamplerUnits(const Kit::gl::GlslProg& program, std::initializer_list<std::pair<const char*, int>> units);

// Cells per vertex as a float: the resolution itself when 0 or more, else
// the fraction of a cell one vertex spans.
float fractionalResolution(int32_t resolution);

} // namespace Graphics::Terrain
