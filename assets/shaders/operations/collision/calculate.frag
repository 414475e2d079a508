#version 450
// One step of the collision sandbox. Every texel is a particle; the active
// ones along a texel row form a chain, each linked to its left and right
// neighbours. Forces, with unit mass:
//  - gravity, GRAVITY_FORCE down the y axis;
//  - links pull or push towards a spacing of RIGIDITY, with CLOSENESS_FORCE
//    reached at CLOSENESS_RAMP_DISTANCE of stretch;
//  - a particle bent out of line with both neighbours by more than
//    ALLOWED_CURVE is pushed back with ANGLE_FORCE per unit of excess;
//  - any two particles of the 3 x 3 texels around closer than half the
//    spacing push apart with up to TOUCHING_FORCE;
//  - walls at +-WALL_POSITION on every axis push back with WALL_FORCE per
//    unit beyond them.
// Semi-implicit Euler with TIMESTEP, the velocity losing VELOCITY_DAMP of
// itself per unit time. Inactive particles are carried unchanged.
#include "operations/fragment_pass.glsl"

uniform sampler2DRect data1; // collision row 0: position, active
uniform sampler2DRect data2; // collision row 1: velocity
uniform sampler2DRect data3; // collision row 2: acceleration
uniform ivec2 data1_size;

uniform float RIGIDITY;
uniform float TIMESTEP;
uniform float CLOSENESS_FORCE;
uniform float GRAVITY_FORCE;
uniform float VELOCITY_DAMP;
uniform float ANGLE_FORCE;
uniform float CLOSENESS_RAMP_DISTANCE;
uniform float WALL_FORCE;
uniform float ALLOWED_CURVE;
uniform float TOUCHING_FORCE;
uniform float WALL_POSITION;

layout(location = 0) out vec4 positionOut;
layout(location = 1) out vec4 velocityOut;
layout(location = 2) out vec4 accelerationOut;

const float EPSILON = 1e-6;
// No force beyond this: particles placed on top of each other or far beyond
// a wall must not be flung out of the sandbox in one step.
const float MAX_FORCE = 1000.0;

bool activeAt(ivec2 cell) { return insideGrid(cell, data1_size) && texelFetch(data1, cell).w > 0.5; }

vec3 direction(vec3 v) {
    float l = length(v);
    return l > EPSILON ? v / l : vec3(0.0);
}

vec3 linkForce(vec3 position, ivec2 other) {
    vec3 towards = texelFetch(data1, other).xyz - position;
    float stretch = length(towards) - RIGIDITY;
    float ramp = max(CLOSENESS_RAMP_DISTANCE, EPSILON);
    return direction(towards) * CLOSENESS_FORCE * clamp(stretch / ramp, -1.0, 1.0);
}

vec3 wallForce(vec3 position) {
    vec3 beyond = max(abs(position) - vec3(WALL_POSITION), vec3(0.0));
    return -sign(position) * beyond * WALL_FORCE;
}

void main() {
    ivec2 cell = outputCell();
    vec4 state = texelFetch(data1, cell);
    vec4 velocity = texelFetch(data2, cell);
    if (state.w <= 0.5) {
        positionOut = state;
        velocityOut = velocity;
        accelerationOut = texelFetch(data3, cell);
        return;
    }
    vec3 position = state.xyz;
    vec3 force = vec3(0.0, -GRAVITY_FORCE, 0.0) + wallForce(position);

    ivec2 left = cell + ivec2(-1, 0);
    ivec2 right = cell + ivec2(1, 0);
    bool hasLeft = activeAt(left);
    bool hasRight = activeAt(right);
    if (hasLeft)
        force += linkForce(position, left);
    if (hasRight)
        force += linkForce(position, right);
    if (hasLeft && hasRight) {
        vec3 middle = 0.5 * (texelFetch(data1, left).xyz + texelFetch(data1, right).xyz);
        float curve = length(middle - position);
        if (curve > ALLOWED_CURVE)
            force += direction(middle - position) * ANGLE_FORCE * (curve - ALLOWED_CURVE);
    }

    float touching = 0.5 * RIGIDITY;
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x) {
            ivec2 other = cell + ivec2(x, y);
            if ((x == 0 && y == 0) || !activeAt(other))
                continue;
            vec3 away = position - texelFetch(data1, other).xyz;
            float apart = length(away);
            if (apart < touching && touching > EPSILON)
                force += direction(away) * TOUCHING_FORCE * (1.0 - apart / touching);
        }

    float size = length(force);
    if (size > MAX_FORCE)
        force *= MAX_FORCE / size;
    vec3 nextVelocity = (velocity.xyz + force * TIMESTEP) * max(1.0 - VELOCITY_DAMP * TIMESTEP, 0.0);
    positionOut = vec4(position + nextVelocity * TIMESTEP, state.w);
    velocityOut = vec4(nextVelocity, velocity.w);
    accelerationOut = vec4(force, 0.0);
}
