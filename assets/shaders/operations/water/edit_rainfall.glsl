#version 450
// One rainfall stroke: attribute currentAttribute rises (or falls) by
// editMagnitude x a raised cosine of the distance to mousePosition (x, z),
// within affectedAreaRadius world units, and stays within 0 to 1. A stroke
// of magnitude 0 changes no attribute. The year's mean follows the schedule
// in force (attributeMappings); the rainfall in force is the copy pass's.
#include "operations/rainfall/common.glsl"

uniform int resolution;
uniform vec3 mousePosition;
uniform float editMagnitude;
uniform float affectedAreaRadius;
uniform int currentAttribute;
uniform int attributeMappings[8];

layout(binding = 0) uniform sampler2DRect rainfall0;
layout(binding = 1) uniform sampler2DRect rainfall1;
layout(binding = 2) uniform sampler2DRect rainfall2;

layout(rgba16, binding = 0) writeonly uniform image2DRect rainfall0Out;
layout(rgba16, binding = 1) writeonly uniform image2DRect rainfall1Out;
layout(rg16, binding = 2) writeonly uniform image2DRect rainfall2Out;

const float PI = 3.14159265;

void main() {
    ivec2 cell = currentCell();
    if (!inside(cell))
        return;
    vec4 low = texelFetch(rainfall0, cell);
    vec4 high = texelFetch(rainfall1, cell);
    float d = distance(vec2(cell + rainfall_offset) * float(resolution), mousePosition.xz);
    if (affectedAreaRadius > 0.0 && d < affectedAreaRadius && currentAttribute >= 0 && currentAttribute < 8) {
        float raised = 0.5 + 0.5 * cos(PI * d / affectedAreaRadius);
        float value = clamp(attributeOf(low, high, currentAttribute) + editMagnitude * raised, 0.0, 1.0);
        if (currentAttribute < 4)
            low[currentAttribute & 3] = value;
        else
            high[currentAttribute & 3] = value;
    }
    imageStore(rainfall0Out, cell, low);
    imageStore(rainfall1Out, cell, high);
    imageStore(rainfall2Out, cell, vec4(texelFetch(rainfall2, cell).x, yearlyMean(low, high, attributeMappings), 0.0, 0.0));
}
