// The texels a side of one level of a plant atlas, worked out from its
// finest level by the halving rule of mipmaps. The software renderer runs
// several cards (or views) side by side in one run of a program and answers
// a size query at a level that differs between them with the first one's
// level for all: a card read at its own level with another card's size
// drew nothing or a corner of the atlas.
#ifndef ATLAS_LEVEL_SIZE_GLSL
#define ATLAS_LEVEL_SIZE_GLSL

ivec2 atlasLevelSize(sampler2DArray atlas, int level) { return max(textureSize(atlas, 0).xy >> level, ivec2(1)); }

#endif
