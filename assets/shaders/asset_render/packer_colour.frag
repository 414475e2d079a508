#version 450
// The colour atlas the game draws plants from: input1 the surface colour,
// input2 the ambient occlusion, input3 the depth, input4 the fixed-colour mask.
// RGB: colour darkened by its occlusion. Alpha: 0 where nothing was drawn,
// otherwise the fixed mask in the top half (0.5 varies, 1 is fixed), so the
// game knows which texels take the plant's own colour variation.
in vec2 texCoord;
out vec4 fragColour;

uniform sampler2D input1;
uniform sampler2D input2;
uniform sampler2D input3;
uniform sampler2D input4;

void main() {
    vec4 colour = texture(input1, texCoord);
    if (colour.a == 0.0) {
        fragColour = vec4(0.0);
        return;
    }
    float occlusion = texture(input2, texCoord).r;
    float fixedColour = texture(input4, texCoord).r;
    fragColour = vec4(colour.rgb * occlusion, fixedColour > 0.5 ? 1.0 : 0.5);
}
