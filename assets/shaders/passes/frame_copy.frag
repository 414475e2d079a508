#version 450
// The opaque frame's colour and depth, texel for texel, into the copy the
// late layers read. Drawn rather than blitted: on a software renderer a blit
// between framebuffers of one size and format is a memory copy, which first
// waits until everything drawn so far is shaded; a pass is shaded in turn
// with the rest, while the late layers are already being drawn.
uniform sampler2D colour;
uniform sampler2D depth;
out vec4 fragColour;

void main() {
    ivec2 at = ivec2(gl_FragCoord.xy);
    fragColour = texelFetch(colour, at, 0);
    gl_FragDepth = texelFetch(depth, at, 0).r;
}
