#pragma once

#include "Graphics/Textures/TextureReference.h"

#include "Platform/Kit/gl/Texture2d.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Graphics::Models {

// What an animation shows, from its upper-cased name; anything else is NOTHING.
enum AnimationType : int32_t {
    NOTHING = 0,
    WALKING = 1,
    IDLING = 2,
    EATING = 3,
    RUNNING = 4,
    DYING = 5,
    ATTACKING = 6,
};

struct AnimationEntry {
    int32_t type = NOTHING;
    // One baked frame per distinct key time, ascending.
    std::set<double> keyTimes;
    // Among all frames of the model; earlier entries' frames come first.
    int32_t firstFrame = 0;
    int32_t endFrame = 0;
    int32_t frameCount = 0;
    std::string name;
};

struct ModelAnimationSet {
    // Texels a side of the animation texture.
    static constexpr int textureSize = 512;

    // Position of the first entry of the type; when there is none, reports it
    // and answers 0 (the first animation), or -1 with no animations at all.
    int32_t findAnimation(int32_t type) const;

    bool animated = true;
    // A 512² GL_RGBA32F rectangle texture: texel 4·(boneCount·frame + bone) + column.
    Kit::gl::Texture2dRef texture;
    int32_t boneCount = 0;
    std::vector<AnimationEntry> entries;
};

struct EmissiveTexture {
    std::string name;
    Kit::gl::Texture2dRef texture;
};

// One triangle mesh with its vertex streams, textures and baked animations.
struct ModelData {
    std::vector<uint32_t> indices;
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> texCoords;
    std::vector<glm::vec2> aoTexCoords;
    std::vector<glm::vec4> boneWeights;
    // Bone numbers as floats, matching the four weights.
    std::vector<glm::vec4> boneIndices;
    std::vector<glm::vec3> colours;
    std::string textureName;
    Kit::gl::Texture2dRef texture;
    std::optional<EmissiveTexture> emissive;
    std::optional<Textures::TextureReference> ambientOcclusion;
    int32_t reservedValue = 0;
    ModelAnimationSet animations;
    bool loaded = false;
    bool hasAmbientOcclusion = false;
    int32_t meshCount = 0;
};

// The format of an animation texture.
Kit::gl::TextureFormat animationTextureFormat();

} // namespace Graphics::Models
