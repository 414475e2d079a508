#version 450
// One step of the collision sandbox. Every active texel is a particle of a
// plate of crust; a plate is a sheet of particles, each linked to the eight
// texels around it. The sheets float on a mantle at height 0 and are driven
// into each other; where they meet they cannot pass, so the squeezed crust
// folds upwards, the only way left to it.
//
// Forces, with unit mass:
//  - gravity, GRAVITY_FORCE down the y axis, carried by the mantle below
//    y = 0, which pushes back with WALL_FORCE per unit of depth;
//  - links pull or push towards a spacing of RIGIDITY (times the diagonal's
//    length for the corner links), with CLOSENESS_FORCE reached at
//    CLOSENESS_RAMP_DISTANCE of stretch, and lose the speed at which they
//    stretch, so a collision squeezes the sheet instead of bouncing it back;
//  - a particle bent out of line with both neighbours along either axis by
//    more than ALLOWED_CURVE is pushed back with ANGLE_FORCE per unit of
//    excess, so a fold stays rounded;
//  - any two particles closer than the spacing (above all, those of two
//    plates meeting) are pushed apart with TOUCHING_FORCE at half the
//    spacing, growing without bound as they close in, and lose their closing
//    speed, so plates never pass through each other;
//  - each particle's own drive, the acceleration row, which the sandbox sets
//    from the plate's velocity and which is carried unchanged, so a plate
//    keeps pressing on after its first push has died away;
//  - walls at +-WALL_POSITION across the plane and above push back with
//    WALL_FORCE per unit beyond them.
// Semi-implicit Euler with TIMESTEP, the velocity losing VELOCITY_DAMP of
// itself per unit time, and across the plane MANTLE_DRAG more. Inactive
// particles are carried unchanged.
#include "operations/fragment_pass.glsl"

uniform sampler2DRect data1; // collision row 0: position, active
uniform sampler2DRect data2; // collision row 1: velocity, edge code
uniform sampler2DRect data3; // collision row 2: drive (acceleration)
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
// How much of a link's stretching speed, or of two touching particles'
// closing speed, is taken away per unit time: enough that plates meeting
// head on squeeze and stop instead of bouncing apart.
const float LINK_DAMPING = 20.0;
// The mantle drags the crust to a halt across the plane: a plate pushed off
// at speed v glides about v / MANTLE_DRAG before it stops, so the plates
// meet, squeeze and settle within a run instead of sliding on.
const float MANTLE_DRAG = 1.0;
// Two particles are never pushed apart as if closer than this.
const float CLOSEST = 0.1;

bool activeAt(ivec2 cell) { return insideGrid(cell, data1_size) && texelFetch(data1, cell).w > 0.5; }

vec3 direction(vec3 v) {
    float l = length(v);
    return l > EPSILON ? v / l : vec3(0.0);
}

vec3 linkForce(vec3 position, vec3 velocity, ivec2 other, float restLength) {
    vec3 towards = texelFetch(data1, other).xyz - position;
    vec3 along = direction(towards);
    float stretch = length(towards) - restLength;
    float ramp = max(CLOSENESS_RAMP_DISTANCE, EPSILON);
    float stretching = dot(texelFetch(data2, other).xyz - velocity, along);
    return along * (CLOSENESS_FORCE * clamp(stretch / ramp, -1.0, 1.0) + LINK_DAMPING * stretching);
}

vec3 bendForce(vec3 position, ivec2 cell, ivec2 axis) {
    if (!activeAt(cell - axis) || !activeAt(cell + axis))
        return vec3(0.0);
    vec3 middle = 0.5 * (texelFetch(data1, cell - axis).xyz + texelFetch(data1, cell + axis).xyz);
    float curve = length(middle - position);
    return curve > ALLOWED_CURVE ? direction(middle - position) * ANGLE_FORCE * (curve - ALLOWED_CURVE) : vec3(0.0);
}

// The way two particles part: away from each other, or, when they sit on
// the very same point, along their texels' offset, which the other sees
// reversed, so the pair still pushes equally and oppositely.
vec3 partingWay(vec3 away, float apart, ivec2 cell, ivec2 other) {
    if (apart > EPSILON)
        return away / apart;
    vec2 offset = vec2(cell - other);
    return vec3(offset.x, 0.0, offset.y) / length(offset);
}

// Pushes away from every active particle closer than the spacing, linked or
// not: the other plate may lie anywhere in the layer, and the grid is small
// (a few hundred cells), so every pass looks at all of it. The push grows
// without bound as two particles close in, and their closing speed is taken
// away, so neither a plate nor a row of one ever passes through another.
vec3 touchingForce(vec3 position, vec3 velocity, ivec2 cell) {
    float reach = RIGIDITY;
    if (reach <= EPSILON)
        return vec3(0.0);
    vec3 force = vec3(0.0);
    for (int y = 0; y < data1_size.y; ++y)
        for (int x = 0; x < data1_size.x; ++x) {
            ivec2 other = ivec2(x, y);
            if (other == cell)
                continue;
            vec4 state = texelFetch(data1, other);
            if (state.w <= 0.5)
                continue;
            vec3 away = position - state.xyz;
            float apart = length(away);
            if (apart >= reach)
                continue;
            vec3 way = partingWay(away, apart, cell, other);
            float push = TOUCHING_FORCE * (reach - apart) / max(apart, CLOSEST);
            float closing = min(dot(velocity - texelFetch(data2, other).xyz, way), 0.0);
            force += way * (push - LINK_DAMPING * closing);
        }
    return force;
}

vec3 boundaryForce(vec3 position) {
    vec3 beyond = max(abs(position) - vec3(WALL_POSITION), vec3(0.0));
    vec3 walls = -sign(position) * beyond * WALL_FORCE;
    // Below the mantle's surface the crust is carried, not walled.
    if (position.y < 0.0)
        walls.y = GRAVITY_FORCE + WALL_FORCE * -position.y;
    return walls;
}

void main() {
    ivec2 cell = outputCell();
    vec4 state = texelFetch(data1, cell);
    vec4 velocityIn = texelFetch(data2, cell);
    vec4 drive = texelFetch(data3, cell);
    if (state.w <= 0.5) {
        positionOut = state;
        velocityOut = velocityIn;
        accelerationOut = drive;
        return;
    }
    vec3 position = state.xyz;
    vec3 velocity = velocityIn.xyz;
    vec3 force = vec3(0.0, -GRAVITY_FORCE, 0.0) + boundaryForce(position) + drive.xyz;

    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x) {
            ivec2 other = cell + ivec2(x, y);
            if ((x == 0 && y == 0) || !activeAt(other))
                continue;
            force += linkForce(position, velocity, other, RIGIDITY * length(vec2(x, y)));
        }
    force += bendForce(position, cell, ivec2(1, 0)) + bendForce(position, cell, ivec2(0, 1));
    force += touchingForce(position, velocity, cell);

    float size = length(force);
    if (size > MAX_FORCE)
        force *= MAX_FORCE / size;
    vec3 nextVelocity = (velocity + force * TIMESTEP) * max(1.0 - VELOCITY_DAMP * TIMESTEP, 0.0);
    nextVelocity.xz *= max(1.0 - MANTLE_DRAG * TIMESTEP, 0.0);
    positionOut = vec4(position + nextVelocity * TIMESTEP, state.w);
    velocityOut = vec4(nextVelocity, velocityIn.w);
    accelerationOut = drive;
}
