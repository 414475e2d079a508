// The ground's colour: soil, sand and the rock beneath where slopes expose it,
// biome ground cover over the soil, all lit by the sun and the sky.
//
// Four programs are built from this file. A chunk whose nearest point lies
// beyond the distance where the fine surface detail has faded out is drawn
// with DISTANT_GROUND defined: parallax and bump shading are left out (there
// they add nothing), each surface layer is one sample seen from above, as at
// that distance the mipmaps have averaged the texture to its colour and the
// side projections and the second, wide sample only cost time. With
// DEFERRED_GROUND defined as well, that distant ground is shaded once a pixel
// from the points the land's first pass wrote (see the land layer).
//
// On the software rasteriser a filtered texture read costs several times
// what the fragment's arithmetic does, and a read between two mipmap levels
// twice a read at one: the surface textures are read at the whole level
// nearest the one the footprint asks for, the parallax's heights and the
// nearest-filtered biome images are fetched.

#include "meshes/land_common.glsl"
#include "generated/layer_layout.glsl"
#include "generated/biome_ids.glsl"
#include "operations/rock_depths/texel.glsl"
#include "operations/plants/biome_buffers.glsl"

#ifdef DEFERRED_GROUND
// Drawn over the whole frame after the land's first pass, for the chunks
// that read the same data textures: a pixel takes its ground point from that
// pass, and the draw reaches only the pixels of its group (the land layer
// tests them against a depth of their own). The draw hands worldOffset as
// zero, so that the points' cells stand where the chunk's local position
// would.
uniform sampler2DRect surfacePoints;  // cells x, cells z, height drawn, group
uniform ivec3 renderOrigin;           // the cell the meshes place their vertices from
vec3 worldPosition;
vec2 localPosition;
#else
in vec3 worldPosition;
in vec2 localPosition;
flat in int corner;
#endif
out vec4 fragColour;

// Layers: 0 mud, 1 sand, 2 sandstone, 3 hardened lava, 4 sandstone cliff, 5 forest floor.
uniform sampler2DArray surfaceTextures;
// Each layer's height differences for the bump shading (see LandSlopeTexture).
uniform sampler2DArray surfaceSlopes;
uniform sampler2D biomePalette;          // x: biome id; row 0 ground colour, row 1 grass colour
uniform sampler2D noiseTexture;
uniform vec2 noiseTextureSize;
uniform sampler2DArray biomeNoiseTexture;
uniform sampler2DRect water2;            // primaryFlowDirection, groundWater, waterAdd, debugOutput1
uniform sampler2DRect biomes1;           // biome 1 id, coverage, tree colour, underlay colour
uniform sampler2DRect biomes2;           // the same for biome 2
uniform sampler2DRect grassData;         // grassColour, grassCoverage, shrubsColour, marshCoverage
// The rock-depths pass's volume: levels of rockDepthsResolution height units
// up the y axis, each texel as operations/rock_depths/texel.glsl lays it out.
uniform sampler3D rockDepths;
uniform int rockDepthsResolution;
uniform sampler2DArray overlayTextures;  // one layer per biome id

uniform vec3 eyePoint;
// The sun's and the sky's light, the same for every fragment of a draw, so
// the land mesh works them out once from the scene's lighting: the unit
// vector towards the sun; the sun's colour on ground square to it, with its
// strength and its fade at the horizon; the sky's colour on level open
// ground, with its strength.
uniform vec3 towardsSun;
uniform vec3 sunLight;
uniform vec3 skyLight;

uniform int topDownMode;
uniform float lightAdjust;
uniform float transitionStart;
uniform float transitionLength;
uniform bool renderCoverages;
uniform bool USE_TEXTURE_TILING_ENHANCEMENTS;
uniform float BUMP_MAPPING_AMBIENT_OCCLUSION;
uniform float BUMP_MAPPING_NORMAL_AMOUNT;
uniform float BUMP_MAPPING_DISPLACEMENT_HEIGHT;
uniform float BUMP_MAPPING_ITERATIONS;
uniform bool TRIPLANAR_TEXTURING;
uniform float TEXTURE_SIZE;

// The display's terrain overlay; mode 1 is the brush, a ring around the
// cursor's land point (x and z in world units) with the brush radius; 2 a
// building being placed, which shows the ground yielding its currency
// everywhere; 3 a building's catchment, a ring in its colour with the ground
// inside shaded by what it yields of the building's currency.
uniform int overlayMode = 0;
uniform vec2 mousePosition;
uniform float mouseRadius = 0.0;
uniform int intensityCurrency = 0;
uniform vec4 buildingColour;

#include "meshes/tree_canopy.glsl"

const int MUD = 0, SAND = 1, SANDSTONE = 2, LAVA_ROCK = 3, CLIFF = 4, FOREST = 5;
// Rock codes of the layers (a rock's material code is 1 + its code).
const int ROCK_IGNEOUS = 1, ROCK_SANDSTONE = 2;

// The material just under the surface drawn: the first level at or below the
// height that the pass filled. Codes are fetched, never blended between
// levels or cells, as a blend of two codes names a third material.
RockDepthTexel rockBeneath(vec2 cells, float height) {
    ivec3 size = textureSize(rockDepths, 0);
    ivec2 cell = ivec2(floor(cells));
    RockDepthTexel texel = decodeRockDepthTexel(vec4(0.0));
    if (any(lessThan(cell, ivec2(0))) || any(greaterThanEqual(cell, size.xz)))
        return texel;
    int level = min(int(floor(rockDepthLevelOf(height, max(rockDepthsResolution, 1)))), size.y - 1);
    // On a steep cell the surface drawn rises some levels above the one the
    // pass took for the cell's whole column.
    for (int steps = 0; steps < 8 && level >= 0 && !texel.belowSurface; ++steps, --level)
        texel = decodeRockDepthTexel(texelFetch(rockDepths, ivec3(cell.x, level, cell.y), 0));
    return texel;
}

// The surface texture a material shows where a slope exposes it.
int rockLayerOf(int material) {
    if (material == 1 + ROCK_SANDSTONE)
        return SANDSTONE;
    if (material == 1 + ROCK_IGNEOUS || material == MATERIAL_LAVA)
        return LAVA_ROCK;
    return CLIFF;
}

// A stored normal's lean: its horizontal part over its vertical one, the
// ground's slope negated, as the land-height pass took it from the
// neighbours' heights.
vec2 slopeOf(vec4 texel) {
    vec2 across = vec2(texel[LAND_HEIGHT_NORMAL_X], texel[LAND_HEIGHT_NORMAL_Z]);
    return across / sqrt(max(1.0 - dot(across, across), 1e-6));
}

// Height and normal at a point, from the four texels around it: their
// heights and the slopes of their stored normals blended bilinearly, which
// gives the normal of the neighbours' height differences blended as such.
// Four fetches where the differences themselves took twelve, which made the
// near ground's program about a third longer.
void terrainSurface(vec2 local, out float height, out vec3 normal) {
    vec2 t = cellsToTexels(vec2(worldOffset.xz) + local, landHeight_resolution) - vec2(landHeight_offset);
    ivec2 b = ivec2(floor(t));
    vec2 f = t - vec2(b);
    // The block's two columns and two rows, each kept inside the store.
    ivec2 low = clamp(b, ivec2(0), landHeight_size - 1), high = clamp(b + 1, ivec2(0), landHeight_size - 1);
    vec4 a = texelFetch(landHeight1, low);
    vec4 c = texelFetch(landHeight1, ivec2(high.x, low.y));
    vec4 d = texelFetch(landHeight1, ivec2(low.x, high.y));
    vec4 e = texelFetch(landHeight1, high);
    height = mix(mix(a[LAND_HEIGHT], c[LAND_HEIGHT], f.x), mix(d[LAND_HEIGHT], e[LAND_HEIGHT], f.x), f.y);
    vec2 slope = mix(mix(slopeOf(a), slopeOf(c), f.x), mix(slopeOf(d), slopeOf(e), f.x), f.y);
    normal = normalize(vec3(slope.x, 1.0, slope.y));
}

ivec2 dataTexel(vec2 cells) {
    return clamp(ivec2(floor(cellsToTexels(cells, water_resolution))) - water_offset, ivec2(0), max(water_size - 1, ivec2(0)));
}

// Smooth value noise from the nearest-filtered noise image.
float smoothNoise(vec2 p) {
    vec2 t = p * noiseTextureSize - 0.5;
    vec2 f = fract(t);
    f = f * f * (3.0 - 2.0 * f);
    // Wrapped once: an integer remainder is a division a fragment.
    ivec2 m = ivec2(noiseTextureSize);
    ivec2 b = (ivec2(floor(t)) % m + m) % m;
    ivec2 b1 = mix(b + 1, ivec2(0), equal(b + 1, m));
    float a = texelFetch(noiseTexture, b, 0).r;
    float c = texelFetch(noiseTexture, ivec2(b1.x, b.y), 0).r;
    float e = texelFetch(noiseTexture, ivec2(b.x, b1.y), 0).r;
    float g = texelFetch(noiseTexture, b1, 0).r;
    return mix(mix(a, c, f.x), mix(e, g, f.x), f.y);
}

// How much of the wide, rotated second sample the tiling enhancement blends
// in; low-frequency noise, worked out once per fragment.
float tilingMix = 0.0;

// How far the ground point (cells x, height, cells z) and the parallax
// shift move from this pixel to the next one across (x) and up (y): what
// picks the textures' levels and the widths of the fine lines.
vec3 pointDx = vec3(0.0), pointDy = vec3(0.0);
vec2 shiftDx = vec2(0.0), shiftDy = vec2(0.0);

#ifdef DEFERRED_GROUND
vec3 pointOf(vec4 texel) {
    return vec3(texel.x, texel.z, texel.y);
}

// The step to the next pixel along `axis`: of the two neighbours, the one
// whose point lies nearer. Across the outline of a hill the ground beyond is
// no neighbour of this pixel's, yet the rasteriser's derivatives (`inBlock`)
// take the other pixel of its block of four, wherever that lies; the
// neighbour on the other side is read from the points.
vec3 pointStep(ivec2 pixel, ivec2 axis, vec3 here, vec3 inBlock, bool blockIsLand) {
    bool firstOfBlock = ((pixel.x * axis.x + pixel.y * axis.y) & 1) == 0;
    ivec2 wanted = firstOfBlock ? pixel - axis : pixel + axis;
    ivec2 at = clamp(wanted, ivec2(0), textureSize(surfacePoints) - 1);
    vec4 texel = texelFetch(surfacePoints, at);
    vec3 outside = firstOfBlock ? here - pointOf(texel) : pointOf(texel) - here;
    // A neighbour off the frame, or where no land was drawn, gives no step.
    const float none = 1e30;
    float across = at == wanted && texel.w > 0.0 ? dot(outside, outside) : none;
    float within = blockIsLand ? dot(inBlock, inBlock) : none;
    return within <= across ? (within < none ? inBlock : vec3(0.0)) : outside;
}

#endif

// The ground is a weighted sum of surface layers seen along up to three
// axes. Every (layer, axis) pair with weight is one planar sample (two with
// the tiling enhancement, a second rotated and larger so repeats do not line
// up). The shader rasteriser runs a block of fragments in lockstep and pays
// for both sides of every branch, but a loop only runs as often as the
// busiest fragment of the block needs: so the pairs with weight are walked in
// one loop instead of sampling every layer that might show. Gradients come
// from outside the loop, where every fragment of a quad takes the same path.
struct SurfaceAxes {
    vec3 weights;     // top, x side, z side; zero where a side shows too little
    vec2 uv[3];
    // The mipmap level each axis reads at, unrounded: the longer of the
    // steps one pixel across and one up make, in texels of the full size.
    float level[3];
};

// The whole level nearest to `level`, as a texture filtered with
// GL_LINEAR_MIPMAP_NEAREST picks it. The software rasteriser reads one level
// where every fragment of a block asks for a whole one, and two (and blends
// them) where one asks between levels: a read at a whole level costs half.
float wholeLevel(float level) {
    return max(floor(level + 0.5), 0.0);
}

float levelOf(vec2 dx, vec2 dy, float texels) {
    float longest = max(dot(dx, dx), dot(dy, dy)) * texels * texels;
    return 0.5 * log2(max(longest, 1e-12));
}

SurfaceAxes surfaceAxes(vec3 p, vec3 n, vec2 shift) {
    SurfaceAxes axes;
    float scale = 1.0 / max(TEXTURE_SIZE, 0.001);
    axes.uv[0] = p.xz * scale + shift;
    axes.uv[1] = p.zy * scale;
    axes.uv[2] = p.xy * scale;
    float texels = float(textureSize(surfaceTextures, 0).x);
    axes.level[0] = levelOf(pointDx.xz * scale + shiftDx, pointDy.xz * scale + shiftDy, texels);
    axes.level[1] = levelOf(pointDx.zy * scale, pointDy.zy * scale, texels);
    axes.level[2] = levelOf(pointDx.xy * scale, pointDy.xy * scale, texels);
    axes.weights = vec3(1.0, 0.0, 0.0);
#ifndef DISTANT_GROUND
    if (TRIPLANAR_TEXTURING && topDownMode == 0) {
        vec3 w = pow(abs(n), vec3(6.0));
        w /= (w.x + w.y + w.z);
        // Faces seen at a grazing angle contribute too little to be worth a sample.
        vec3 kept = vec3(w.y, w.x > 0.03 ? w.x : 0.0, w.z > 0.03 ? w.z : 0.0);
        axes.weights = kept / (kept.x + kept.y + kept.z);
    }
#endif
    return axes;
}

// Picks among the three axes by selects: indexing a local array by a value
// that differs between fragments costs one scalar read a fragment.
vec2 ofAxis(vec2 values[3], int axis) {
    return axis == 0 ? values[0] : (axis == 1 ? values[1] : values[2]);
}

float ofLayer(float values[6], int layer) {
    float value = values[0];
    for (int i = 1; i < 6; ++i)
        value = layer == i ? values[i] : value;
    return value;
}

vec4 planarSample(SurfaceAxes axes, int axis, int layer) {
    vec2 uv = ofAxis(axes.uv, axis);
    float level = axis == 0 ? axes.level[0] : (axis == 1 ? axes.level[1] : axes.level[2]);
    vec4 colour = textureLod(surfaceTextures, vec3(uv, layer), wholeLevel(level));
#ifndef DISTANT_GROUND
    if (USE_TEXTURE_TILING_ENHANCEMENTS) {
        const mat2 turn = mat2(0.8, 0.6, -0.6, 0.8);
        const float wideScale = 0.37;
        // Steps a wide texel spans fewer pixels: log2(0.37) levels finer.
        const float wideLevels = -1.434;
        vec4 far = textureLod(surfaceTextures, vec3(turn * wideScale * uv + 0.21, layer), wholeLevel(level + wideLevels));
        colour = mix(colour, far, tilingMix);
    }
#endif
    return colour;
}

// Sum of the layers' samples by their weights; `coverTint` scales the
// colour of the forest floor layer.
vec4 layeredSurface(SurfaceAxes axes, float weights[6], vec3 coverTint) {
    uint pairs = 0u;
    for (int layer = 0; layer < 6; ++layer)
        if (weights[layer] > 0.0)
            for (int axis = 0; axis < 3; ++axis)
                if (axes.weights[axis] > 0.0)
                    pairs |= 1u << uint(layer * 4 + axis);
    vec4 sum = vec4(0.0);
    for (; pairs != 0u; pairs &= pairs - 1u) {
        int bit = findLSB(pairs);
        int layer = bit >> 2;
#ifdef DISTANT_GROUND
        // Only the view from above has weight, and it is 1: no picking of
        // axes and no weighing by them.
        vec4 colour = planarSample(axes, 0, layer);
        float weight = ofLayer(weights, layer);
#else
        int axis = bit & 3;
        vec4 colour = planarSample(axes, axis, layer);
        float axisWeight = axis == 0 ? axes.weights.x : (axis == 1 ? axes.weights.y : axes.weights.z);
        float weight = ofLayer(weights, layer) * axisWeight;
#endif
        // A select, not a branch: the rasteriser would pay for the masked
        // branch as well as the product.
        colour.rgb *= layer == FOREST ? coverTint : vec3(1.0);
        sum += colour * weight;
    }
    return sum;
}

// One texel of a surface layer's full-size level, the nearest to `uv`: the
// parallax's steps read the height there. A fetch costs a fraction of a
// filtered read, and the few steps a pixel takes move the colour by less
// than a texel's blend would.
vec4 fullSizeTexel(vec2 uv, int layer) {
    ivec2 size = textureSize(surfaceTextures, 0).xy;
    ivec2 texel = min(ivec2(fract(uv) * vec2(size)), size - 1);
    return texelFetch(surfaceTextures, ivec3(texel, layer), 0);
}

// Steep parallax over the dominant texture's height (alpha): how far the
// view ray travels into the surface before it meets it.
vec2 parallaxShift(vec3 p, vec3 view, int layer, float strength) {
    // Looking straight down needs few steps; grazing views need them all.
    int steps = int(BUMP_MAPPING_ITERATIONS * strength * mix(0.25, 1.0, 1.0 - abs(view.y)));
    // The shift is at most the whole travel below, and each step moves it by
    // a step's share. Steps finer than a quarter of the ground one pixel
    // covers move the filtered texture by too little to see, so no more are
    // taken than resolve the travel to that; where the whole travel is under
    // it, none. The loop runs as often as the busiest fragment of a block
    // needs, so distant blocks take few samples or none.
    vec2 travelCells = view.xz / max(view.y, 0.2) * BUMP_MAPPING_DISPLACEMENT_HEIGHT;
    vec2 footprint = abs(pointDx.xz) + abs(pointDy.xz);
    float quarterPixel = 0.25 * max(footprint.x, footprint.y);
    steps = min(steps, int(ceil(length(travelCells) / max(quarterPixel, 1e-6))));
    if (steps < 2 || BUMP_MAPPING_DISPLACEMENT_HEIGHT <= 0.0)
        return vec2(0.0);
    float scale = 1.0 / max(TEXTURE_SIZE, 0.001);
    vec2 uv = p.xz * scale;
    vec2 travel = travelCells * scale;
    float layerDepth = 1.0 / float(steps);
    float depth = 0.0;
    vec2 shift = vec2(0.0);
    for (int i = 0; i < steps; ++i) {
        float surface = 1.0 - fullSizeTexel(uv - shift, layer).a;
        if (depth >= surface)
            break;
        depth += layerDepth;
        shift += travel * layerDepth;
    }
    return -shift;
}

vec3 biomeColour(int id, int row) {
    int width = textureSize(biomePalette, 0).x;
    return texelFetch(biomePalette, ivec2(clamp(id, 0, max(width - 1, 0)), row), 0).rgb;
}

// What a cell of the two biome texels yields of the overlay's currency, as
// the economy books a harvested cell: each biome's yield from the biomes
// manager's table (its yield buffer, a row of BIOME_COUNT per currency)
// weighed by its coverage, the sum at most 1. A currency the table holds no
// row for yields nothing.
float overlayYield(vec4 b1, vec4 b2) {
    int rows = yields.length() / BIOME_COUNT;
    if (intensityCurrency < 0 || intensityCurrency >= rows)
        return 0.0;
    int id1 = int(round(b1[BIOME_BIOME1_ID] * 255.0)), id2 = int(round(b2[BIOME_BIOME2_ID] * 255.0));
    int row = intensityCurrency * BIOME_COUNT;
    float sum = 0.0;
    if (id1 >= 0 && id1 < BIOME_COUNT)
        sum += yields[row + id1] * b1[BIOME_BIOME1_COVERAGE];
    if (id2 >= 0 && id2 < BIOME_COUNT)
        sum += yields[row + id2] * b2[BIOME_BIOME2_COVERAGE];
    return clamp(sum, 0.0, 1.0);
}

// Ground that yields what a building makes shows in this green, as strongly
// as it yields: fertile ground while a farm is set down, forest for a
// lumberjack.
const vec3 yieldingColour = vec3(0.35, 0.95, 0.2);

// A light ring at the brush's edge, crisp at any distance (at least a pixel
// and a half wide), and a faint lift inside so the covered ground shows. A
// chosen building's catchment (mode 3) is the same ring in its colour.
// Worked out without a branch: the rasteriser runs both sides of a branch
// even when the whole draw takes one, and the masked side costs more than the
// few sums it would skip. Without a brush the blend weight is 0, which keeps
// the colour exactly.
vec3 withBrush(vec3 colour, vec2 at, float yielded) {
    bool shown = (overlayMode == 1 || overlayMode == 3) && mouseRadius > 0.0;
    float d = distance(at, mousePosition);
    bool yieldShown = overlayMode == 2 || (overlayMode == 3 && d < mouseRadius);
    colour = mix(colour, yieldingColour, yieldShown ? 0.55 * yielded : 0.0);
#ifdef DEFERRED_GROUND
    vec2 away = (at - mousePosition) / max(d, 1e-6);
    float across = abs(dot(away, pointDx.xz)) + abs(dot(away, pointDy.xz));
#else
    float across = fwidth(d);
#endif
    float width = max(1.5 * across, 0.02 * mouseRadius);
    float ring = 1.0 - smoothstep(0.5 * width, width, abs(d - mouseRadius));
    float inside = d < mouseRadius ? (overlayMode == 3 ? 0.25 : 0.1) : 0.0;
    vec3 tint = overlayMode == 3 ? buildingColour.rgb : vec3(1.0);
    return mix(colour, tint, shown ? max(0.85 * ring, inside) : 0.0);
}

void main() {
#ifdef DEFERRED_GROUND
    {
        ivec2 pixel = ivec2(gl_FragCoord.xy);
        vec4 point = texelFetch(surfacePoints, pixel);
        localPosition = point.xy;
        worldPosition = vec3(point.x - float(renderOrigin.x), point.z, point.y - float(renderOrigin.z));
        // Before the discard, while every pixel of the block still runs.
        vec3 drawn = pointOf(point);
        float land = point.w > 0.0 ? 1.0 : 0.0;
        pointDx = pointStep(pixel, ivec2(1, 0), drawn, dFdxFine(drawn), dFdxFine(land) == 0.0);
        pointDy = pointStep(pixel, ivec2(0, 1), drawn, dFdyFine(drawn), dFdyFine(land) == 0.0);
        // Where no land was drawn.
        if (point.w <= 0.0)
            discard;
    }
#endif
    vec2 cells = vec2(worldOffset.xz) + localPosition;
    float height;
    vec3 n;
    terrainSurface(localPosition, height, n);
    vec3 p = vec3(cells.x, height, cells.y);
#ifndef DEFERRED_GROUND
    pointDx = dFdx(p);
    pointDy = dFdy(p);
#endif
#ifndef DISTANT_GROUND
    if (USE_TEXTURE_TILING_ENHANCEMENTS)
        tilingMix = 0.25 + 0.5 * smoothNoise(p.xz / max(TEXTURE_SIZE, 0.001) * 0.031);
#endif
    vec3 toEye = eyePoint - worldPosition;
    float distanceToEye = length(toEye);
    // Fine surface detail fades out where the tree billboards take over.
    float detail = 1.0 - clamp((distanceToEye - transitionStart) / max(transitionLength, 1.0), 0.0, 1.0);

    // What lies just under the surface, and how much the slope shows of it.
    float slope = 1.0 - n.y;
    float exposure = smoothstep(0.12, 0.35, slope);
    RockDepthTexel rock = exposure > 0.0 ? rockBeneath(cells, height) : decodeRockDepthTexel(vec4(0.0));
    // Dirt under the soil shows as soil.
    if (!rock.belowSurface || rock.material == MATERIAL_DIRT)
        exposure = 0.0;
    int rockLayer = rockLayerOf(rock.material);

    ivec2 texel = dataTexel(cells);
    vec4 b1 = texelFetch(biomes1, texel);
    vec4 b2 = texelFetch(biomes2, texel);
    vec4 grass = texelFetch(grassData, texel);
    vec4 water = texelFetch(water2, texel);

    // The layer the eye mostly sees, for parallax and bump shading.
    float coverage1 = b1[BIOME_BIOME1_COVERAGE], coverage2 = b2[BIOME_BIOME2_COVERAGE];
    int dominant = exposure > 0.5 ? rockLayer : (coverage1 > 0.3 ? FOREST : MUD);
    vec3 view = toEye / max(distanceToEye, 0.001);
#ifdef DISTANT_GROUND
    vec2 shift = vec2(0.0);
#else
    vec2 shift = parallaxShift(p, view, dominant, detail * step(0.6, n.y));
    shiftDx = dFdx(shift);
    shiftDy = dFdy(shift);
#endif

    // Low ground near the sea is sand; slopes show the rock beneath, and
    // sandstone breaks into cliff faces where it stands steep.
    float sandWeight = clamp(1.0 - height / 6.0, 0.0, 1.0);
    float cliff = rockLayer == SANDSTONE ? smoothstep(0.4, 0.7, slope) : 0.0;
    float weights[6] = float[6](0.0, 0.0, 0.0, 0.0, 0.0, 0.0);
    weights[MUD] = (1.0 - sandWeight) * (1.0 - exposure);
    weights[SAND] = sandWeight * (1.0 - exposure);
    for (int layer = SANDSTONE; layer <= CLIFF; ++layer)
        weights[layer] = (layer == rockLayer ? exposure * (1.0 - cliff) : 0.0) + (layer == CLIFF ? exposure * cliff : 0.0);

    // The biomes' cover, worked out whether it is shown or not and then
    // taken or left by selects: the rasteriser runs a branch's body even when
    // the whole draw skips it, and masking what the body writes costs more.
    int id1 = int(round(b1[BIOME_BIOME1_ID] * 255.0)), id2 = int(round(b2[BIOME_BIOME2_ID] * 255.0));
    vec3 coverTint;
    float coverage;
    {
        float noiseLevel = levelOf(pointDx.xz / 64.0, pointDy.xz / 64.0, float(textureSize(biomeNoiseTexture, 0).x));
        float jitter = textureLod(biomeNoiseTexture, vec3(cells / 64.0, 0.0), wholeLevel(noiseLevel)).r - 0.5;
        float share2 = clamp(coverage2 / max(coverage1 + coverage2, 0.001) + jitter * 0.6, 0.0, 1.0);
        vec3 tint = mix(biomeColour(id1, BIOME_PALETTE_GROUND), biomeColour(id2, BIOME_PALETTE_GROUND), share2);
        coverage = clamp(max(coverage1, coverage2) + jitter * 0.4, 0.0, 1.0) * (1.0 - exposure);
        // The biome images have one level and nearest filtering: from
        // afar they would shimmer, so they fade out once a pixel covers
        // more than a texel of them.
        vec2 overlayUv = cells / 16.0;
        vec2 footprint = (abs(pointDx.xz) + abs(pointDy.xz)) / 16.0 * vec2(textureSize(overlayTextures, 0).xy);
        float overlayFade = 1.0 - smoothstep(0.5, 1.0, max(footprint.x, footprint.y));
        // Nearest filtering on one level: the texel itself, repeating.
        ivec3 overlaySize = textureSize(overlayTextures, 0);
        ivec2 overlayTexel = ivec2(floor(fract(overlayUv) * vec2(overlaySize.xy))) % overlaySize.xy;
        int overlayLayer = clamp(share2 > 0.5 ? id2 : id1, 0, max(overlaySize.z - 1, 0));
        vec4 overlay = texelFetch(overlayTextures, ivec3(overlayTexel, overlayLayer), 0);
        coverTint = tint * 2.2 * mix(vec3(1.0), overlay.rgb * 1.6, overlay.a * 0.35 * overlayFade);
    }
    coverTint = renderCoverages ? coverTint : vec3(1.0);
    float uncovered = renderCoverages ? 1.0 - coverage : 1.0;
    for (int layer = 0; layer < FOREST; ++layer)
        weights[layer] *= uncovered;
    weights[FOREST] = renderCoverages ? coverage : 0.0;
    SurfaceAxes axes = surfaceAxes(p, n, shift);
    vec4 ground = layeredSurface(axes, weights, coverTint);
    {
        vec3 grassTint = biomeColour(id1, BIOME_PALETTE_GRASS) * (0.7 + 0.6 * grass[BIOME_GRASS_COLOUR]);
        float grassShown = renderCoverages ? grass[BIOME_GRASS_COVERAGE] * (1.0 - exposure) * 0.6 : 0.0;
        ground.rgb = mix(ground.rgb, ground.rgb * grassTint * 2.2, grassShown);
    }
    // Wet ground is darker.
    ground.rgb *= 1.0 - 0.3 * clamp(water[WATER_GROUND_WATER], 0.0, 1.0);

    // Bump shading from the dominant texture's height, where detail shows.
    vec3 bumped = n;
    float occlusion = 1.0;
#ifndef DISTANT_GROUND
    // The differences of the heights 0.02 either side of the point, read at
    // once from the slopes made of the top texture.
    vec2 rise = (textureLod(surfaceSlopes, vec3(axes.uv[0], dominant), wholeLevel(axes.level[0])).rg * 255.0 - 128.0) / 127.0;
    if (detail > 0.0)
        bumped = normalize(n + BUMP_MAPPING_NORMAL_AMOUNT * detail * 0.35 * vec3(rise.x, 0.0, rise.y));
    occlusion = mix(1.0, 0.6 + 0.4 * ground.a, BUMP_MAPPING_AMBIENT_OCCLUSION * detail);
#endif

    float sun = max(dot(bumped, towardsSun), 0.0);
    float sky = 0.6 + 0.4 * bumped.y;
    vec3 colour = ground.rgb * (skyLight * (sky * occlusion) + sunLight * sun) * lightAdjust;
    float yielded = overlayMode == 2 || overlayMode == 3 ? overlayYield(b1, b2) : 0.0;
    colour = withTreeCanopy(colour, cells, n, toEye);
    fragColour = vec4(withBrush(colour, cells, yielded), 1.0);
}
