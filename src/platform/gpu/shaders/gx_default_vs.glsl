// Vertex stage of the material effects "gx_default" and "gx_default_skin".
//
// The layer puts "#version 330 core" before this text, and "#define GX_SKIN"
// for the skinned effect. Matrices are the engine's row-vector matrices,
// stored row by row, so GLSL reads each as its transpose and M * v is v * M.
//
// Skinned: position, normal and tangent are moved by up to four of the 32
// MatBones (palette matrices that already hold the model's world matrix),
// with three stored weights and the fourth 1 minus their sum; then
// MatViewProj takes them to clip space. Rigid: MatWorld and MatWorldViewProj.

layout(location = 0) in vec4 a_Position;
layout(location = 1) in vec4 a_Normal;
layout(location = 3) in vec4 a_Diffuse;
layout(location = 5) in vec4 a_TexCoord[8];
layout(location = 13) in vec4 a_Tangent;
layout(location = 14) in vec4 a_BlendWeight;
layout(location = 15) in vec4 a_BlendIndices;

uniform mat4 MatWorld;
uniform mat4 MatViewProj;
uniform mat4 MatWorldViewProj;
#ifdef GX_SKIN
uniform mat4 MatBones[32];
#endif
uniform int UVChannel[8];
uniform float MaterialOffsetU;
uniform float MaterialOffsetV;
uniform vec2 u_PixelShift;  // Direct3D's half-pixel move, per unit of w
uniform vec4 GroundToSkyDir;
uniform vec4 DirLightDir;

out vec3 v_WorldPos;
out vec3 v_Normal;
out vec3 v_Tangent;
out vec4 v_Color;
out vec2 v_TexCoord;
// For the pixel stage: the unit direction to the sky (zero without one), and
// the unit direction to the directional light with w 1 (w 0 without one).
flat out vec3 v_SkyDir;
flat out vec4 v_LightDir;

void main() {
    vec4 position = vec4(a_Position.xyz, 1.0);
#ifdef GX_SKIN
    float w[4];
    w[0] = a_BlendWeight.x;
    w[1] = a_BlendWeight.y;
    w[2] = a_BlendWeight.z;
    w[3] = 1.0 - (w[0] + w[1] + w[2]);
    vec4 world = vec4(0.0);
    vec3 normal = vec3(0.0);
    vec3 tangent = vec3(0.0);
    for (int i = 0; i < 4; ++i) {
        if (w[i] == 0.0) continue;
        int bone = clamp(int(a_BlendIndices[i] + 0.5), 0, 31);
        mat4 m = MatBones[bone];
        world += w[i] * (m * position);
        normal += w[i] * (mat3(m) * a_Normal.xyz);
        tangent += w[i] * (mat3(m) * a_Tangent.xyz);
    }
    world.w = 1.0;
    vec4 clip = MatViewProj * world;
#else
    vec4 world = MatWorld * position;
    vec3 normal = mat3(MatWorld) * a_Normal.xyz;
    vec3 tangent = mat3(MatWorld) * a_Tangent.xyz;
    vec4 clip = MatWorldViewProj * position;
#endif
    clip.xy += u_PixelShift * clip.w;
    gl_Position = clip;
    v_WorldPos = world.xyz;
    v_Normal = normal;
    v_Tangent = tangent;
    v_Color = a_Diffuse;
    // The slot texture's coordinate set, moved by the material's offset.
    v_TexCoord = a_TexCoord[clamp(UVChannel[0], 0, 7)].xy + vec2(MaterialOffsetU, MaterialOffsetV);
    v_SkyDir = length(GroundToSkyDir.xyz) > 0.0 ? normalize(GroundToSkyDir.xyz) : vec3(0.0);
    v_LightDir = length(DirLightDir.xyz) > 0.0 ? vec4(-normalize(DirLightDir.xyz), 1.0) : vec4(0.0);
}
