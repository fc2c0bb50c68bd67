// Vertex stage of the floor effect "gx_floortile#DSO".
//
// Coordinate sets 0 to 3 are the four tiles' (with their repeats), set 4 the
// cell texture's texel of the vertex. Matrices as in gx_default_vs.glsl.

layout(location = 0) in vec4 a_Position;
layout(location = 3) in vec4 a_Diffuse;
layout(location = 5) in vec4 a_TexCoord[5];

uniform mat4 MatWorld;
uniform mat4 MatWorldViewProj;
uniform vec2 u_PixelShift;  // Direct3D's half-pixel move, per unit of w

out vec3 v_WorldPos;
out vec4 v_Color;
out vec2 v_Tile[4];
out vec2 v_Cell;

void main() {
    vec4 position = vec4(a_Position.xyz, 1.0);
    vec4 clip = MatWorldViewProj * position;
    clip.xy += u_PixelShift * clip.w;
    gl_Position = clip;
    v_WorldPos = (MatWorld * position).xyz;
    v_Color = a_Diffuse;
    for (int i = 0; i < 4; ++i) v_Tile[i] = a_TexCoord[i].xy;
    v_Cell = a_TexCoord[4].xy;
}
