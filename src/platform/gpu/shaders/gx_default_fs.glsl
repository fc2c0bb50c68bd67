// Pixel stage of the material effects "gx_default" and "gx_default_skin".
//
// colour = (hemisphere ambient x MaterialAmbient
//           + (directional + point + spot lights) x MaterialDiffuse
//           + MaterialEmissive) x texture 0 x vertex colour 0
//          + specular (Blinn-Phong, MaterialSpecular, MaterialPower)
// alpha  = MaterialAlpha x diffuse alpha x texture alpha x vertex alpha
// then linear fog by the distance to the camera: FogParam = (start,
// 1 / (end - start)), zero when fog is off; FogColor reached at the end.
//
// Point lights: position in xyz, radius in w; colour in rgb, intensity in a.
// Their light falls off linearly to zero at the radius (none without one).
// Spot lights add a direction with the cone angle (radians) in w and light
// only inside the cone, softened over its outer fifth. Empty entries (zero
// colour) add nothing.
//
// The device's alpha test applies to the result.
//
// The layer builds this text once for each set of what a draw uses (the layer
// puts "#version 330 core" and these definitions before it): a software
// rasterizer runs every instruction of the program for every pixel, lights
// that are not there and branches not taken included, and a program that may
// discard loses the early depth test.
//   GX_DIR_LIGHT     1 when the directional light's direction is not zero
//   GX_POINT_LIGHTS  the point-light entries read: the last one with a radius, plus one
//   GX_SPOT_LIGHTS   the same for the spot lights
//   GX_HAS_TEXTURE   1 when texture 0 is bound
//   GX_SPECULAR      1 when the material's specular colour is not black
//   GX_FOG           1 when the fog's scale (FogParam.y) is not zero
//   GX_ALPHA_FUNC    the alpha test's comparison, 0 for none

uniform vec4 CameraPos;
uniform vec4 FogParam;
uniform vec4 FogColor;
uniform vec4 GroundToSkyDir;
uniform vec4 SkyColor;
uniform vec4 GroundColor;
uniform vec4 DirLightDir;
uniform vec4 DirLightColor;
uniform vec4 PointLightPos[8];
uniform vec4 PointLightColor[8];
uniform vec4 SpotLightPos[8];
uniform vec4 SpotLightDir[8];
uniform vec4 SpotLightColor[8];
uniform float MaterialAlpha;
uniform vec4 MaterialDiffuse;
uniform vec4 MaterialSpecular;
uniform vec4 MaterialAmbient;
uniform vec4 MaterialEmissive;
uniform float MaterialPower;

uniform sampler2D u_Texture;
uniform float u_AlphaRef;  // 0-255

in vec3 v_WorldPos;
in vec3 v_Normal;
in vec3 v_Tangent;
in vec4 v_Color;
in vec2 v_TexCoord;
// The sky's and the directional light's directions, made once per vertex
// (the same for every pixel, which a software rasterizer would
// otherwise work out for each): gx_default_vs.glsl.
flat in vec3 v_SkyDir;
flat in vec4 v_LightDir;
out vec4 o_Color;

vec3 g_Diffuse;
vec3 g_Specular;

void AddLight(vec3 n, vec3 toEye, vec3 toLight, vec3 colour) {
    float lambert = max(dot(n, toLight), 0.0);
    g_Diffuse += colour * lambert;
#if GX_SPECULAR
    if (lambert > 0.0) {
        vec3 h = normalize(toLight + toEye);
        g_Specular += colour * pow(max(dot(n, h), 0.0), max(MaterialPower, 1.0));
    }
#endif
}

bool AlphaPasses(float alpha) {
    float a = floor(clamp(alpha, 0.0, 1.0) * 255.0 + 0.5);
    switch (GX_ALPHA_FUNC) {
        case 1: return false;
        case 2: return a < u_AlphaRef;
        case 3: return a == u_AlphaRef;
        case 4: return a <= u_AlphaRef;
        case 5: return a > u_AlphaRef;
        case 6: return a != u_AlphaRef;
        case 7: return a >= u_AlphaRef;
        default: return true;
    }
}

void main() {
    vec3 n = length(v_Normal) > 0.0 ? normalize(v_Normal) : vec3(0.0);
#if GX_SPECULAR || GX_FOG
    vec3 eye = CameraPos.xyz - v_WorldPos;
    float eyeDistance = length(eye);
    vec3 toEye = eyeDistance > 0.0 ? eye / eyeDistance : vec3(0.0);
#else
    vec3 toEye = vec3(0.0);  // read only by the highlights
#endif
    g_Diffuse = vec3(0.0);
    g_Specular = vec3(0.0);

    float up = dot(n, v_SkyDir);
    vec3 ambient = mix(GroundColor.rgb, SkyColor.rgb, 0.5 + 0.5 * up) * MaterialAmbient.rgb;

#if GX_DIR_LIGHT
    if (v_LightDir.w > 0.0) AddLight(n, toEye, v_LightDir.xyz, DirLightColor.rgb);
#endif
    for (int i = 0; i < GX_POINT_LIGHTS; ++i) {
        vec3 toLight = PointLightPos[i].xyz - v_WorldPos;
        float d = length(toLight);
        float radius = PointLightPos[i].w;
        if (radius <= 0.0 || d >= radius) continue;
        vec3 l = d > 0.0 ? toLight / d : n;
        AddLight(n, toEye, l, PointLightColor[i].rgb * PointLightColor[i].a * (1.0 - d / radius));
    }
    for (int i = 0; i < GX_SPOT_LIGHTS; ++i) {
        vec3 toLight = SpotLightPos[i].xyz - v_WorldPos;
        float d = length(toLight);
        float radius = SpotLightPos[i].w;
        if (radius <= 0.0 || d >= radius || length(SpotLightDir[i].xyz) == 0.0) continue;
        vec3 l = d > 0.0 ? toLight / d : n;
        float outer = cos(0.5 * SpotLightDir[i].w);
        float inner = cos(0.4 * SpotLightDir[i].w);
        float cone = smoothstep(outer, max(inner, outer + 1e-4), dot(-l, normalize(SpotLightDir[i].xyz)));
        AddLight(n, toEye, l, SpotLightColor[i].rgb * SpotLightColor[i].a * (1.0 - d / radius) * cone);
    }

#if GX_HAS_TEXTURE
    vec4 texel = texture(u_Texture, v_TexCoord);
#else
    vec4 texel = vec4(1.0);
#endif
    vec3 lit = ambient + g_Diffuse * MaterialDiffuse.rgb + MaterialEmissive.rgb;
#if GX_SPECULAR
    vec3 colour = lit * texel.rgb * v_Color.rgb + g_Specular * MaterialSpecular.rgb;
#else
    vec3 colour = lit * texel.rgb * v_Color.rgb;
#endif
    float alpha = MaterialAlpha * MaterialDiffuse.a * texel.a * v_Color.a;
#if GX_ALPHA_FUNC != 0
    if (!AlphaPasses(alpha)) discard;
#endif

#if GX_FOG
    float fog = clamp((eyeDistance - FogParam.x) * FogParam.y, 0.0, 1.0);
    o_Color = vec4(mix(clamp(colour, 0.0, 1.0), FogColor.rgb, fog), clamp(alpha, 0.0, 1.0));
#else
    o_Color = vec4(clamp(colour, 0.0, 1.0), clamp(alpha, 0.0, 1.0));
#endif
}
