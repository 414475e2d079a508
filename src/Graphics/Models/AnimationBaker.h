#pragma once

#include "Graphics/Models/ModelData.h"

#include <glm/mat4x4.hpp>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

struct aiScene;
struct aiNode;
struct aiAnimation;
struct aiNodeAnim;

namespace Graphics::Models {

struct BoneInfo {
    glm::mat4 offset{1.0f};
    glm::mat4 transform{0.0f};
};

// Bakes a scene's skeletal animations into an animation texture: one skinning
// matrix per bone for each distinct key time, so the instanced shaders only
// read matrices. Lives for one import.
class AnimationBaker {
public:
    AnimationBaker(const aiScene& scene, std::filesystem::path path);

    // `root` scales the whole hierarchy (files in centimetres).
    ModelAnimationSet bake(const glm::mat4& root, uint32_t meshIndex);

    // The bone matrices of an animation at a key time, in bone-number order.
    std::vector<glm::mat4> boneMatrices(const aiAnimation& animation, double keyTime, const glm::mat4& root);

    uint32_t boneTotal = 0;
    std::vector<BoneInfo> bones;
    glm::mat4 globalInverse{1.0f};
    std::map<std::string, uint32_t> boneMap;
    std::filesystem::path path;
    const aiScene& scene;

private:
    void numberBones();
    void walk(const aiNode& node, const aiAnimation& animation, float time, const glm::mat4& parent);
    glm::mat4 animatedTransform(const aiNodeAnim& channel, float time) const;
};

// "Armature|Walk" → "Walk"; a name without "|" or ending in it stays whole.
std::string shortAnimationName(const std::string& name);
// Upper-cased and matched exactly against the animation types; 0 when none.
int32_t animationTypeOf(const std::string& shortName);

} // namespace Graphics::Models
