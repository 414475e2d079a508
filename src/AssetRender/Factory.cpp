/*
 * Builds the trees of images that Image::render later turns into pictures. A packer holds one
 * composite per render mode, a composite holds one rotation set per mesh, and a rotation set holds
 * one leaf per view. The composites under a packer share their size and layout, so a given pixel
 * shows the same spot of the same view in each of them, which is what lets the packer merge them
 * pixel by pixel.
 */
#include "AssetRender/Factory.h"

#include "AssetRender/ImagePacker.h"
#include "Graphics/Shaders/Manager.h"

#include <string_view>

namespace AssetRender {

namespace {

// Room for instances in each view's batch, though a view holds one.
constexpr int32_t batchCapacity = 1024;

// Both kinds of composite come from here and differ only in name and fragment shader. Image keeps
// the name as a string_view, so it must be text that outlives the tree, such as a string literal.
std::unique_ptr<Image> createComposite(const std::vector<MeshInput>& file, const glm::ivec2& size,
                                       const glm::ivec2& subImageSize, RenderMode mode, std::string_view name,
                                       const std::string& fragment) {
    auto program = Graphics::Shaders::Manager::instance().getProgram("asset_render/model.vert", fragment);
    // Captures the mode by value, because the callback is handed to views that outlive this call.
    SetUniforms setUniforms = [mode](const Kit::gl::GlslProgRef& shader) { shader->uniform("mode", int(mode)); };
    auto root = std::make_unique<Image>(name, size);
    for (size_t i = 0; i < file.size(); ++i) {
        // The mesh's position in its group picks its block of the atlas. A group of more than six
        // makes layoutForMesh throw.
        Layout layout = layoutForMesh(unsigned(i), subImageSize);
        auto set = createRotationSet(file[i], layout, subImageSize, program, setUniforms);
        // Places the whole set in the atlas; the leaves inside it are placed relative to the set.
        set->position = layout.origin;
        root->children.push_back(std::move(set));
    }
    return root;
}

std::unique_ptr<Image> createPacker(const glm::ivec2& size, const std::string& fragment) {
    return std::make_unique<ImagePacker>(size, Graphics::Shaders::Manager::instance().getProgram("default.vert", fragment));
}

} // namespace

// Gives each view a batch and an instance of its own, since the same mesh is turned differently in
// each. The leaf's position is the view's offset within the set.
std::unique_ptr<Image> createRotationSet(const MeshInput& mesh, const Layout& layout, const glm::ivec2& subImageSize,
                                         Kit::gl::GlslProgRef program, SetUniforms setUniforms) {
    auto set = std::make_unique<Image>("Rotation Set", layout.area);
    for (int j = 0; j < viewCount; ++j) {
        auto single = std::make_unique<Image>("Single", subImageSize);
        single->position = layout.offsets[j];
        auto render = std::make_unique<ModelRender>(program, setUniforms);
        auto batch = std::make_shared<Graphics::Models::InstanceDynamicBatch>(mesh.name, batchCapacity, program);
        auto handle = batch->add(std::make_unique<Graphics::Models::NullInstanceInfo>());
        // Only the y part of the mesh's offset has an effect on the placement.
        ViewPlacement placement = viewPlacement(j, mesh.offset);
        handle.setScale(mesh.scale);
        handle.setPosition(placement.position, glm::ivec3(0));
        handle.setRotation(placement.rotation);
        // The handle belongs to an instance of this batch, so the two are stored together. Scale,
        // position and rotation are set before this line because it moves the handle away.
        render->instances.emplace_back(std::move(batch), std::move(handle));
        single->view = std::move(render);
        set->children.push_back(std::move(single));
    }
    return set;
}

std::unique_ptr<Image> createColourMultiRotationalComposite(std::vector<MeshInput> file, const glm::ivec2& size,
                                                            const glm::ivec2& subImageSize, RenderMode mode) {
    return createComposite(file, size, subImageSize, mode, "Colour Multi Rotational Composite",
                           "asset_render/model_colour.frag");
}

std::unique_ptr<Image> createNormalsMultiRotationalComposite(std::vector<MeshInput> file, const glm::ivec2& size,
                                                             const glm::ivec2& subImageSize, RenderMode mode) {
    return createComposite(file, size, subImageSize, mode, "Multi Rotational Composite Normals",
                           "asset_render/model_normals.frag");
}

std::unique_ptr<Image> createColourPacker(std::vector<MeshInput> file, const glm::ivec2& size,
                                          const glm::ivec2& subImageSize) {
    auto packer = createPacker(size, "asset_render/packer_colour.frag");
    // The order is a contract with the packer's shader, as child k becomes input k + 1:
    // VARIABLE_COLOUR arrives as "input1" and FIXED_COLOUR as "input4". Reordering the list would
    // swap channels without any error.
    for (RenderMode mode : {VARIABLE_COLOUR, AMBIENT_OCCLUSION, DEPTH_TEST, FIXED_COLOUR})
        packer->children.push_back(createColourMultiRotationalComposite(file, size, subImageSize, mode));
    return packer;
}

std::unique_ptr<Image> createNormalsPacker(std::vector<MeshInput> file, const glm::ivec2& size,
                                           const glm::ivec2& subImageSize) {
    auto packer = createPacker(size, "asset_render/packer_normals.frag");
    // Fills "input1" with the variable normals and "input2" with the fixed ones; the packer binds
    // no picture of its own to the other two inputs.
    for (RenderMode mode : {VARIABLE_NORMALS, FIXED_NORMALS})
        packer->children.push_back(createNormalsMultiRotationalComposite(file, size, subImageSize, mode));
    return packer;
}

std::unique_ptr<Image> createImage(std::vector<MeshInput> file, const glm::ivec2& size,
                                   const glm::ivec2& subImageSize, RenderMode mode) {
    // The packed modes build a packer over several composites, the others a single composite. The
    // mode is passed on to the shader as an integer, so a value outside the enum still gives a
    // colour composite.
    switch (mode) {
    case COLOUR_PACKED:
        return createColourPacker(std::move(file), size, subImageSize);
    case NORMALS_PACKED:
        return createNormalsPacker(std::move(file), size, subImageSize);
    case VARIABLE_NORMALS:
    case FIXED_NORMALS:
        return createNormalsMultiRotationalComposite(std::move(file), size, subImageSize, mode);
    default:
        return createColourMultiRotationalComposite(std::move(file), size, subImageSize, mode);
    }
}

} // namespace AssetRender
