// What a kept card's corner hands on, as the plant programs' geometry
// stages give it to the cards' fragment programs (the Billboard block, and
// the Blend block of the blended views): the kept cards' vertex and
// geometry stages declare their blocks from these.
#define BILLBOARD_VALUES vec3 atlas; vec2 corner; flat vec2 turn; flat vec3 tint; flat float opacity; flat int view; flat float level; flat vec2 texels;
#define BLEND_VALUES flat vec4 rectangles[4]; flat int layers[4]; flat vec4 weights; flat ivec4 views; flat float rotation;
