// Vertex stage of the screen-space effects: pre-transformed vertices in
// render-target pixels (with 1/w) mapped to clip space exactly as the
// fixed-function path maps them, so full-screen passes line up texel for
// pixel; the eight texture-coordinate pairs are passed on.

layout(location = 0) in vec4 a_Position;
layout(location = 5) in vec4 a_TexCoord[8];

uniform vec4 u_PixelToClip;  // scale x, scale y, offset x, offset y

out vec2 v_TexCoord[8];

void main() {
    float w = a_Position.w > 0.0 ? 1.0 / a_Position.w : 1.0;
    vec2 ndc = a_Position.xy * u_PixelToClip.xy + u_PixelToClip.zw;
    gl_Position = vec4(ndc, a_Position.z, 1.0) * w;
    for (int i = 0; i < 8; ++i) v_TexCoord[i] = a_TexCoord[i].xy;
}
