// Vertex stage of the fixed-function emulation.
//
// The layer puts "#version 330 core" and "#define GX_TEXCOORD_SETS n" (1 or 8)
// before this text. Attribute locations are those of gpu_program.h; absent
// parts keep the current values the layer sets (diffuse white, specular and
// texture coordinates 0).
//
// Pre-transformed vertices hold render-target pixels and 1/w; the others are
// world positions that the combined world, view and projection matrix takes
// to clip space. Both are moved by half a pixel, because Direct3D samples a
// pixel at its integer position and OpenGL half a pixel further.

layout(location = 0) in vec4 a_Position;
layout(location = 3) in vec4 a_Diffuse;
layout(location = 4) in vec4 a_Specular;
layout(location = 5) in vec4 a_TexCoord[GX_TEXCOORD_SETS];

uniform bool u_Pretransformed;
uniform vec4 u_PixelToClip;     // scale x, scale y, offset x, offset y
uniform mat4 u_WorldViewProj;   // rows of the row-vector matrix, read as its transpose
uniform vec2 u_PixelShift;      // clip-space move per unit of w

out vec4 v_Diffuse;
out vec4 v_Specular;
out vec2 v_TexCoord[GX_TEXCOORD_SETS];

void main() {
    if (u_Pretransformed) {
        // 1/w of zero or below would put the vertex at infinity; Direct3D's
        // drawing code always passes 1.
        float w = a_Position.w > 0.0 ? 1.0 / a_Position.w : 1.0;
        vec2 ndc = a_Position.xy * u_PixelToClip.xy + u_PixelToClip.zw;
        gl_Position = vec4(ndc, a_Position.z, 1.0) * w;
    } else {
        vec4 clip = u_WorldViewProj * vec4(a_Position.xyz, 1.0);
        clip.xy += u_PixelShift * clip.w;
        gl_Position = clip;
    }
    v_Diffuse = a_Diffuse;
    v_Specular = a_Specular;
    for (int i = 0; i < GX_TEXCOORD_SETS; ++i) v_TexCoord[i] = a_TexCoord[i].xy;
}
