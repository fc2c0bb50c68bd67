// "pe_bicubic": a 16-tap bicubic (Catmull-Rom) resampling of texture 0.
// Pairs 0 to 3 of the vertex hold the left column of the 4x4 neighbourhood
// (U - 1.5 texels, V + (-1.5, -0.5, 0.5, 1.5) texels), pairs 4 to 7 the second
// column; ParamD2U reaches the right two columns. The fractional position comes
// from pair 5 (the texel left of and above the sample point). The result is
// clamped, so the filter's overshoot never leaves the colour range.

uniform sampler2D u_Texture;
uniform vec4 ParamSourceTextureSize;  // width, height of the texture
uniform vec4 ParamD2U;                // 2 / width

in vec2 v_TexCoord[8];
out vec4 o_Color;

vec4 Weights(float f) {
    return vec4(((-0.5 * f + 1.0) * f - 0.5) * f, (1.5 * f - 2.5) * f * f + 1.0,
                ((-1.5 * f + 2.0) * f + 0.5) * f, (0.5 * f - 0.5) * f * f);
}

void main() {
    vec2 size = max(ParamSourceTextureSize.xy, vec2(1.0));
    vec2 t = v_TexCoord[5] * size;  // one texel left of and above the sample point
    vec2 base = floor(t);
    vec2 f = t - base;
    vec4 wx = Weights(f.x);
    vec4 wy = Weights(f.y);
    ivec2 last = ivec2(size) - 1;
    // Columns: two from the vertex pairs, two further by ParamD2U.
    float columns[4] = float[4](base.x - 1.0, base.x,
                                base.x - 1.0 + ParamD2U.x * size.x, base.x + ParamD2U.x * size.x);
    vec4 sum = vec4(0.0);
    for (int j = 0; j < 4; ++j) {
        vec4 row = vec4(0.0);
        for (int i = 0; i < 4; ++i) {
            ivec2 at = clamp(ivec2(int(columns[i]), int(base.y) - 1 + j), ivec2(0), last);
            row += texelFetch(u_Texture, at, 0) * wx[i];
        }
        sum += row * wy[j];
    }
    o_Color = clamp(sum, 0.0, 1.0);
}
