#version 450
// Skinned models, many instances per draw. Each instance plays two
// animation slots; a slot mixes its two frames by the fraction, and the
// second slot's weight blends it over the first. Bone matrices are baked
// column by column: texel 4 * (bonesCount * frame + bone) + column.
in vec3 kitPosition;
in vec3 kitNormal;
in vec2 kitTexCoord0;
in vec4 kitBoneWeight;
in vec4 kitBoneIndex;

uniform sampler2DRect animations;
uniform int bonesCount;
uniform int animationTextureSize;

#include "models/instance_attributes.glsl"

vec4 texelAt(int index) {
    return texelFetch(animations, ivec2(index % animationTextureSize, index / animationTextureSize));
}

mat4 boneMatrix(float frame, int bone) {
    int first = 4 * (bonesCount * int(frame) + bone);
    return mat4(texelAt(first), texelAt(first + 1), texelAt(first + 2), texelAt(first + 3));
}

mat4 blend(mat4 a, mat4 b, float t) { return a * (1.0 - t) + b * t; }

mat4 slotMatrix(vec4 frames, int bone) {
    return blend(boneMatrix(frames.x, bone), boneMatrix(frames.y, bone), frames.z);
}

mat4 skin() {
    float total = kitBoneWeight.x + kitBoneWeight.y + kitBoneWeight.z + kitBoneWeight.w;
    if (total <= 0.0)
        return mat4(1.0);
    mat4 result = mat4(0.0);
    for (int i = 0; i < 4; ++i) {
        if (kitBoneWeight[i] <= 0.0)
            continue;
        int bone = int(kitBoneIndex[i] + 0.5);
        mat4 bones = blend(slotMatrix(animationFrames1, bone), slotMatrix(animationFrames2, bone), animationFrames2.w);
        result += kitBoneWeight[i] * bones;
    }
    return result;
}

void main() {
    mat4 skinning = skin();
    emitInstance(skinning * vec4(kitPosition, 1.0), mat3(skinning) * kitNormal, kitTexCoord0, vec2(0.0));
}
