#version 450
// The scene's running average colour, into one pixel. The frame is sampled
// on a grid and each sample counts by how much of it the scene covers (the
// frame holds colour times coverage over transparent black); the result is
// eased into the previous average, so the background drifts rather than
// jumps when the view changes.

uniform sampler2D mainTexture;
uniform sampler2D previousTexture;

in vec2 texCoord;
out vec4 fragColour;

const int SAMPLES = 16;
// The share of the new frame in the average.
const float EASE = 0.25;

void main() {
    vec3 previous = texture(previousTexture, vec2(0.5)).rgb;
    vec3 sum = vec3(0.0);
    float coverage = 0.0;
    for (int y = 0; y < SAMPLES; ++y)
        for (int x = 0; x < SAMPLES; ++x) {
            vec4 colour = textureLod(mainTexture, (vec2(x, y) + 0.5) / float(SAMPLES), 0.0);
            sum += colour.rgb;
            coverage += colour.a;
        }
    // An empty frame (all sky) keeps the average as it was.
    vec3 current = coverage > 0.0 ? sum / coverage : previous;
    fragColour = vec4(mix(previous, current, EASE), 1.0);
}
