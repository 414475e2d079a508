#pragma once

#include "AssetRender/Image.h"
#include "AssetRender/Layout.h"
#include "AssetRender/MeshInput.h"
#include "AssetRender/ModelRender.h"
#include "AssetRender/RenderMode.h"

#include <glm/vec2.hpp>

#include <memory>
#include <vector>

namespace AssetRender {

// The 36 views of one mesh, each a "Single" image at its layout offset.
std::unique_ptr<Image> createRotationSet(const MeshInput& mesh, const Layout& layout, const glm::ivec2& subImageSize,
                                         Kit::gl::GlslProgRef program, SetUniforms setUniforms);

// One file's atlas: every mesh's rotation set at its place.
std::unique_ptr<Image> createColourMultiRotationalComposite(std::vector<MeshInput> file, const glm::ivec2& size,
                                                            const glm::ivec2& subImageSize, RenderMode mode);
std::unique_ptr<Image> createNormalsMultiRotationalComposite(std::vector<MeshInput> file, const glm::ivec2& size,
                                                             const glm::ivec2& subImageSize, RenderMode mode);

// The atlases written to files, packed from several composites.
std::unique_ptr<Image> createColourPacker(std::vector<MeshInput> file, const glm::ivec2& size,
                                          const glm::ivec2& subImageSize);
std::unique_ptr<Image> createNormalsPacker(std::vector<MeshInput> file, const glm::ivec2& size,
                                           const glm::ivec2& subImageSize);

// The picture the mode shows for a render mode; unknown modes show as colour.
std::unique_ptr<Image> createImage(std::vector<MeshInput> file, const glm::ivec2& size,
                                   const glm::ivec2& subImageSize, RenderMode mode);

} // namespace AssetRender
