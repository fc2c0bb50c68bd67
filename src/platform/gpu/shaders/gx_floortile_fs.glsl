// Pixel stage of the floor effect "gx_floortile#DSO".
//
// tile   = Texture0 x cell.r + Texture1 x cell.g + Texture2 x cell.b
//          + Texture3 x (1 - r - g - b)
// colour = tile x MaterialDiffuse x vertex colour + MaterialEmissive
// alpha  = MaterialAlpha
// then linear fog as in gx_default_fs.glsl.
//
// The cell texel is read nearest (texelFetch at the integer part of the
// coordinate x the texture size): a floor cell's coordinates run from its
// texel to the next one, so every cell keeps its own tile up to its edges
// whatever the sampler's filter. A tile slot without a texture reads white;
// without a cell texture every cell shows tile 0.
//
// The layer builds this text once for each set of bound slots and alpha test
// (as gx_default_fs.glsl explains), putting "#version 330 core" and these
// definitions before it:
//   GX_TEXTURE_MASK  bit i set when texture slot i (0 to 4) is bound
//   GX_ALPHA_FUNC    the alpha test's comparison, 0 for none

uniform vec4 CameraPos;
uniform vec4 FogParam;
uniform vec4 FogColor;
uniform float MaterialAlpha;
uniform vec4 MaterialDiffuse;
uniform vec4 MaterialEmissive;

uniform sampler2D u_Texture[5];
uniform float u_AlphaRef;  // 0-255

in vec3 v_WorldPos;
in vec4 v_Color;
in vec2 v_Tile[4];
in vec2 v_Cell;
out vec4 o_Color;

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

bool HasTexture(int i) {
    return ((GX_TEXTURE_MASK >> i) & 1) != 0;
}

vec4 Tile(int i) {
    if (!HasTexture(i)) return vec4(1.0);
    if (i == 0) return texture(u_Texture[0], v_Tile[0]);
    if (i == 1) return texture(u_Texture[1], v_Tile[1]);
    if (i == 2) return texture(u_Texture[2], v_Tile[2]);
    return texture(u_Texture[3], v_Tile[3]);
}

void main() {
    vec4 cell = vec4(1.0, 0.0, 0.0, 1.0);
    if (HasTexture(4)) {
        ivec2 size = textureSize(u_Texture[4], 0);
        ivec2 at = clamp(ivec2(floor(v_Cell * vec2(size))), ivec2(0), size - 1);
        cell = texelFetch(u_Texture[4], at, 0);
    }
    float rest = max(1.0 - cell.r - cell.g - cell.b, 0.0);
    vec3 tile = Tile(0).rgb * cell.r + Tile(1).rgb * cell.g + Tile(2).rgb * cell.b + Tile(3).rgb * rest;
    vec3 colour = tile * MaterialDiffuse.rgb * v_Color.rgb + MaterialEmissive.rgb;
    float alpha = MaterialAlpha;
#if GX_ALPHA_FUNC != 0
    if (!AlphaPasses(alpha)) discard;
#endif

    float fog = clamp((length(CameraPos.xyz - v_WorldPos) - FogParam.x) * FogParam.y, 0.0, 1.0);
    o_Color = vec4(mix(clamp(colour, 0.0, 1.0), FogColor.rgb, fog), clamp(alpha, 0.0, 1.0));
}
