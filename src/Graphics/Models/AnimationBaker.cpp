/*
 * Samples the skeletal animations of an Assimp scene and stores the bone matrices in one float
 * texture. Bones are numbered first; then each animation's key times are gathered, and for each
 * time the node tree is walked to pose the bones. The walk leaves its results in the shared bone
 * list, from where they are copied before the next frame overwrites them. Animations lie one after
 * another in the texture, and each entry records its range of frames.
 */
#include "Graphics/Models/AnimationBaker.h"

#include "Util/Assert.h"
#include "Util/Exception.h"

#include <assimp/scene.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

namespace Graphics::Models {

namespace {

// Assimp's matrices are row-major.
glm::mat4 toGlm(const aiMatrix4x4& m) {
    // A glm matrix is indexed by column first, hence the swapped indices.
    glm::mat4 result;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            result[c][r] = m[r][c];
    return result;
}

glm::vec3 toGlm(const aiVector3D& v) { return {v.x, v.y, v.z}; }

// A key's neighbours at a sample time. Samples outside the keys take the
// nearest key: channels may end before the animation does.
template <typename Key>
std::pair<unsigned, float> bracket(const Key* keys, unsigned count, float time, const std::filesystem::path& path,
                                   const char* notFound, const char* outOfRange) {
    // Returns the index of the earlier key and how far the time lies towards the next. It needs at
    // least two keys, since count - 2 would wrap round for one; the callers deal with none and one
    // themselves.
    if (time <= float(keys[0].mTime))
        return {0, 0.0f};
    if (time > float(keys[count - 1].mTime))
        return {count - 2, 1.0f};
    // Finds the first interval whose end is not before the time. With keys at 0, 10 and 20, time
    // 15 gives key 1 and 0.5, while time 10 gives key 0 and 1.
    unsigned k = 0;
    while (k + 1 < count && !(time <= float(keys[k + 1].mTime)))
        ++k;
    if (k + 1 >= count) // only a time that compares with nothing (NaN) gets here
        throw FileNotLoadable(path, notFound);
    DH_ASSERT(k + 1 < count, outOfRange);
    // The span is above zero, because the time is later than key k and not later than the next, so
    // keys sharing a time are stepped over.
    const double span = keys[k + 1].mTime - keys[k].mTime;
    const float factor = float((double(time) - keys[k].mTime) / span);
    // Key times are doubles but the sample is a float, so rounding can put the factor slightly
    // above 1.
    return {k, std::min(factor, 1.0f)};
}

glm::vec3 interpolate(const aiVectorKey* keys, unsigned count, float time, glm::vec3 none,
                      const std::filesystem::path& path, const char* notFound, const char* outOfRange) {
    // A channel without keys of this kind takes the neutral value from the caller: zero for
    // position, one for scale.
    if (count == 0)
        return none;
    if (count == 1)
        return toGlm(keys[0].mValue);
    const auto [k, factor] = bracket(keys, count, time, path, notFound, outOfRange);
    const aiVector3D start = keys[k].mValue, end = keys[k + 1].mValue;
    return toGlm(start + factor * (end - start));
}

glm::quat interpolate(const aiQuatKey* keys, unsigned count, float time, const std::filesystem::path& path) {
    if (count == 0)
        return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    aiQuaternion result = keys[0].mValue;
    if (count > 1) {
        const auto [k, factor] = bracket(keys, count, time, path, "Could not find index of rotation for animation",
                                         "Index out of range for rotation animation");
        aiQuaternion::Interpolate(result, keys[k].mValue, keys[k + 1].mValue, factor);
    }
    // A quaternion of zeros has no direction to normalise and is passed on as it is.
    if (result.x != 0 || result.y != 0 || result.z != 0 || result.w != 0)
        result.Normalize();
    return glm::quat(result.w, result.x, result.y, result.z);
}

} // namespace

// Cuts a name after its first bar: "Armature|Walk" becomes "Walk". A name without a bar, or with
// nothing after it, stays whole.
std::string shortAnimationName(const std::string& name) {
    const auto bar = name.find('|');
    if (bar == std::string::npos || bar + 1 >= name.size())
        return name;
    return name.substr(bar + 1);
}

int32_t animationTypeOf(const std::string& shortName) {
    // The position in this list is the number returned, so the order matters. The whole name has
    // to match, in any case of letters: "Walking" gives 1, "Walk" gives NOTHING.
    static const std::array<const char*, 7> names = {"NOTHING", "WALKING", "IDLING", "EATING",
                                                     "RUNNING", "DYING",   "ATTACKING"};
    std::string upper = shortName;
    // The unsigned char parameter matters, as toupper is undefined for negative values.
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    for (size_t i = 0; i < names.size(); ++i)
        if (upper == names[i])
            return int32_t(i);
    return NOTHING;
}

AnimationBaker::AnimationBaker(const aiScene& scene, std::filesystem::path path)
    : path(std::move(path)), scene(scene) {}

void AnimationBaker::numberBones() {
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        const aiMesh& mesh = *scene.mMeshes[m];
        for (unsigned b = 0; b < mesh.mNumBones; ++b) {
            const aiBone& bone = *mesh.mBones[b];
            // Bones are matched by name across meshes. A repeated name keeps the number and offset
            // of its first appearance, so numbers stay dense and equal the index in the list.
            if (boneMap.try_emplace(bone.mName.C_Str(), boneTotal).second) {
                // The pose starts as zeros, and a bone whose name matches no node keeps that.
                bones.push_back({toGlm(bone.mOffsetMatrix), glm::mat4(0.0f)});
                ++boneTotal;
            }
        }
    }
}

ModelAnimationSet AnimationBaker::bake(const glm::mat4& root, uint32_t meshIndex) {
    boneTotal = 0;
    // Taken from the root node's resting transform, so the final matrices are relative to it.
    globalInverse = glm::inverse(toGlm(scene.mRootNode->mTransformation));
    numberBones();

    constexpr size_t texels = size_t(ModelAnimationSet::textureSize) * ModelAnimationSet::textureSize;
    std::vector<float> buffer(texels * 4, 0.0f);
    ModelAnimationSet set;
    set.animated = true;
    set.entries.resize(scene.mNumAnimations);
    // Nothing to bake: the set goes back marked as not animated, with no texture created.
    if (scene.mNumAnimations == 0) {
        set.animated = false;
        return set;
    }

    // The count comes from one mesh, while the matrices cover the bones of the whole scene. The
    // check in the frame loop rejects the file unless the two agree.
    const uint32_t boneCount = scene.mMeshes[meshIndex]->mNumBones;
    int32_t frame = 0;
    size_t texelOffset = 0;
    for (unsigned a = 0; a < scene.mNumAnimations; ++a) {
        const aiAnimation& animation = *scene.mAnimations[a];
        AnimationEntry& entry = set.entries[a];
        entry.firstFrame = frame;
        // Position, rotation and scale keys go into one collection, and each time in it becomes a
        // frame. Frames therefore follow the keys and need not be evenly spaced.
        for (unsigned c = 0; c < animation.mNumChannels; ++c) {
            const aiNodeAnim& channel = *animation.mChannels[c];
            for (unsigned k = 0; k < channel.mNumPositionKeys; ++k)
                entry.keyTimes.insert(channel.mPositionKeys[k].mTime);
            for (unsigned k = 0; k < channel.mNumRotationKeys; ++k)
                entry.keyTimes.insert(channel.mRotationKeys[k].mTime);
            for (unsigned k = 0; k < channel.mNumScalingKeys; ++k)
                entry.keyTimes.insert(channel.mScalingKeys[k].mTime);
        }
        entry.name = shortAnimationName(animation.mName.C_Str());
        entry.type = animationTypeOf(entry.name);
        entry.frameCount = int32_t(entry.keyTimes.size());
        // The end is exclusive and equals the next animation's first frame: lengths of 10 and 5
        // give 0 to 10 and 10 to 15.
        entry.endFrame = entry.firstFrame + entry.frameCount;

        size_t f = 0;
        for (double time : entry.keyTimes) {
            const auto matrices = boneMatrices(animation, time, root);
            if (matrices.size() != boneCount)
                throw FileNotLoadable(path, "Wrong number of animation bones");
            for (uint32_t b = 0; b < boneCount; ++b)
                for (int c = 0; c < 4; ++c) {
                    // A matrix takes four texels, one per column. With 20 bones and 10 frames
                    // already stored, the offset is 800, so frame 1, bone 2, column 3 lands on
                    // texel 800 + 4 * 22 + 3 = 891.
                    const size_t texel = texelOffset + 4 * (f * boneCount + b) + size_t(c);
                    // Texels past the end of the texture are reported and left out, which keeps
                    // the write inside the buffer.
                    if (texel >= texels) {
                        DH_ASSERT(false, "Too many animation frames for animation texture");
                        continue;
                    }
                    for (int k = 0; k < 4; ++k)
                        buffer[texel * 4 + size_t(k)] = matrices[b][c][k];
                }
            ++f;
        }
        texelOffset += size_t(entry.frameCount) * boneCount * 4;
        frame += entry.frameCount;
    }

    Kit::Surface32f surface(ModelAnimationSet::textureSize, ModelAnimationSet::textureSize, true);
    std::copy(buffer.begin(), buffer.end(), surface.getData());
    set.texture = Kit::gl::Texture2d::create(surface, animationTextureFormat());
    set.boneCount = int32_t(boneCount);
    return set;
}

std::vector<glm::mat4> AnimationBaker::boneMatrices(const aiAnimation& animation, double keyTime,
                                                    const glm::mat4& root) {
    // A key exactly at the duration wraps to 0 and samples the starting pose. A duration of zero
    // gives NaN, which bracket answers with FileNotLoadable.
    const float time = std::fmod(float(keyTime), float(animation.mDuration));
    // The walk returns nothing; it updates the bone list, which is then copied in bone number
    // order, the order the texture uses.
    walk(*scene.mRootNode, animation, time, root);
    std::vector<glm::mat4> result;
    result.reserve(boneTotal);
    for (uint32_t b = 0; b < boneTotal; ++b)
        result.push_back(bones[b].transform);
    return result;
}

glm::mat4 AnimationBaker::animatedTransform(const aiNodeAnim& channel, float time) const {
    const glm::vec3 position =
        interpolate(channel.mPositionKeys, channel.mNumPositionKeys, time, glm::vec3(0.0f), path,
                    "Could not find index of position for animation", "Index out of range for position animation");
    const glm::quat rotation = interpolate(channel.mRotationKeys, channel.mNumRotationKeys, time, path);
    const glm::vec3 scale =
        interpolate(channel.mScalingKeys, channel.mNumScalingKeys, time, glm::vec3(1.0f), path,
                    "Could not find index of scale for animation", "Index out of range for scale animation");
    // Read from the right: scale, then rotate, then move. Another order would let the scale or
    // rotation distort the position.
    return glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation) * glm::scale(glm::mat4(1.0f), scale);
}

void AnimationBaker::walk(const aiNode& node, const aiAnimation& animation, float time, const glm::mat4& parent) {
    glm::mat4 local = toGlm(node.mTransformation);
    for (unsigned c = 0; c < animation.mNumChannels; ++c)
        if (animation.mChannels[c]->mNodeName == node.mName) {
            // The channel replaces the node's resting transform instead of adding to it; nodes
            // without a channel keep theirs.
            local = animatedTransform(*animation.mChannels[c], time);
            break;
        }
    const glm::mat4 world = parent * local;
    if (auto bone = boneMap.find(node.mName.C_Str()); bone != boneMap.end())
        bones[bone->second].transform = globalInverse * world * bones[bone->second].offset;
    // Children build on the plain world matrix, without the offset or the inverse, which belong
    // only to the finished bone.
    for (unsigned c = 0; c < node.mNumChildren; ++c)
        walk(*node.mChildren[c], animation, time, world);
}

} // namespace Graphics::Models
