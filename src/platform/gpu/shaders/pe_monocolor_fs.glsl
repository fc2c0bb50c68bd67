// "pe_monocolor": texture 0 in grey (luminance), alpha kept.

uniform sampler2D u_Texture;

in vec2 v_TexCoord[8];
out vec4 o_Color;

void main() {
    vec4 c = texture(u_Texture, v_TexCoord[0]);
    float grey = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    o_Color = vec4(grey, grey, grey, c.a);
}
